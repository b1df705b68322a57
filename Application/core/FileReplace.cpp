// Application core: whole-file replacement through a committed working copy.
#include "core/FileReplace.h"
#include "platform/FileAccess.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <vector>

namespace
{
/// Writes the last bytes to a created working copy and puts it in the target's place.
bool CommitAndReplace(Platform::WorkingCopy& copy, const wxString& target, const void* data, size_t size,
                      wxString& error)
{
    int code = 0;
    Platform::WorkingCopy::Step step;
    // The target is replaced only after Commit has succeeded, so a failed write leaves the old
    // file in place. Both messages use the code set by the step that failed.
    if (!copy.Commit(data, size, step, code))
        error = wxS("Unable to write ") + target + wxS(": ") + Platform::ErrorText(code);
    else if (!copy.Replace(false, code))
        error = wxS("Unable to replace ") + target + wxS(": ") + Platform::ErrorText(code);
    else
        return true;
    return false;
}
} // namespace

bool ReplaceFileContent(const wxString& target, const void* data, size_t size, wxString& error)
{
    Platform::FileStamp like;
    int code = 0;
    // If the target cannot be stamped, for instance because it does not exist yet, a blank stamp
    // is used and the write goes on.
    if (!Platform::StampFile(target, like, code)) like = Platform::FileStamp();
    Platform::WorkingCopy copy;
    if (!copy.Create(target, like, code))
    {
        error = wxS("Unable to create a file beside ") + target + wxS(": ") + Platform::ErrorText(code);
        return false;
    }
    return CommitAndReplace(copy, target, data, size, error);
}

bool ReplaceFileFromStream(const wxString& target, wxInputStream& source, wxString& error)
{
    Platform::FileStamp like;
    int code = 0;
    if (!Platform::StampFile(target, like, code)) like = Platform::FileStamp();
    Platform::WorkingCopy copy;
    if (!copy.Create(target, like, code))
    {
        error = wxS("Unable to create a file beside ") + target + wxS(": ") + Platform::ErrorText(code);
        return false;
    }
    // Copies in pieces of up to 1 << 20 = 1048576 bytes, so memory use does not grow with the
    // source.
    std::vector<char> chunk(1 << 20);
    for (;;)
    {
        source.Read(chunk.data(), chunk.size());
        const size_t read = source.LastRead();
        // A read of zero bytes ends the loop at the end of the source and on a read error alike;
        // the check after the loop tells them apart.
        if (read == 0) break;
        if (!copy.Write(chunk.data(), read, code))
        {
            error = wxS("Unable to write ") + target + wxS(": ") + Platform::ErrorText(code);
            return false;
        }
    }
    if (source.GetLastError() != wxSTREAM_EOF)
    {
        error = wxS("Unable to read what goes into ") + target;
        // Returning before the commit keeps a half-read source from replacing the target.
        return false;
    }
    // The content is already in the working copy, so there are no last bytes to pass.
    return CommitAndReplace(copy, target, nullptr, 0, error);
}

bool ReplaceFileWithCopy(const wxString& target, const wxString& source, wxString& error)
{
    // Declared outside the block because the stream reads from it later, while log messages are
    // held back only during the opening.
    wxFFile file;
    {
        wxLogNull quiet; // told through error
        if (!file.Open(source, wxS("rb")))
        {
            error = wxS("Unable to read ") + source;
            return false;
        }
    }
    wxFFileInputStream stream(file);
    if (!ReplaceFileFromStream(target, stream, error))
    {
        // Recognizes a read error by the start of the text set in ReplaceFileFromStream, so the
        // two wordings must change together. Other errors pass through unchanged.
        if (error.StartsWith(wxS("Unable to read what"))) error = wxS("Unable to read ") + source;
        return false;
    }
    return true;
}
