// Platform layer: exclusive creation of small private files, committed writes, the pieces of a safe
// replacing save (links resolved, file stamps, writer locks, working copies) and the check of the
// program's own folders.
#include "platform/FileAccess.h"
#include "platform/SystemRandom.h"

#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// The longest chain of links followed, as the kernel's own limit for one path.
constexpr int MAX_LINKS = 40;
/// Random characters in a working copy's name.
constexpr size_t WORKING_COPY_RANDOM = 6;
const char WORKING_COPY_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string Native(const wxString& path) { return std::string(path.fn_str()); }

wxString FromNative(const std::string& path) { return wxString(path.c_str(), wxConvFile); }

/// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Platform::FileStamp StampOf(const struct stat& st)
{
    Platform::FileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.mode = st.st_mode & 07777;
    stamp.owner = st.st_uid;
    stamp.group = st.st_gid;
    return stamp;
}

/// Flushes a folder's entries to the disk, so that a rename in it lasts through a power loss too.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

/// Whether name is base followed by the working copy infix and the random characters.
bool IsWorkingCopyOf(const std::string& name, const std::string& base)
{
    const std::string prefix = base + Platform::WorkingCopy::WORKING_COPY_INFIX;
    if (name.size() != prefix.size() + WORKING_COPY_RANDOM || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!strchr(WORKING_COPY_ALPHABET, name[i]) || name[i] == '\0') return false;
    return true;
}
} // namespace

namespace Platform
{
NewFileResult CreateNewPrivateFile(const wxString& path, const void* data, size_t size)
{
    const wxCharBuffer name = path.fn_str();
    const int fd = open(name.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? NewFileResult::ALREADY_EXISTS : NewFileResult::FAILED;

    // The mode given to open is reduced by the umask; the owner's bits must hold whatever it is.
    bool ok = fchmod(fd, 0600) == 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (ok && done < size)
    {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok)
    {
        unlink(name.data());
        return NewFileResult::FAILED;
    }
    return NewFileResult::CREATED;
}

bool WriteFileCommitted(const wxString& path, const void* data, size_t size)
{
    const wxCharBuffer name = path.fn_str();
    FILE* file = fopen(name.data(), "wb");
    if (!file) return false;
    bool ok = size == 0 || fwrite(data, 1, size, file) == size;
    // Each step is checked: a full disk or a quota shows at the flush or the fsync, not at fwrite.
    if (fflush(file) != 0) ok = false;
    if (ok && fsync(fileno(file)) != 0) ok = false;
    if (fclose(file) != 0) ok = false;
    return ok;
}

FolderCheck SecureOwnFolder(const wxString& folder)
{
    FolderCheck check;
    // Checked and tightened through one descriptor: the folder judged is the folder changed.
    const int fd = open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        check.error = errno;
        check.state = errno == ENOENT || errno == ENOTDIR ? FolderState::ABSENT : FolderState::FAILED;
        return check;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
    {
        check.error = errno;
        close(fd);
        return check;
    }
    check.mode = info.st_mode & 07777;
    if (info.st_uid != geteuid())
        check.state = FolderState::FOREIGN;
    else if (!(info.st_mode & (S_IWGRP | S_IWOTH)))
        check.state = FolderState::PRIVATE;
    else if ((info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH))
        check.state = FolderState::SHARED;
    else if (fchmod(fd, 0700) == 0)
        check.state = FolderState::TIGHTENED;
    else
        check.error = errno;
    close(fd);
    return check;
}

wxString ErrorText(int error)
{
    char buffer[256];
    return wxString(strerror_r(error, buffer, sizeof buffer), wxConvLocal);
}

wxString ResolveLinks(const wxString& path)
{
    std::string current = Native(path);
    for (int hops = 0; hops < MAX_LINKS; ++hops)
    {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t length;
        // The link may change between lstat and readlink: a text that fills the buffer may be cut.
        while ((length = readlink(current.c_str(), buffer.data(), buffer.size())) >= 0 &&
               static_cast<size_t>(length) == buffer.size())
            buffer.resize(buffer.size() * 2);
        if (length <= 0) break;
        std::string target(buffer.data(), static_cast<size_t>(length));
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return FromNative(current);
}

namespace
{
/// RealPath with a bound on the links followed on the way (a loop of dangling links ends).
std::string RealPathOf(const std::string& path, int hops)
{
    if (path.empty() || path[0] != '/') return std::string();
    if (char* real = realpath(path.c_str(), nullptr))
    {
        std::string result(real);
        free(real);
        return result;
    }
    if (errno != ENOENT && errno != ENOTDIR) return std::string();
    // A link whose target does not exist (yet) stands for that target.
    const std::string target = Native(ResolveLinks(FromNative(path)));
    if (target != path) return hops < MAX_LINKS ? RealPathOf(target, hops + 1) : std::string();
    // A name that does not exist: the real path of its folder, and the name.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    const std::string real = RealPathOf(folder, hops);
    if (real.empty()) return std::string();
    if (name.empty() || name == ".") return real;
    if (name == "..") return real == "/" ? real : real.substr(0, std::max<size_t>(1, real.find_last_of('/')));
    return real == "/" ? "/" + name : real + "/" + name;
}
} // namespace

wxString RealPath(const wxString& path) { return FromNative(RealPathOf(Native(path), 0)); }

bool LiesInside(const wxString& path, const wxString& folder)
{
    const std::string real = RealPathOf(Native(path), 0);
    std::string base = RealPathOf(Native(folder), 0);
    if (real.empty() || base.empty()) return false;
    if (base.back() != '/') base += '/';
    return real.size() > base.size() && real.compare(0, base.size(), base) == 0;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified;
}

bool StampFile(const wxString& path, FileStamp& stamp, int& error)
{
    struct stat st;
    if (stat(Native(path).c_str(), &st) != 0)
    {
        error = errno;
        stamp = FileStamp();
        return error == ENOENT;
    }
    stamp = StampOf(st);
    return true;
}

FileLock::~FileLock()
{
    if (m_Fd >= 0) close(m_Fd); // releases the lock
}

bool FileLock::Acquire(const wxString& path, int timeoutMs, int& error)
{
    if (m_Fd >= 0) close(m_Fd);
    // Opened for reading only: a lock file that belongs to someone else who lets us read it still works.
    m_Fd = open(Native(path).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_Fd < 0)
    {
        error = errno;
        return false;
    }
    // Tried again and again rather than waited for in one blocking call: a holder that hangs (a stopped
    // process) must not hang this one too. The pauses stay short, as a save holds the lock briefly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(100);
    for (;;)
    {
        if (flock(m_Fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        error = errno;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
    close(m_Fd);
    m_Fd = -1;
    return false;
}

OpenedFile::~OpenedFile()
{
    if (m_Fd >= 0) close(m_Fd);
}

bool OpenedFile::Open(const wxString& path, int& error)
{
    if (m_Fd >= 0) close(m_Fd);
    m_Fd = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_Fd < 0)
    {
        error = errno;
        return error == ENOENT;
    }
    struct stat st;
    if (fstat(m_Fd, &st) != 0 || S_ISDIR(st.st_mode))
    {
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(m_Fd);
        m_Fd = -1;
        return false;
    }
    return true;
}

bool OpenedFile::Read(std::string& text, FileStamp& stamp, int& error) const
{
    text.clear();
    // The stamp comes first: a write while the content is read makes the stamp differ from the file's
    // later, never the other way round.
    stamp = Stamp();
    if (m_Fd < 0) return true;
    text.reserve(static_cast<size_t>(stamp.size));
    char buffer[65536];
    off_t offset = 0;
    for (;;)
    {
        const ssize_t n = pread(m_Fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
        {
            error = errno;
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
}

FileStamp OpenedFile::Stamp() const
{
    struct stat st;
    if (m_Fd < 0 || fstat(m_Fd, &st) != 0) return FileStamp();
    return StampOf(st);
}

const char* const WorkingCopy::WORKING_COPY_INFIX = ".saving-";

WorkingCopy::~WorkingCopy()
{
    if (m_Fd >= 0) close(m_Fd);
    if (!m_Placed && !m_Path.empty()) unlink(Native(m_Path).c_str());
}

bool WorkingCopy::Create(const wxString& target, const FileStamp& like, int& error)
{
    m_Target = target;
    const std::string prefix = Native(target) + WORKING_COPY_INFIX;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        unsigned char random[WORKING_COPY_RANDOM];
        RandomBytes(random, sizeof random);
        std::string name = prefix;
        for (unsigned char byte : random) name += WORKING_COPY_ALPHABET[byte % (sizeof WORKING_COPY_ALPHABET - 1)];
        // A new calendar gets the usual permissions (the umask applies); a copy that replaces a file is
        // private until it has that file's permissions.
        m_Fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like.exists ? 0600 : 0666);
        if (m_Fd >= 0)
        {
            m_Path = FromNative(name);
            break;
        }
        if (errno != EEXIST)
        {
            error = errno;
            return false;
        }
    }
    if (m_Fd < 0)
    {
        error = EEXIST;
        return false;
    }
    if (like.exists)
    {
        // The owner can only be kept by a privileged process; anyone else owns the new file.
        if (fchown(m_Fd, like.owner, like.group) != 0)
        {
        }
        fchmod(m_Fd, like.mode);
    }
    return true;
}

bool WorkingCopy::Write(const void* data, size_t size, int& error)
{
    if (m_Fd < 0)
    {
        error = EBADF;
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = write(m_Fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
        {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WorkingCopy::Commit(const void* data, size_t size, Step& step, int& error)
{
    step = WRITE;
    if (!Write(data, size, error)) return false;
    // A full disk or a quota may show only here, at the flush, or at the close.
    if (fsync(m_Fd) != 0)
    {
        step = SYNC;
        error = errno;
        return false;
    }
    struct stat st;
    if (fstat(m_Fd, &st) == 0) m_Stamp = StampOf(st);
    const int fd = m_Fd;
    m_Fd = -1;
    if (close(fd) != 0)
    {
        error = errno;
        return false;
    }
    return true;
}

bool WorkingCopy::Replace(bool noReplace, int& error)
{
    const std::string from = Native(m_Path), to = Native(m_Target);
    int result = -1;
    if (noReplace)
    {
        result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        // A file system that cannot tell gets the plain rename.
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) noReplace = false;
    }
    if (!noReplace) result = rename(from.c_str(), to.c_str());
    if (result != 0)
    {
        error = errno;
        return false;
    }
    m_Placed = true;
    SyncFolder(FolderOf(to));
    return true;
}

void WorkingCopy::RemoveLeftovers(const wxString& target)
{
    const std::string path = Native(target);
    const size_t slash = path.rfind('/');
    const std::string folder = FolderOf(path);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir))
        if (IsWorkingCopyOf(entry->d_name, base)) unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
}
} // namespace Platform
