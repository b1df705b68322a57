// Application core: the single-instance channel: the running instance's server, the client a later
// start uses to hand it its commands, and the connection between them. The channel is a local socket
// that only the user can reach (Platform::InstanceSocketPath); both ends also check that the process at
// the other end runs as the same user, and drop any other.
//
// What travels is framed: a 4-byte length (big-endian), then that many bytes of UTF-8. The client's first
// frame names the topic; the server answers one byte, IPC_ACCEPTED or IPC_REFUSED. Each later frame is one
// command text, answered the same way once it was taken (or refused). Any local program can write to the
// socket, so the server believes no length it reads: a frame longer than its limit, a text that is not
// UTF-8 or a peer that stays silent or dribbles drops the connection, and nothing it reads is allocated
// before its length was checked.
#pragma once

#include "platform/InstanceChannel.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The file name of the socket and the topic both ends use.
extern const wxString IPC_SERVICE_NAME;
extern const wxString IPC_TOPIC;

/// The longest topic a first frame may carry, in bytes.
constexpr uint32_t IPC_MAX_TOPIC_BYTES = 256;
/// The longest command text a frame may carry, in bytes of UTF-8: a path, an action or a quick-add text
/// (whose field stops at 4,095 characters) with its letters.
constexpr uint32_t IPC_MAX_COMMAND_BYTES = 16384;
/// How long the server waits for a frame that has begun or for the first frame, and for the next command,
/// before it drops the connection.
constexpr std::chrono::milliseconds IPC_FRAME_TIMEOUT{5000};
constexpr std::chrono::milliseconds IPC_IDLE_TIMEOUT{15000};
/// How long the client waits for each answer: the running instance may be busy a while (reading a large
/// calendar at its start, say) before its loop takes the connection.
constexpr std::chrono::milliseconds IPC_ANSWER_TIMEOUT{30000};
/// At most this many connections are served at once; a further one is refused.
constexpr size_t IPC_MAX_CONNECTIONS = 8;

/// The one-byte answers of the server.
constexpr char IPC_ACCEPTED = 'Y';
constexpr char IPC_REFUSED = 'N';

/// Decides whether the process at the other end, by its user id, may use the channel. The default
/// accepts this process's own user only; tests put another in its place.
using IPCPeerCheck = std::function<bool(unsigned long uid)>;
IPCPeerCheck SameUserOnly();

/// A text as a frame: its length, then its bytes.
std::string IPCFrame(const std::string& bytes);

/// Takes the frames out of the bytes a connection receives, believing no length before it was checked.
class CIPCFrameReader
{
public:
    enum class State
    {
        WAITING,  ///< a frame has not arrived whole yet
        FRAME,    ///< a whole frame is ready (Take)
        TOO_LONG, ///< a frame announced more bytes than the limit: the stream is unusable
    };
    /// Adds received bytes; they are kept only up to the end of the current frame's limit.
    void Append(const char* bytes, size_t size);
    /// What the bytes received so far give, for a frame of at most limit bytes.
    State Next(uint32_t limit);
    /// The ready frame's bytes, taken out of the buffer.
    std::string Take();
    /// The length the current frame announced (once its 4 bytes have arrived).
    uint32_t Announced() const { return m_Announced; }
    /// Whether a frame has begun (some of its bytes arrived) and not ended.
    bool InFrame() const { return !m_Buffer.empty(); }

private:
    std::string m_Buffer;
    uint32_t m_Announced = 0;
    bool m_HaveLength = false;
};

class CIPCServer;

/// The server's end of one connection: reads frames as they arrive, answers them, and posts each command
/// as a command event.
class CIPCConnection
{
public:
    CIPCConnection(CIPCServer& server, Platform::LocalSocket socket);
    ~CIPCConnection();
    CIPCConnection(const CIPCConnection&) = delete;
    CIPCConnection& operator=(const CIPCConnection&) = delete;

    /// One command text from the client: posts its command event and returns at once (the command runs
    /// after the transaction). False when it posts nothing.
    bool OnExecute(const wxString& topic, const wxString& text);
    /// The other end went away, or the connection was dropped: the socket is closed and no callback of
    /// this connection runs any more; the server deletes the object at its next sweep (never inside a
    /// callback of the connection's own).
    bool OnDisconnect();
    /// Whether the connection is still open.
    bool GetConnected() const { return m_Socket.IsOpen(); }

    /// The command event one text stands for: ID_CMD_INSTALL_FILE, ID_CMD_RUN_ACTION (with a new CAction
    /// as client data, owned by the receiver) or ID_CMD_QUICK_ADD, with the integer 1 when quiet. False
    /// for a text that posts nothing (too short, an unknown letter (logged), an action that does not parse).
    static bool ParseCommand(const wxString& text, wxCommandEvent& event);

    /// Reads what has arrived and handles every whole frame (the event loop calls it when the socket is
    /// readable). Drops the connection on a bad frame or when the peer went.
    void OnReadable();
    /// Drops the connection when its peer kept it waiting too long (the server's timer asks).
    void CheckTimeout(std::chrono::steady_clock::time_point now);

private:
    class Watch;
    /// Answers one byte; a peer that does not take it is dropped.
    bool Answer(char answer);
    /// Closes the connection, logging why (nothing when reason is empty).
    void Drop(const wxString& reason);

    CIPCServer& m_Server;
    Platform::LocalSocket m_Socket;
    std::unique_ptr<Watch> m_Watch;
    CIPCFrameReader m_Reader;
    bool m_TopicAccepted = false;
    /// When the current frame began, or when the connection last finished one.
    std::chrono::steady_clock::time_point m_FrameStart, m_LastFrame;
};

class CIPCServer
{
public:
    explicit CIPCServer(IPCPeerCheck check = SameUserOnly());
    ~CIPCServer();
    CIPCServer(const CIPCServer&) = delete;
    CIPCServer& operator=(const CIPCServer&) = delete;

    /// Listens on the socket at path. A server that already answers there is left alone (false); a socket
    /// nobody listens on any more is replaced; anything else at the path is left and refused (false).
    bool Create(const wxString& path);
    /// Whether the topic a client names is this channel's.
    bool OnAcceptConnection(const wxString& topic);
    /// Drops every connection.
    void Disconnect();
    /// The connections served now (tests).
    size_t ConnectionCount() const;

private:
    class Listener;
    class Sweeper;
    friend class CIPCConnection;

    /// Takes every connection waiting at the socket (the event loop calls it when one waits).
    void AcceptWaiting();
    /// Drops connections whose peer kept them waiting, and deletes those that have ended.
    void Sweep();

    IPCPeerCheck m_Check;
    wxString m_Path;
    Platform::LocalSocket m_Socket;
    std::unique_ptr<Listener> m_Listener;
    std::unique_ptr<Sweeper> m_Sweeper;
    std::vector<std::unique_ptr<CIPCConnection>> m_Connections;
};

/// The sending end of the channel as the command line uses it.
class CIPCSender
{
public:
    virtual ~CIPCSender() = default;
    /// Connects to a running instance; false when none answers (or it runs as another user).
    virtual bool Connect(const wxString& host, const wxString& service, const wxString& topic) = 0;
    /// Sends one command text; false when it could not be sent or was not taken.
    virtual bool Execute(const wxString& command) = 0;
};

class CIPCClient : public CIPCSender
{
public:
    explicit CIPCClient(IPCPeerCheck check = SameUserOnly());
    ~CIPCClient() override;

    /// Connects and names the topic; true once the server took it. A server whose process the peer check
    /// refuses counts as none. host is not used: the channel is local.
    bool Connect(const wxString& host, const wxString& service, const wxString& topic) override;
    /// Sends one command text and waits for the server to take it. A text longer than the channel
    /// carries is refused here, with a log line.
    bool Execute(const wxString& command) override;
    /// Closes the connection, when there is one.
    void Disconnect();

private:
    /// Sends a frame and waits for the answer; false when it did not come or was a refusal.
    bool Exchange(const std::string& bytes);

    IPCPeerCheck m_Check;
    Platform::LocalSocket m_Socket;
};
