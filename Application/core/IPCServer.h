// Application core: the single-instance channel that later starts of the program talk to.
#pragma once

#include <wx/string.h>

class CIPCServer
{
public:
    CIPCServer();
    ~CIPCServer();
    /// Starts listening under the service name. Not built yet: listens nowhere and gives false.
    bool Create(const wxString& service);
};

class CIPCClient
{
public:
    /// Connects to a running instance; false when none answers. Not built yet: always false.
    bool Connect(const wxString& host, const wxString& service, const wxString& topic);
    /// Sends one command text to the connected instance. Not built yet: sends nothing and gives false.
    bool Execute(const wxString& command);
};
