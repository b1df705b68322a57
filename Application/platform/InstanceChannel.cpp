// Platform layer: the single-instance channel's socket path and peer credentials.
#include "platform/InstanceChannel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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
} // namespace

size_t MaxSocketPathLength() { return sizeof(sockaddr_un::sun_path) - 1; }

unsigned long CurrentUid() { return geteuid(); }

wxString InstanceSocketPath(const wxString& name, const wxString& fallbackFolder, wxString* failure)
{
    wxString reason;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    {
        const wxString folder = WithSeparator(wxString::FromUTF8(runtime));
        if (!IsPrivateFolder(folder))
            reason = wxString::Format(wxS("%s is not a folder of this user's own"), folder);
        else if (!FitsSocket(folder + name))
            reason = wxString::Format(wxS("%s is too long a path for a socket"), folder + name);
        else
            return folder + name;
    }

    const wxString folder = WithSeparator(WithSeparator(fallbackFolder) + wxS("ipc"));
    const std::string ipcFolder = (WithSeparator(fallbackFolder) + wxS("ipc")).fn_str().data();
    const char* path = ipcFolder.c_str(); // without its trailing separator: never followed if a link
    if (mkdir(path, 0700) != 0 && errno != EEXIST)
    {
        reason += (reason.empty() ? wxS("") : wxS("; ")) +
                  wxString::Format(wxS("unable to create %s: %s"), folder, strerror(errno));
        if (failure) *failure = reason;
        return wxString();
    }
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) != 0)
        chmod(path, 0700);
    if (!IsPrivateFolder(folder))
    {
        reason += (reason.empty() ? wxS("") : wxS("; ")) +
                  wxString::Format(wxS("%s is not a folder of this user's own"), folder);
        if (failure) *failure = reason;
        return wxString();
    }
    if (!FitsSocket(folder + name))
    {
        reason += (reason.empty() ? wxS("") : wxS("; ")) +
                  wxString::Format(wxS("%s is too long a path for a socket"), folder + name);
        if (failure) *failure = reason;
        return wxString();
    }
    return folder + name;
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
