// Platform layer: file operations the toolkit does not offer with the guarantees the program needs.
#pragma once

#include <wx/string.h>

#include <cstddef>

namespace Platform
{
enum class NewFileResult
{
    CREATED,        ///< the file did not exist and now holds exactly the given bytes
    ALREADY_EXISTS, ///< something already had that name; it was left untouched
    FAILED,         ///< the file could not be created or written; nothing is left behind
};

/// Creates a file that must not exist yet (never following a link at that name), readable and
/// writable by its owner only, writes the bytes and flushes them to the disk before returning.
NewFileResult CreateNewPrivateFile(const wxString& path, const void* data, size_t size);

/// Writes the bytes as the whole content of the file (created when missing, truncated otherwise,
/// keeping its permissions) and commits them: true only when every write, the flush to the disk
/// (fsync) and the close succeeded. On false the file's content is undefined.
bool WriteFileCommitted(const wxString& path, const void* data, size_t size);

enum class FolderState
{
    PRIVATE,   ///< the user's, and nobody else can write to it: used as it is
    TIGHTENED, ///< the user's, but group or others could write to it: its mode is now 0700
    ABSENT,    ///< no folder at that path (nothing there to check: writes into it fail)
    FOREIGN,   ///< another user's folder
    SHARED,    ///< the user's, but meant for everyone (writable by others, sticky, like /tmp): left as it is
    FAILED,    ///< it could not be checked or tightened
};

struct FolderCheck
{
    FolderState state = FolderState::FAILED;
    unsigned mode = 0; ///< the permission bits found
    int error = 0;     ///< errno of FAILED
};

/// Checks a folder the program keeps its own files in (settings, log, crash record): it must belong to
/// the user running the program, and nobody else may write to it, or a planted link could turn one of
/// its writes on another file. One of the user's that group or others can write to is tightened to 0700.
/// A link to a folder is judged by the folder it leads to.
FolderCheck SecureOwnFolder(const wxString& folder);

/// Puts the file at from in the place of the file at to in one atomic step (rename), so that at any
/// moment the name to holds either the old or the new file whole; then flushes the folder entry to
/// the disk. False when the rename failed (both files are then as they were).
bool ReplaceFile(const wxString& from, const wxString& to);
} // namespace Platform
