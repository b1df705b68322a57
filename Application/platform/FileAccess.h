// Platform layer: file operations the toolkit does not offer with the guarantees the program needs:
// exclusive creation, committed writes, and the pieces of a save that replaces a shared file safely
// (a lock between writers, the state a file was read in, a working copy that takes its place).
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

/// The system's text for an error number ("No space left on device").
wxString ErrorText(int error);

/// Follows the symbolic links at path (a chain of at most 40) to the name of the file they lead to,
/// which need not exist; path itself when it names no link. A relative link is taken from the folder
/// of the link.
wxString ResolveLinks(const wxString& path);

/// The absolute path with every link resolved: the real path (realpath) of what exists, followed by the
/// names that do not exist yet; a link whose target does not exist stands for that target. Empty when
/// the path is relative or cannot be examined.
wxString RealPath(const wxString& path);
/// Whether the real path of path lies inside the real path of folder (below it, not the folder itself):
/// true only when both can be examined.
bool LiesInside(const wxString& path, const wxString& folder);

/// What tells whether a file is still the one that was read: the file itself (device and inode) and
/// its content's state (size and modification time). Two stamps are equal when all of these are. The
/// change time is left out: a rename or a new link changes it with the content as it was.
struct FileStamp
{
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0; ///< nanoseconds since 1970
    uint32_t mode = 0;    ///< permission bits; not compared
    uint32_t owner = 0;   ///< not compared
    uint32_t group = 0;   ///< not compared

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

/// The stamp of the file at path, links followed; a stamp with exists false when nothing is there.
/// False, with the error number, when the file cannot be examined.
bool StampFile(const wxString& path, FileStamp& stamp, int& error);

/// An exclusive advisory lock (flock) on a lock file, held until the object goes or the process ends
/// (a killed holder never blocks the others). The lock file is created when missing and never reached
/// through a link; it stays, so that every writer locks the same file.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Waits at most timeoutMs for the lock. False with the error number when the lock file cannot be
    /// opened or the lock not taken (EWOULDBLOCK when another holder kept it all that time).
    bool Acquire(const wxString& path, int timeoutMs, int& error);

private:
    int m_Fd = -1;
};

/// A file opened for reading, kept open so that its content can be read again and its stamp taken
/// even after its name went to another file. A missing file opens as one that does not exist.
class OpenedFile
{
public:
    OpenedFile() = default;
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    /// Opens the file at path (links followed). False with the error number when it exists but cannot
    /// be opened; a missing file is no error.
    bool Open(const wxString& path, int& error);
    bool Exists() const { return m_Fd >= 0; }
    /// The whole content, from the start, and the stamp it has: taken before and after the reading, and
    /// read again while they differ (a writer was busy with it). False with the error number.
    bool Read(std::string& text, FileStamp& stamp, int& error) const;
    /// The file's stamp now; a stamp with exists false for a missing file.
    FileStamp Stamp() const;

private:
    int m_Fd = -1;
};

/// A new file beside a target file, written whole and committed before it takes the target's place in
/// one rename, so that the target's name always holds either the old or the new file whole. Its name
/// is the target's followed by WORKING_COPY_INFIX and six random characters; it is created exclusively,
/// never through a link, with the permissions (and, where allowed, the owner) of the file it replaces.
/// Removed when the object goes unless it took the target's place: no partial copy stays behind.
class WorkingCopy
{
public:
    /// What a step failed at.
    enum Step
    {
        CREATE, ///< creating the copy
        WRITE,  ///< writing the content (a full disk, a size limit) or closing the copy
        SYNC,   ///< flushing the content to the disk
        RENAME, ///< putting the copy in the target's place
    };
    static const char* const WORKING_COPY_INFIX; // ".saving-"

    WorkingCopy() = default;
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    /// Creates the copy beside target; like (when it exists) is the file the copy is to replace.
    bool Create(const wxString& target, const FileStamp& like, int& error);
    /// Appends bytes to the content, for a copy written piece by piece (Commit then ends it). False with
    /// the error number when they could not be written.
    bool Write(const void* data, size_t size, int& error);
    /// Writes the bytes as the (rest of the) content, flushes them to the disk and closes the copy; on
    /// failure step tells which of WRITE and SYNC failed.
    bool Commit(const void* data, size_t size, Step& step, int& error);
    /// Puts the committed copy in the target's place (rename) and flushes the folder entry to the disk.
    /// With noReplace the rename fails (EEXIST) when something has taken the target's name meanwhile,
    /// where the file system can tell.
    bool Replace(bool noReplace, int& error);
    /// The committed copy's stamp.
    const FileStamp& Stamp() const { return m_Stamp; }

    /// Removes what working copies of target were left by writers that ended in the middle of a save.
    /// Only for a holder of the target's lock: no other writer's copy can exist then.
    static void RemoveLeftovers(const wxString& target);

private:
    wxString m_Target;
    wxString m_Path;
    int m_Fd = -1;
    FileStamp m_Stamp;
    bool m_Placed = false;
};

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
} // namespace Platform
