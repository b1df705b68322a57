// Application core: the single-instance channel: the running instance's server, the client a later
// start uses to hand it its commands, and the connection between them. The channel is the toolkit's IPC
// over a local socket that only the user can reach (Platform::InstanceSocketPath); both ends also check
// that the process at the other end runs as the same user, and drop any other.
#pragma once

#include <wx/ipc.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

/// The file name of the socket and the topic both ends use.
extern const wxString IPC_SERVICE_NAME;
extern const wxString IPC_TOPIC;

/// Decides whether the process at the other end, by its user id, may use the channel. The default
/// accepts this process's own user only; tests put another in its place.
using IPCPeerCheck = std::function<bool(unsigned long uid)>;
IPCPeerCheck SameUserOnly();

class CIPCConnection : public wxConnection
{
public:
    explicit CIPCConnection(IPCPeerCheck check = SameUserOnly());

    /// One command text from the client: posts its command event and returns at once (the command runs
    /// after the transaction). Text from a peer the check refuses is dropped. Always true.
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
    /// The other end went away; the owner deletes the object.
    bool OnDisconnect() override { return true; }

    /// Whether the process at the other end passes the peer check (false when it cannot be told).
    bool PeerAccepted() const;

    /// The command event one text stands for: ID_CMD_INSTALL_FILE, ID_CMD_RUN_ACTION (with a new CAction
    /// as client data, owned by the receiver) or ID_CMD_QUICK_ADD, with the integer 1 when quiet. False
    /// for a text that posts nothing (too short, an unknown letter (logged), an action that does not parse).
    static bool ParseCommand(const wxString& text, wxCommandEvent& event);

private:
    IPCPeerCheck m_Check;
};

class CIPCServer : public wxServer
{
public:
    explicit CIPCServer(IPCPeerCheck check = SameUserOnly());
    ~CIPCServer() override;

    /// Listens on the socket at path. A server that already answers there is left alone (false); a socket
    /// nobody listens on any more is replaced; anything else at the path is left and refused (false).
    bool Create(const wxString& path) override;
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;
    /// Disconnects and deletes the connection accepted last.
    void Disconnect();

private:
    IPCPeerCheck m_Check;
    /// The connection accepted last.
    CIPCConnection* m_Connection = nullptr;
    /// Every connection accepted and not yet deleted; those whose client went away are deleted when the
    /// next one comes (never inside a callback of their own).
    std::vector<std::unique_ptr<CIPCConnection>> m_Connections;
};

/// The sending end of the channel as the command line uses it.
class CIPCSender
{
public:
    virtual ~CIPCSender() = default;
    /// Connects to a running instance; false when none answers (or it runs as another user).
    virtual bool Connect(const wxString& host, const wxString& service, const wxString& topic) = 0;
    /// Sends one command text; false when it could not be sent.
    virtual bool Execute(const wxString& command) = 0;
};

class CIPCClient : public wxClient, public CIPCSender
{
public:
    explicit CIPCClient(IPCPeerCheck check = SameUserOnly());
    ~CIPCClient() override;

    /// The toolkit's logging is off during the attempt: a failure shows nothing. A server whose process
    /// the peer check refuses counts as none.
    bool Connect(const wxString& host, const wxString& service, const wxString& topic) override;
    bool Execute(const wxString& command) override;
    wxConnectionBase* OnMakeConnection() override;
    /// Disconnects and deletes the connection, when there is one.
    void Disconnect();

private:
    IPCPeerCheck m_Check;
    CIPCConnection* m_Connection = nullptr;
};
