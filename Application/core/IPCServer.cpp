// Application core: the single-instance channel.
#include "core/IPCServer.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Log.h"
#include "core/Util.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <algorithm>
#include <exception>

// Carries command texts from a later start of the program to the running instance over a local
// socket, one length-prefixed frame and one answer byte at a time. On the server side the event
// loop drives everything: the listener's watch accepts peers, each connection's watch reads bytes
// into a frame reader, and whole frames are decoded, parsed and posted as command events. A timer
// drops slow peers and is what deletes ended connections while the server goes on, so a connection
// is closed first and destroyed later. The client is blocking instead: it connects, checks the
// peer, names the topic, then sends commands in lockstep with their answers.
const wxString IPC_SERVICE_NAME = wxS("zv-ipc");
const wxString IPC_TOPIC = wxS("Sorvandine2");

namespace
{
using Clock = std::chrono::steady_clock;

/// How much one wake-up of a connection reads at most: the loop stays responsive to everything else
/// while a peer floods the socket (the watch wakes it again for the rest).
constexpr size_t READ_BUDGET = 256 * 1024;

/// The text of UTF-8 bytes; false for bytes that are not UTF-8 or hold a NUL (no command has one).
bool DecodeText(const std::string& bytes, wxString& text)
{
    // The NUL test has to look at the raw bytes, since a NUL is valid UTF-8 and the conversion
    // would not reject it.
    if (bytes.find('\0') != std::string::npos) return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid input, so an empty result counts as failure
    // unless there were no bytes to begin with. A frame of length zero therefore decodes
    // successfully.
    return !text.empty() || bytes.empty();
}

/// The event loop's watch of a descriptor, or null when there is no loop to watch with.
wxEventLoopSource* WatchDescriptor(int fd, wxEventLoopSourceHandler* handler)
{
    if (!wxTheApp) return nullptr;
    // The caller owns the returned source and must delete it to end the watch; both users here
    // hold it in a unique_ptr. The handler is not owned by the source and has to outlive it.
    return wxEventLoopBase::AddSourceForFD(fd, handler, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
}

/// Runs work from a callback of the event loop, where an exception could not pass back into the loop: it
/// is logged instead, and what it interrupted is left to its own checks.
template <typename Work> void Guarded(const wxChar* where, Work work)
{
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        LogError(wxS("%s: %s"), where, wxString::FromUTF8(error.what()));
    }
    catch (...)
    {
        LogError(wxS("%s: an unknown exception"), where);
    }
}
} // namespace

IPCPeerCheck SameUserOnly()
{
    return [](unsigned long uid) { return uid == Platform::CurrentUid(); };
}

std::string IPCFrame(const std::string& bytes)
{
    // The length counts bytes, not characters, and goes out with the highest byte first whatever
    // the machine's own byte order: 300 bytes give 00 00 01 2C before the text.
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    std::string frame;
    frame.reserve(4 + bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xFF);
    frame += bytes;
    return frame;
}

// ---- Frames ------------------------------------------------------------------------------------------

void CIPCFrameReader::Append(const char* bytes, size_t size) { m_Buffer.append(bytes, size); }

// Decodes the length once per frame and remembers it in m_HaveLength until Take, so repeated calls
// while the body trickles in are cheap. The limit is tested before the body is waited for: with a
// limit of 16384, an announced 16384 goes on and 16385 gives TOO_LONG as soon as the four length
// bytes are there.
CIPCFrameReader::State CIPCFrameReader::Next(uint32_t limit)
{
    if (!m_HaveLength)
    {
        if (m_Buffer.size() < 4) return State::WAITING;
        m_Announced = 0;
        // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise be extended with ones and spoil the higher bytes of the length.
        for (int i = 0; i < 4; ++i) m_Announced = (m_Announced << 8) | static_cast<unsigned char>(m_Buffer[i]);
        m_HaveLength = true;
    }
    if (m_Announced > limit) return State::TOO_LONG;
    // The subtraction cannot wrap below zero: m_HaveLength is set only once four bytes are there,
    // and they stay in the buffer until Take.
    return m_Buffer.size() - 4 >= m_Announced ? State::FRAME : State::WAITING;
}

// Call this only after Next returned FRAME. It removes exactly one frame and leaves what follows:
// with a 3-byte frame and 2 bytes of the next one in the buffer, 7 bytes go and 2 stay, so InFrame
// is true again at once. Clearing m_HaveLength makes Next decode a fresh length.
std::string CIPCFrameReader::Take()
{
    std::string frame = m_Buffer.substr(4, m_Announced);
    m_Buffer.erase(0, 4 + static_cast<size_t>(m_Announced));
    m_HaveLength = false;
    m_Announced = 0;
    return frame;
}

// ---- Connection ----------------------------------------------------------------------------------

/// The event loop's watch of a connection's socket. It lives as long as the connection: the loop may
/// still call it in the wake-up in which the connection was dropped.
class CIPCConnection::Watch : public wxEventLoopSourceHandler
{
public:
    explicit Watch(CIPCConnection& owner) : m_Owner(owner) {}
    void Start(int fd) { m_Source.reset(WatchDescriptor(fd, this)); }
    void Stop() { m_Source.reset(); }
    void OnReadWaiting() override { Run(); }
    void OnWriteWaiting() override {}
    // An exceptional state takes the same path as data: the read in OnReadable then reports
    // whether the peer closed or the socket failed.
    void OnExceptionWaiting() override { Run(); }

private:
    void Run()
    {
        if (m_Owner.GetConnected()) Guarded(wxS("CIPCConnection"), [this] { m_Owner.OnReadable(); });
    }
    CIPCConnection& m_Owner;
    // Owning the source ties the watch to this object: resetting it takes the descriptor out of
    // the loop, which has to happen before the socket is closed.
    std::unique_ptr<wxEventLoopSource> m_Source;
};

// The watch starts in the body, when all members exist. m_LastFrame copies m_FrameStart and so
// relies on being declared after it; both begin at the moment of acceptance, which lets
// CheckTimeout measure a peer that never sends anything.
CIPCConnection::CIPCConnection(CIPCServer& server, Platform::LocalSocket socket)
    : m_Server(server), m_Socket(std::move(socket)), m_Watch(std::make_unique<Watch>(*this)),
      m_FrameStart(Clock::now()), m_LastFrame(m_FrameStart)
{
    m_Watch->Start(m_Socket.Descriptor());
}

CIPCConnection::~CIPCConnection()
{
    m_Watch->Stop();
    m_Socket.Close();
}

// Peels off an optional leading 'q' (quiet), then one letter that picks the command; the remainder
// is its argument. "qa Lunch" becomes ID_CMD_QUICK_ADD with the string " Lunch" and the integer 1,
// while "aLunch" gives "Lunch" and 0. The event may already have its type and integer set when
// false is returned, so it must not be used then.
bool CIPCConnection::ParseCommand(const wxString& received, wxCommandEvent& event)
{
    if (received.length() < 2) return false;
    wxString text = received;
    const bool quiet = text[0] == 'q';
    if (quiet) text.erase(0, 1);
    const wxString rest = text.Mid(1);
    event.SetEventType(wxEVT_CONTROL_COMMAND);
    event.SetInt(quiet ? 1 : 0);
    if (text.StartsWith(wxS("i")) || text.StartsWith(wxS("I")))
    {
        event.SetId(ID_CMD_INSTALL_FILE);
        event.SetString(rest);
        return true;
    }
    if (text.StartsWith(wxS("e")))
    {
        std::unique_ptr<CAction> action = CUtil::ParseAction(rest);
        if (!action) return false;
        event.SetId(ID_CMD_RUN_ACTION);
        // The event carries a bare pointer, so from here until the event is posted the caller of
        // ParseCommand is responsible for the action.
        event.SetClientData(action.release()); // the receiver deletes it
        return true;
    }
    if (text.StartsWith(wxS("a")))
    {
        event.SetId(ID_CMD_QUICK_ADD);
        event.SetString(rest);
        return true;
    }
    LogError(wxS("Unknown data from the client: %s"), CUtil::ShortenForLog(text));
    return false;
}

bool CIPCConnection::OnExecute(const wxString&, const wxString& text)
{
    LogDebug(wxS("CIPCConnection::OnExecute(): %s"), CUtil::ShortenForLog(text));
    wxCommandEvent event;
    if (!ParseCommand(text, event)) return false;
    if (CCommandTarget::Post(event)) return true;
    // Nobody received the event, so the action inside it is still ours to delete. Only
    // ID_CMD_RUN_ACTION carries client data.
    if (event.GetId() == ID_CMD_RUN_ACTION) delete static_cast<CAction*>(event.GetClientData());
    return false;
}

bool CIPCConnection::OnDisconnect()
{
    // The watch goes first: the loop must not poll a descriptor that is closed (or taken by another file).
    m_Watch->Stop();
    m_Socket.Close();
    return true;
}

void CIPCConnection::Drop(const wxString& reason)
{
    if (!reason.empty()) LogWarning(wxS("CIPCConnection: %s: the connection is dropped."), reason);
    OnDisconnect();
}

// Returns false after it has closed the connection, so a caller must stop working on this
// connection at once. The write does not wait for the peer, which keeps one that never reads from
// holding up the event loop.
bool CIPCConnection::Answer(char answer)
{
    size_t written = 0;
    // One byte fits unless the peer has let earlier answers pile up unread: it is not listening.
    if (m_Socket.WriteSome(&answer, 1, written) == Platform::LocalSocket::Result::DONE && written == 1) return true;
    Drop(wxS("the client does not take its answers"));
    return false;
}

// Reads chunks until the socket has no more, the connection ends or the budget is used up; with
// full chunks of 4096 bytes that is 64 reads. Each exit that closes the connection returns
// immediately, and the object itself survives until the server's sweep, so members stay valid
// throughout.
void CIPCConnection::OnReadable()
{
    char chunk[4096];
    size_t total = 0;
    while (GetConnected() && total < READ_BUDGET)
    {
        size_t got = 0;
        switch (m_Socket.ReadSome(chunk, sizeof chunk, got))
        {
        case Platform::LocalSocket::Result::WOULD_BLOCK: return;
        case Platform::LocalSocket::Result::CLOSED:
            // Every frame that arrived whole was handled; a frame cut short is worth a line.
            if (m_Reader.InFrame()) LogWarning(wxS("CIPCConnection: the client went away in the middle of a frame."));
            OnDisconnect();
            return;
        case Platform::LocalSocket::Result::FAILED: Drop(wxS("the socket failed")); return;
        case Platform::LocalSocket::Result::DONE: break;
        }
        total += got;
        // The frame clock starts only when the buffer was empty. Later pieces of the same frame do
        // not renew it, so a peer that sends a byte now and then still runs into the frame
        // timeout.
        if (!m_Reader.InFrame()) m_FrameStart = Clock::now();
        m_Reader.Append(chunk, got);
        // Frames are taken as soon as they are whole, so the buffer never holds more than one frame's
        // limit and a chunk: a length is checked before anything of its frame is kept beyond that.
        for (;;)
        {
            // The limit is chosen anew for each frame, because one chunk may hold the topic and
            // the first commands: the topic is held to 256 bytes and what follows it to 16384.
            const uint32_t limit = m_TopicAccepted ? IPC_MAX_COMMAND_BYTES : IPC_MAX_TOPIC_BYTES;
            const CIPCFrameReader::State state = m_Reader.Next(limit);
            if (state == CIPCFrameReader::State::WAITING) break;
            if (state == CIPCFrameReader::State::TOO_LONG)
            {
                Drop(wxString::Format(wxS("the client announced a %s of %lu bytes; at most %lu are taken"),
                                      m_TopicAccepted ? wxS("command") : wxS("topic"),
                                      static_cast<unsigned long>(m_Reader.Announced()),
                                      static_cast<unsigned long>(limit)));
                return;
            }
            const std::string bytes = m_Reader.Take();
            m_LastFrame = m_FrameStart = Clock::now();
            wxString text;
            if (!DecodeText(bytes, text))
            {
                Drop(wxS("the client sent a text that is not UTF-8"));
                return;
            }
            if (!m_TopicAccepted)
            {
                m_TopicAccepted = m_Server.OnAcceptConnection(text);
                // The refusal is sent before the socket is closed, so the client can read an
                // answer instead of only seeing the connection end.
                if (!Answer(m_TopicAccepted ? IPC_ACCEPTED : IPC_REFUSED)) return;
                if (!m_TopicAccepted)
                {
                    OnDisconnect();
                    return;
                }
                continue;
            }
            // A positive answer means that the command event was posted, not that the command has
            // run or succeeded. A refused command leaves the connection open for the next one.
            const bool taken = OnExecute(IPC_TOPIC, text);
            if (!Answer(taken ? IPC_ACCEPTED : IPC_REFUSED)) return;
        }
    }
}

// Tests the tightest rule first. After an accepted topic at 0 s, a frame begun at 3 s and left
// unfinished is dropped by the first sweep past 8 s; with no further bytes at all the connection
// ends at the first sweep past 15 s. A peer without an accepted topic gets 5 s from its
// acceptance. Sweeps come once a second, so the actual end can lag a little.
void CIPCConnection::CheckTimeout(Clock::time_point now)
{
    if (!GetConnected()) return;
    if (m_Reader.InFrame() && now - m_FrameStart > IPC_FRAME_TIMEOUT)
        Drop(wxS("the client began a frame and did not finish it in time"));
    else if (!m_TopicAccepted && now - m_LastFrame > IPC_FRAME_TIMEOUT)
        Drop(wxS("the client named no topic in time"));
    else if (now - m_LastFrame > IPC_IDLE_TIMEOUT)
    {
        LogDebug(wxS("CIPCConnection: the client sent nothing for a while: the connection is closed."));
        OnDisconnect();
    }
}

// ---- Server --------------------------------------------------------------------------------------

/// The event loop's watch of the listening socket.
class CIPCServer::Listener : public wxEventLoopSourceHandler
{
public:
    explicit Listener(CIPCServer& server) : m_Server(server) {}
    bool Start(int fd)
    {
        m_Source.reset(WatchDescriptor(fd, this));
        return m_Source != nullptr;
    }
    void OnReadWaiting() override
    {
        Guarded(wxS("CIPCServer"), [this] { m_Server.AcceptWaiting(); });
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    CIPCServer& m_Server;
    std::unique_ptr<wxEventLoopSource> m_Source;
};

/// Once a second: the connections whose peer kept them waiting are dropped, ended ones deleted.
class CIPCServer::Sweeper : public wxTimer
{
public:
    explicit Sweeper(CIPCServer& server) : m_Server(server) {}
    void Notify() override
    {
        Guarded(wxS("CIPCServer"), [this] { m_Server.Sweep(); });
    }

private:
    CIPCServer& m_Server;
};

CIPCServer::CIPCServer(IPCPeerCheck check) : m_Check(std::move(check)) {}

// The timer and the listener refer back to this server and go before the socket they serve; the
// watch must be gone before its descriptor is closed.
CIPCServer::~CIPCServer()
{
    Disconnect();
    m_Sweeper.reset();
    m_Listener.reset();
    // The socket is open only if Create succeeded. A server that found another instance answering
    // must leave that instance's socket file alone, and this test ensures it.
    if (m_Socket.IsOpen())
    {
        m_Socket.Close();
        Platform::LocalSocket::RemoveSocketFile(m_Path);
    }
}

// Probes the path before touching it, because listening needs a free path and a file may be
// removed only when nobody answers behind it. m_Path is set only after listening succeeded. False
// leaves this instance running without a channel.
bool CIPCServer::Create(const wxString& path)
{
    switch (Platform::ProbeSocket(path))
    {
    case Platform::SocketState::ABSENT: break;
    case Platform::SocketState::STALE: Platform::LocalSocket::RemoveSocketFile(path); break;
    case Platform::SocketState::ANSWERING:
        LogInfo(wxS("Another instance serves the commands of later starts at %s"), path);
        return false;
    case Platform::SocketState::OTHER:
        LogWarning(wxS("CIPCServer::Create(): %s is not a socket of ours: later starts cannot reach this instance"),
                   path);
        return false;
    }
    wxString failure;
    if (!m_Socket.Listen(path, &failure))
    {
        LogWarning(wxS("CIPCServer::Create(): unable to listen at %s: %s"), path, failure);
        return false;
    }
    m_Path = path;
    m_Listener = std::make_unique<Listener>(*this);
    // Without a watch no connection would ever be accepted, and later starts would connect and
    // wait in vain. So the listener, the socket and its file are all undone, and the path is free
    // again.
    if (!m_Listener->Start(m_Socket.Descriptor()))
    {
        LogWarning(wxS("CIPCServer::Create(): no event loop to serve %s"), path);
        m_Listener.reset();
        m_Socket.Close();
        Platform::LocalSocket::RemoveSocketFile(path);
        return false;
    }
    m_Sweeper = std::make_unique<Sweeper>(*this);
    m_Sweeper->Start(1000);
    LogDebug(wxS("CIPCServer::Create(): listening at %s"), path);
    return true;
}

bool CIPCServer::OnAcceptConnection(const wxString& topic)
{
    LogDebug(wxS("CIPCServer::OnAcceptConnection(\"%s\")"), CUtil::ShortenForLog(topic));
    return topic == IPC_TOPIC;
}

// Accepts until no peer is waiting, since several may have queued up before one wake-up. The user
// check comes before the count, and a peer whose user id cannot be read is refused like a
// stranger, as is everyone when m_Check is empty.
void CIPCServer::AcceptWaiting()
{
    for (;;)
    {
        Platform::LocalSocket socket = m_Socket.Accept();
        if (!socket.IsOpen()) return;
        unsigned long uid = 0;
        if (!socket.PeerUid(&uid) || !m_Check || !m_Check(uid))
        {
            LogWarning(wxS("CIPCServer: refused a connection from a process of another user."));
            continue;
        }
        // Ended connections stay in the vector until the next sweep and must not use up places:
        // with 10 entries of which 3 have ended, 7 are open and one more is taken.
        const size_t open = static_cast<size_t>(
            std::count_if(m_Connections.begin(), m_Connections.end(), [](const auto& c) { return c->GetConnected(); }));
        if (open >= IPC_MAX_CONNECTIONS)
        {
            LogWarning(wxS("CIPCServer: %lu connections are open already: one more is refused."),
                       static_cast<unsigned long>(open));
            continue;
        }
        m_Connections.push_back(std::make_unique<CIPCConnection>(*this, std::move(socket)));
    }
}

// Deletion happens here, in the timer's callback, and not where a connection ends, because
// OnReadable may still be running on it there. CheckTimeout only closes and never alters the
// vector, so the loop over it stays valid.
void CIPCServer::Sweep()
{
    const Clock::time_point now = Clock::now();
    for (const auto& connection : m_Connections) connection->CheckTimeout(now);
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [](const auto& connection) { return !connection->GetConnected(); }),
                        m_Connections.end());
}

// Destroys the connections at once, unlike Sweep's two steps, so it must not be called from within
// a connection's own callback. The listening socket stays open and new peers can still connect.
void CIPCServer::Disconnect()
{
    if (m_Connections.empty()) return;
    for (const auto& connection : m_Connections)
        if (connection->GetConnected()) connection->OnDisconnect();
    m_Connections.clear();
    LogDebug(wxS("CIPCServer::Disconnect()"));
}

size_t CIPCServer::ConnectionCount() const
{
    return static_cast<size_t>(
        std::count_if(m_Connections.begin(), m_Connections.end(), [](const auto& c) { return c->GetConnected(); }));
}

// ---- Client --------------------------------------------------------------------------------------

CIPCClient::CIPCClient(IPCPeerCheck check) : m_Check(std::move(check)) {}

CIPCClient::~CIPCClient() { Disconnect(); }

// The peer's user is checked before the first byte is sent, so neither topic nor commands reach a
// process of another user. Any earlier connection is closed first, and each failure after
// connecting closes the new one, so Execute can rely on IsOpen alone.
bool CIPCClient::Connect(const wxString&, const wxString& service, const wxString& topic)
{
    Disconnect();
    const int timeout = static_cast<int>(IPC_FRAME_TIMEOUT.count());
    if (!m_Socket.Connect(service, timeout)) return false;
    unsigned long uid = 0;
    if (!m_Socket.PeerUid(&uid) || !m_Check || !m_Check(uid))
    {
        LogWarning(wxS("CIPCClient::Connect(): the instance at %s runs as another user: not used"), service);
        Disconnect();
        return false;
    }
    const wxScopedCharBuffer name = topic.utf8_str();
    if (name.length() > IPC_MAX_TOPIC_BYTES || !Exchange(std::string(name.data(), name.length())))
    {
        Disconnect();
        return false;
    }
    return true;
}

// The limit applies to the UTF-8 bytes: 5000 characters of 4 bytes each make 20000 and are not
// sent, though the text has far fewer than 16384 characters. Checking here spares the connection,
// which the server would drop for an overlong frame.
bool CIPCClient::Execute(const wxString& command)
{
    if (!m_Socket.IsOpen()) return false;
    const wxScopedCharBuffer text = command.utf8_str();
    if (text.length() > IPC_MAX_COMMAND_BYTES)
    {
        LogError(wxS("The command of %lu bytes is longer than the %lu the running instance takes: not sent."),
                 static_cast<unsigned long>(text.length()), static_cast<unsigned long>(IPC_MAX_COMMAND_BYTES));
        return false;
    }
    return Exchange(std::string(text.data(), text.length()));
}

// Exactly one answer byte belongs to each frame. After a failed send or a missing answer the
// connection is closed, because a late byte would otherwise be taken for the answer to the next
// command. A refusal also returns false but keeps the connection open.
bool CIPCClient::Exchange(const std::string& bytes)
{
    const int timeout = static_cast<int>(IPC_ANSWER_TIMEOUT.count());
    const std::string frame = IPCFrame(bytes);
    char answer = 0;
    if (!m_Socket.SendAll(frame.data(), frame.size(), timeout) || !m_Socket.ReceiveAll(&answer, 1, timeout))
    {
        // The instance went away, or stopped answering: nothing more goes to it.
        Disconnect();
        return false;
    }
    return answer == IPC_ACCEPTED;
}

void CIPCClient::Disconnect() { m_Socket.Close(); }
