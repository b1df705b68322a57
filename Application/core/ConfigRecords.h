// Application core: the records of the settings' lists: calendars, hot keys and windows to show.
#pragma once

#include <wx/string.h>

class CCalendarHandler;

/// One system-wide hot key: the virtual-key code, the modifier bits and the script function it runs.
class CHotkeyInfo
{
public:
    int keyCode = 0;
    int modifiers = 0;
    wxString function;
};

/// One window to show: the skin's name and the window's id.
class CActiveWindow
{
public:
    wxString skin;
    wxString name;
};

/// One configured calendar as the options page and the first run hand it to the settings.
class CCalendarInfo
{
public:
    wxString name; ///< the calendar id
    bool enabled = true;
    bool readOnly = false;
    bool suppressAlarms = false;
    wxString visualCategory;
    CCalendarHandler* handler = nullptr; ///< not owned; its plug-in name is written
};
