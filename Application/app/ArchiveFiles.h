// Composition root: reading archive entries and writing them as files, for the installer and the
// add-on merge.
#pragma once

#include "core/FileReplace.h"
#include "core/Log.h"

#include <wx/filename.h>
#include <wx/zipstrm.h>

#include <string>

namespace ArchiveFiles
{
/// An entry larger than this is no part of a skin or language package.
constexpr size_t MAX_ENTRY_SIZE = 256 * 1024 * 1024;

/// The current entry's bytes; false when they cannot be read whole.
inline bool ReadEntry(wxZipInputStream& zip, std::string& bytes)
{
    bytes.clear();
    char chunk[65536];
    for (;;)
    {
        zip.Read(chunk, sizeof(chunk));
        const size_t got = zip.LastRead();
        bytes.append(chunk, got);
        if (bytes.size() > MAX_ENTRY_SIZE) return false;
        if (got == 0) break;
    }
    return zip.GetLastError() == wxSTREAM_EOF;
}

/// Writes the current entry as the whole file target, piece by piece (an entry of any size costs the
/// same memory), creating its folders; the old file stays whole when the entry does not read whole or
/// the write fails (logged).
inline bool WriteEntry(wxZipInputStream& zip, const wxString& target)
{
    const wxFileName name(target);
    if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0755, wxPATH_MKDIR_FULL))
    {
        LogWarning(wxS("Unable to create the folder %s"), name.GetPath());
        return false;
    }
    wxString error;
    if (ReplaceFileFromStream(target, zip, error)) return true;
    LogWarning(wxS("%s"), error);
    return false;
}

/// Writes the bytes as the whole file target, creating its folders; the old file stays whole when
/// that fails (logged).
inline bool WriteFile(const wxString& target, const std::string& bytes)
{
    const wxFileName name(target);
    if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0755, wxPATH_MKDIR_FULL))
    {
        LogWarning(wxS("Unable to create the folder %s"), name.GetPath());
        return false;
    }
    wxString error;
    if (ReplaceFileContent(target, bytes.data(), bytes.size(), error)) return true;
    LogWarning(wxS("%s"), error);
    return false;
}
} // namespace ArchiveFiles
