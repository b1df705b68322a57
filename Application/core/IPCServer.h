// Application core: the single-instance channel that later starts of the program talk to.
#pragma once

#include <wx/string.h>

class CIPCServer
{
public:
    CIPCServer();
    ~CIPCServer();
    /// Starts listening under the service name.
    bool Create(const wxString& service);
};

class CIPCClient
{
public:
    /// Connects to a running instance; false when none answers.
    bool Connect(const wxString& host, const wxString& service, const wxString& topic);
    /// Sends one command text to the connected instance.
    bool Execute(const wxString& command);
};
