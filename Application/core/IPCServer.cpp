// Application core: the single-instance channel.
#include "core/IPCServer.h"
#include "core/Log.h"

CIPCServer::CIPCServer() = default;
CIPCServer::~CIPCServer() = default;

bool CIPCServer::Create(const wxString&)
{
    SORVANDINE_NOT_BUILT_YET();
    return false;
}

bool CIPCClient::Connect(const wxString&, const wxString&, const wxString&)
{
    SORVANDINE_NOT_BUILT_YET();
    return false;
}

bool CIPCClient::Execute(const wxString&)
{
    SORVANDINE_NOT_BUILT_YET();
    return false;
}
