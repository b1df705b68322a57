// Platform layer: where the single-instance channel's local socket lives, who is at its other end, and
// the socket itself. The socket is the user's only: it lies in a folder nobody else can enter, and both
// ends check the user id of the process they talk to.
#pragma once

#include <wx/string.h>

#include <cstddef>

namespace Platform
{
/// The longest socket path the system takes (the bytes of sockaddr_un's path, without its end mark); a
/// longer name would be cut or turned into an abstract socket that any local user can reach.
size_t MaxSocketPathLength();

/// The path of the socket named name: in $XDG_RUNTIME_DIR when that is a folder (not a link) of the user
/// that only the user can use, else in the folder "ipc" of fallbackFolder (made with mode 0700, or
/// tightened to it when it is the user's; refused when it is a link or another user's), and when that
/// path is too long for a socket, in the private folder "/tmp/sorvandine2-<uid>" under name followed by a
/// key of fallbackFolder (so each settings folder keeps its own instance). Empty, with the reasons in
/// failure, when none gives a usable path short enough for a socket.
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

/// One local stream socket: a listening one, or one end of a connection. It owns its descriptor (closed
/// with the object) and never raises SIGPIPE. Reads and writes of a listening server never block; the
/// client's wait at most the time given.
class LocalSocket
{
public:
    LocalSocket() = default;
    ~LocalSocket();
    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    bool IsOpen() const { return m_Fd >= 0; }
    /// The descriptor, for an event loop to watch (-1 when closed); it stays the socket's.
    int Descriptor() const { return m_Fd; }
    void Close();

    /// Listens at path, which must be free (the caller removes a stale socket first), in non-blocking
    /// mode; the socket file is readable and writable by the user only. False, with the reason, when it
    /// cannot.
    bool Listen(const wxString& path, wxString* failure);
    /// Removes the socket file at path, and only a socket (never a file or a link put there).
    static void RemoveSocketFile(const wxString& path);
    /// The next connection waiting at a listening socket, non-blocking itself; a closed socket when none
    /// waits.
    LocalSocket Accept();

    /// Connects to the socket at path, waiting at most timeoutMs. False when nobody accepts there.
    bool Connect(const wxString& path, int timeoutMs);

    enum class Result
    {
        DONE,        ///< bytes were moved
        WOULD_BLOCK, ///< nothing to read (or no room to write) right now
        CLOSED,      ///< the other end has gone
        FAILED,      ///< an error of the socket
    };
    /// Reads what has arrived, at most size bytes, without waiting; got tells how many.
    Result ReadSome(void* buffer, size_t size, size_t& got);
    /// Writes what fits now, at most size bytes, without waiting; written tells how many.
    Result WriteSome(const void* data, size_t size, size_t& written);
    /// Sends every byte, waiting at most timeoutMs in all. False when the other end went, the time ran
    /// out or the socket failed.
    bool SendAll(const void* data, size_t size, int timeoutMs);
    /// Receives exactly size bytes, waiting at most timeoutMs in all. False as for SendAll.
    bool ReceiveAll(void* buffer, size_t size, int timeoutMs);

    /// The user id of the process at the other end (see GetPeerUid).
    bool PeerUid(unsigned long* uid) const { return GetPeerUid(m_Fd, uid); }

private:
    explicit LocalSocket(int fd) : m_Fd(fd) {}
    /// Waits at most timeoutMs until the socket is ready to read (or write); false when it is not.
    bool Wait(bool forWrite, int timeoutMs) const;

    int m_Fd = -1;
};
} // namespace Platform
