// Platform layer: where the single-instance channel's local socket lives and who is at its other end.
// The socket is the user's only: it lies in a folder nobody else can enter, and both ends check the
// user id of the process they talk to.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// The longest socket path the system takes (the bytes of sockaddr_un's path, without its end mark); a
/// longer name would be cut or turned into an abstract socket that any local user can reach.
size_t MaxSocketPathLength();

/// The path of the socket named name: in $XDG_RUNTIME_DIR when that is a folder (not a link) of the user
/// that only the user can use, else in the folder "ipc" of fallbackFolder (made with mode 0700, or
/// tightened to it when it is the user's; refused when it is a link or another user's). Empty, with the
/// reason in failure, when neither gives a usable path short enough for a socket.
wxString InstanceSocketPath(const wxString& name, const wxString& fallbackFolder, wxString* failure);

enum class SocketState
{
    ABSENT,    ///< nothing at the path
    ANSWERING, ///< a socket that a server accepts connections on
    STALE,     ///< a socket nobody listens on (left by a program that ended without removing it)
    OTHER,     ///< something else (a file, a folder, a link): never removed by the program
};

/// What lies at a socket path (checked with lstat, and by connecting to a socket found there).
SocketState ProbeSocket(const wxString& path);

/// The user id of the process at the other end of a connected local socket (its credentials when it
/// connected). False when the descriptor is no local socket or the system does not say.
bool GetPeerUid(int descriptor, unsigned long* uid);

/// The effective user id of this process.
unsigned long CurrentUid();
} // namespace Platform
