// Task list plug-in: RtmSettings, the settings of one task-service calendar. The handler holds one;
// its worker thread owns a copy made when it starts, so a running worker never sees later changes.
#pragma once

#include "SorvandineExports.h"

#include <wx/string.h>

/// The plug-in's name: its identity, the group of its settings and the start of its offline files.
extern const wchar_t* const RTM_PLUGIN_NAME; // "Remember The Milk"

struct RtmSettings
{
    wxString list;                ///< List: the name of the task list; empty: every list of the account
    int pollFrequency = 0;        ///< PollFrequency: minutes between polls; 0 or less: none
    bool suppressErrors = false;  ///< SuppressErrors: failures go to the log instead of message boxes
    bool keepOfflineCopy = false; ///< KeepOfflineCopy
    int lastSync = 0;             ///< LastSync: seconds since 1970 of the last merge with the offline copy
    ProxyParameters proxy;        ///< the program's proxy settings (the password as stored)
    wxString backupsFolder;       ///< the offline copy's and the debug dump's folder
    wxString authToken;           ///< the service's authorization token, decoded
};
