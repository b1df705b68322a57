// Platform layer: exclusive creation of small private files, committed writes, atomic replacement and
// the check of the program's own folders.
#include "platform/FileAccess.h"

#include <wx/filename.h>

#include <errno.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool ReplaceFile(const wxString& from, const wxString& to)
{
    if (rename(from.fn_str(), to.fn_str()) != 0) return false;
    // The rename is atomic for every reader at once; this makes it last through a power loss too.
    wxString folder = wxFileName(to).GetPath();
    if (folder.empty()) folder = wxS(".");
    const int fd = open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
    return true;
}
} // namespace Platform
