// Platform layer: the single-instance channel's socket path and peer credentials.
#include "platform/InstanceChannel.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform
{
namespace
{
/// The folder's path with a trailing separator.
wxString WithSeparator(wxString folder)
{
    if (!folder.empty() && !folder.EndsWith(wxS("/"))) folder += wxS("/");
    return folder;
}

/// Whether the folder (not a link) belongs to this user and nobody else can use it.
bool IsPrivateFolder(wxString folder)
{
    // Without its trailing separator: lstat would follow a link named "folder/".
    while (folder.length() > 1 && folder.EndsWith(wxS("/"))) folder.RemoveLast();
    struct stat info;
    if (lstat(folder.fn_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool FitsSocket(const wxString& path) { return strlen(path.fn_str()) <= MaxSocketPathLength(); }

/// The address of the socket at path; false when the path does not fit.
bool AddressOf(const wxString& path, sockaddr_un& address)
{
    const wxScopedCharBuffer name = path.fn_str();
    const size_t length = strlen(name);
    if (length == 0 || length > MaxSocketPathLength()) return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), length);
    return true;
}

/// Makes folder with mode 0700 (or tightens the user's own folder to it) and checks that it is a private
/// folder of the user's; a link or another user's folder is refused. Says why through note when not.
template <typename Note> bool MakePrivateFolder(const wxString& folder, const Note& note)
{
    wxString bare = folder;
    while (bare.length() > 1 && bare.EndsWith(wxS("/"))) bare.RemoveLast();
    const std::string path = bare.fn_str().data(); // without its trailing separator: never followed if a link
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    {
        note(wxString::Format(wxS("unable to create %s: %s"), folder, strerror(errno)));
        return false;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
        (info.st_mode & 077) != 0)
        chmod(path.c_str(), 0700);
    if (IsPrivateFolder(folder)) return true;
    note(wxString::Format(wxS("%s is not a folder of this user's own"), folder));
    return false;
}

/// A stable 64-bit key of a folder's path (FNV-1a over its bytes).
unsigned long long FolderKey(const wxString& folder)
{
    unsigned long long key = 14695981039346656037ull;
    for (const char c : std::string(WithSeparator(folder).utf8_str().data()))
    {
        key ^= static_cast<unsigned char>(c);
        key *= 1099511628211ull;
    }
    return key;
}

using Clock = std::chrono::steady_clock;

/// The milliseconds left until deadline, never below 0.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
} // namespace

size_t MaxSocketPathLength() { return sizeof(sockaddr_un::sun_path) - 1; }

unsigned long CurrentUid() { return geteuid(); }

wxString InstanceSocketPath(const wxString& name, const wxString& fallbackFolder, wxString* failure)
{
    wxString reason;
    const auto note = [&reason](const wxString& why) { reason += (reason.empty() ? wxS("") : wxS("; ")) + why; };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    {
        const wxString folder = WithSeparator(wxString::FromUTF8(runtime));
        if (!IsPrivateFolder(folder))
            note(wxString::Format(wxS("%s is not a folder of this user's own"), folder));
        else if (!FitsSocket(folder + name))
            note(wxString::Format(wxS("%s is too long a path for a socket"), folder + name));
        else
            return folder + name;
    }

    const wxString folder = WithSeparator(WithSeparator(fallbackFolder) + wxS("ipc"));
    if (!MakePrivateFolder(folder, note))
    {
        if (failure) *failure = reason;
        return wxString();
    }
    if (FitsSocket(folder + name)) return folder + name;
    note(wxString::Format(wxS("%s is too long a path for a socket"), folder + name));

    // A settings folder deep down a long home: a private folder of the user's in the system's temporary
    // folder, the socket named after the settings folder so that each one still has its own instance.
    const wxString shortFolder = wxString::Format(wxS("/tmp/sorvandine2-%lu/"), CurrentUid());
    const wxString shortName = wxString::Format(wxS("%s-%016llx"), name, FolderKey(fallbackFolder));
    if (MakePrivateFolder(shortFolder, note))
    {
        if (FitsSocket(shortFolder + shortName)) return shortFolder + shortName;
        note(wxString::Format(wxS("%s is too long a path for a socket"), shortFolder + shortName));
    }
    if (failure) *failure = reason;
    return wxString();
}

SocketState ProbeSocket(const wxString& path)
{
    const wxScopedCharBuffer name = path.fn_str();
    struct stat info;
    if (lstat(name, &info) != 0) return errno == ENOENT ? SocketState::ABSENT : SocketState::OTHER;
    if (!S_ISSOCK(info.st_mode)) return SocketState::OTHER;
    if (strlen(name) > MaxSocketPathLength()) return SocketState::OTHER;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return SocketState::OTHER;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), strlen(name));
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    close(fd);
    if (answered) return SocketState::ANSWERING;
    return error == ECONNREFUSED ? SocketState::STALE : SocketState::OTHER;
}

bool GetPeerUid(int descriptor, unsigned long* uid)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    *uid = credentials.uid;
    return true;
}
} // namespace Platform

namespace Platform
{
LocalSocket::~LocalSocket() { Close(); }

LocalSocket::LocalSocket(LocalSocket&& other) noexcept : m_Fd(other.m_Fd) { other.m_Fd = -1; }

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_Fd = other.m_Fd;
        other.m_Fd = -1;
    }
    return *this;
}

void LocalSocket::Close()
{
    if (m_Fd >= 0) close(m_Fd);
    m_Fd = -1;
}

bool LocalSocket::Listen(const wxString& path, wxString* failure)
{
    Close();
    sockaddr_un address;
    if (!AddressOf(path, address))
    {
        if (failure) *failure = wxS("the path is too long for a socket");
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
    {
        if (failure) *failure = wxString::FromUTF8(strerror(errno));
        return false;
    }
    // The socket file takes its mode from the umask (the process-wide one: other threads create files
    // meanwhile): it lies in a folder only the user can enter, and is made private at once.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!bound || chmod(address.sun_path, 0600) != 0 || listen(fd, 16) != 0)
    {
        if (failure) *failure = wxString::FromUTF8(strerror(errno));
        if (bound) unlink(address.sun_path);
        close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}

void LocalSocket::RemoveSocketFile(const wxString& path)
{
    const wxScopedCharBuffer name = path.fn_str();
    struct stat info;
    if (lstat(name, &info) == 0 && S_ISSOCK(info.st_mode)) unlink(name);
}

LocalSocket LocalSocket::Accept()
{
    if (m_Fd < 0) return LocalSocket();
    for (;;)
    {
        const int fd = accept4(m_Fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) return LocalSocket(fd);
        if (errno == EINTR) continue;
        // A client that gave up before it was taken is no reason to stop taking the others.
        if (errno == ECONNABORTED) continue;
        return LocalSocket();
    }
}

bool LocalSocket::Connect(const wxString& path, int timeoutMs)
{
    Close();
    sockaddr_un address;
    if (!AddressOf(path, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    m_Fd = fd;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    // A server whose queue of waiting connections is full: wait for room, as long as allowed.
    if ((errno == EAGAIN || errno == EINPROGRESS) && Wait(true, timeoutMs))
    {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return true;
    }
    Close();
    return false;
}

LocalSocket::Result LocalSocket::ReadSome(void* buffer, size_t size, size_t& got)
{
    got = 0;
    if (m_Fd < 0) return Result::FAILED;
    for (;;)
    {
        const ssize_t n = recv(m_Fd, buffer, size, 0);
        if (n > 0)
        {
            got = static_cast<size_t>(n);
            return Result::DONE;
        }
        if (n == 0) return Result::CLOSED;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Result::WOULD_BLOCK;
        return errno == ECONNRESET ? Result::CLOSED : Result::FAILED;
    }
}

LocalSocket::Result LocalSocket::WriteSome(const void* data, size_t size, size_t& written)
{
    written = 0;
    if (m_Fd < 0) return Result::FAILED;
    for (;;)
    {
        const ssize_t n = send(m_Fd, data, size, MSG_NOSIGNAL);
        if (n >= 0)
        {
            written = static_cast<size_t>(n);
            return Result::DONE;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Result::WOULD_BLOCK;
        return errno == EPIPE || errno == ECONNRESET ? Result::CLOSED : Result::FAILED;
    }
}

bool LocalSocket::Wait(bool forWrite, int timeoutMs) const
{
    pollfd entry{m_Fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0) return true; // an error or hang-up shows in the read or write that follows
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

bool LocalSocket::SendAll(const void* data, size_t size, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        size_t written = 0;
        switch (WriteSome(bytes, size, written))
        {
        case Result::DONE:
            bytes += written;
            size -= written;
            break;
        case Result::WOULD_BLOCK:
            if (!Wait(true, MillisecondsLeft(deadline))) return false;
            break;
        case Result::CLOSED:
        case Result::FAILED: return false;
        }
    }
    return true;
}

bool LocalSocket::ReceiveAll(void* buffer, size_t size, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char* bytes = static_cast<char*>(buffer);
    while (size > 0)
    {
        size_t got = 0;
        switch (ReadSome(bytes, size, got))
        {
        case Result::DONE:
            bytes += got;
            size -= got;
            break;
        case Result::WOULD_BLOCK:
            if (!Wait(false, MillisecondsLeft(deadline))) return false;
            break;
        case Result::CLOSED:
        case Result::FAILED: return false;
        }
    }
    return true;
}
} // namespace Platform
