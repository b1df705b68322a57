// Application core: CConfig, the settings object (all persistent settings held in memory).
#pragma once

#include <wx/string.h>

class CConfig
{
public:
    CConfig();
    ~CConfig();

    /// true in a new object; then as read from the file.
    bool FirstRun = true;
    /// Number of automatic backups kept; 0 switches automatic backups off.
    int AutomaticBackupCount = 10;
};
