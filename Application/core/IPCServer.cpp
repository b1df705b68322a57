// Application core: the single-instance channel.
#include "core/IPCServer.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/InstanceChannel.h"

#include <wx/log.h>
#include <wx/socket.h>

#include <algorithm>

const wxString IPC_SERVICE_NAME = wxS("zv-ipc");
const wxString IPC_TOPIC = wxS("Sorvandine2");

IPCPeerCheck SameUserOnly()
{
    return [](unsigned long uid) { return uid == Platform::CurrentUid(); };
}

CIPCConnection::CIPCConnection(IPCPeerCheck check) : m_Check(std::move(check)) {}

bool CIPCConnection::PeerAccepted() const
{
    unsigned long uid = 0;
    return m_sock && Platform::GetPeerUid(static_cast<int>(m_sock->GetSocket()), &uid) && m_Check && m_Check(uid);
}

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
        CAction* action = CUtil::ParseAction(rest);
        if (!action) return false;
        event.SetId(ID_CMD_RUN_ACTION);
        event.SetClientData(action);
        return true;
    }
    if (text.StartsWith(wxS("a")))
    {
        event.SetId(ID_CMD_QUICK_ADD);
        event.SetString(rest);
        return true;
    }
    LogError(wxS("Unknown data from the client: %s"), text);
    return false;
}

bool CIPCConnection::OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format)
{
    if (!PeerAccepted())
    {
        LogWarning(wxS("CIPCConnection::OnExecute(): dropped a command from a process of another user"));
        return true;
    }
    if (!data || !IsTextFormat(format)) return true;
    const wxString text = GetTextFromData(data, size, format);
    LogDebug(wxS("CIPCConnection::OnExecute(): %s"), text);
    wxCommandEvent event;
    if (!ParseCommand(text, event)) return true;
    if (!CCommandTarget::Post(event) && event.GetId() == ID_CMD_RUN_ACTION)
        delete static_cast<CAction*>(event.GetClientData());
    return true;
}

CIPCServer::CIPCServer(IPCPeerCheck check) : m_Check(std::move(check)) {}

CIPCServer::~CIPCServer()
{
    Disconnect();
    for (auto& connection : m_Connections) connection->Disconnect();
    m_Connections.clear();
}

bool CIPCServer::Create(const wxString& path)
{
    switch (Platform::ProbeSocket(path))
    {
    case Platform::SocketState::ABSENT:
    case Platform::SocketState::STALE: break; // the toolkit removes a stale socket before it listens
    case Platform::SocketState::ANSWERING:
        LogInfo(wxS("Another instance serves the commands of later starts at %s"), path);
        return false;
    case Platform::SocketState::OTHER:
        LogWarning(wxS("CIPCServer::Create(): %s is not a socket of ours: later starts cannot reach this instance"),
                   path);
        return false;
    }
    if (!wxServer::Create(path))
    {
        LogWarning(wxS("CIPCServer::Create(): unable to listen at %s"), path);
        return false;
    }
    LogDebug(wxS("CIPCServer::Create(): listening at %s"), path);
    return true;
}

wxConnectionBase* CIPCServer::OnAcceptConnection(const wxString& topic)
{
    LogDebug(wxS("CIPCServer::OnAcceptConnection(\"%s\")"), topic);
    if (topic != IPC_TOPIC) return nullptr;
    // Connections whose client has gone: no callback of theirs runs any more.
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [this](const std::unique_ptr<CIPCConnection>& connection)
                                       { return !connection->GetConnected() && connection.get() != m_Connection; }),
                        m_Connections.end());
    m_Connections.push_back(std::make_unique<CIPCConnection>(m_Check));
    m_Connection = m_Connections.back().get();
    return m_Connection;
}

void CIPCServer::Disconnect()
{
    if (!m_Connection) return;
    m_Connection->Disconnect();
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [this](const std::unique_ptr<CIPCConnection>& connection)
                                       { return connection.get() == m_Connection; }),
                        m_Connections.end());
    m_Connection = nullptr;
    LogDebug(wxS("CIPCServer::Disconnect()"));
}

CIPCClient::CIPCClient(IPCPeerCheck check) : m_Check(std::move(check)) {}

CIPCClient::~CIPCClient() { Disconnect(); }

wxConnectionBase* CIPCClient::OnMakeConnection() { return new CIPCConnection(m_Check); }

bool CIPCClient::Connect(const wxString& host, const wxString& service, const wxString& topic)
{
    Disconnect();
    const bool logging = wxLog::EnableLogging(false);
    m_Connection = static_cast<CIPCConnection*>(MakeConnection(host, service, topic));
    wxLog::EnableLogging(logging);
    if (m_Connection && !m_Connection->PeerAccepted())
    {
        LogWarning(wxS("CIPCClient::Connect(): the instance at %s runs as another user: not used"), service);
        Disconnect();
    }
    return m_Connection != nullptr;
}

bool CIPCClient::Execute(const wxString& command) { return m_Connection && m_Connection->Execute(command); }

void CIPCClient::Disconnect()
{
    if (!m_Connection) return;
    m_Connection->Disconnect();
    delete m_Connection;
    m_Connection = nullptr;
}
