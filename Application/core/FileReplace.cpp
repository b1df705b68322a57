// Application core: whole-file replacement through a committed working copy.
#include "core/FileReplace.h"
#include "platform/FileAccess.h"

bool ReplaceFileContent(const wxString& target, const void* data, size_t size, wxString& error)
{
    Platform::FileStamp like;
    int code = 0;
    if (!Platform::StampFile(target, like, code)) like = Platform::FileStamp();
    Platform::WorkingCopy copy;
    Platform::WorkingCopy::Step step;
    if (!copy.Create(target, like, code))
        error = wxS("Unable to create a file beside ") + target + wxS(": ") + Platform::ErrorText(code);
    else if (!copy.Commit(data, size, step, code))
        error = wxS("Unable to write ") + target + wxS(": ") + Platform::ErrorText(code);
    else if (!copy.Replace(false, code))
        error = wxS("Unable to replace ") + target + wxS(": ") + Platform::ErrorText(code);
    else
        return true;
    return false;
}
