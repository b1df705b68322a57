// Application core: the single-instance channel.
#include "core/IPCServer.h"

CIPCServer::CIPCServer() = default;
CIPCServer::~CIPCServer() = default;
bool CIPCServer::Create(const wxString&) { return false; }

bool CIPCClient::Connect(const wxString&, const wxString&, const wxString&) { return false; }
bool CIPCClient::Execute(const wxString&) { return false; }
