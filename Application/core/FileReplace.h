// Application core: replacing a file's content as a whole, so that a failed write never destroys what
// was there (installed skins, restored settings and calendars, backups).
#pragma once

#include <wx/string.h>

class wxInputStream;

/// Writes the bytes into a new file beside target, commits it to the disk and renames it over target.
/// On any failure target keeps its old content (or stays absent), nothing else remains, and error says
/// what failed.
bool ReplaceFileContent(const wxString& target, const void* data, size_t size, wxString& error);

/// Writes what the stream gives, to its end, over target the same way, piece by piece: a stream of any
/// length costs the same memory. A stream that fails before its end leaves target as it was.
bool ReplaceFileFromStream(const wxString& target, wxInputStream& source, wxString& error);
/// Copies the file source over target the same way.
bool ReplaceFileWithCopy(const wxString& target, const wxString& source, wxString& error);
