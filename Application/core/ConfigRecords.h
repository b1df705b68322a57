// Application core: the records of the settings' lists: calendars, hot keys and windows to show.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CCalendarHandler;
class CPluginSetting;

/// One system-wide hot key: the toolkit's key code (CHotkeyControl::ToVirtualKey gives the virtual-key
/// code it is registered under), the modifier bits and the script function it runs.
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
/// Invariant while a handler is set: name equals the handler's id.
class CCalendarInfo
{
public:
    wxString name; ///< the calendar id
    bool enabled = true;
    bool readOnly = false;
    bool suppressAlarms = false;
    wxString visualCategory;
    wxString plugin; ///< name of the plug-in serving it (written to the settings)
    /// The handler the options page edits, if any; deleted by the holder of the record only when
    /// ownsHandler is set (a handler of the component store is never the record's).
    CCalendarHandler* handler = nullptr;
    bool ownsHandler = false;
    /// The handler's null-terminated setting list (GetSettings), owned by the handler; may be null. The
    /// options page edits the values in place and hands the list back to ApplySettings on OK.
    CPluginSetting** settings = nullptr;
    /// A calendar of the settings whose plug-in made no handler: it gets no row, and OK writes it back
    /// as it was read, so that a plug-in missing for a while costs no calendar.
    bool hidden = false;
};

/// What the settings need of the calendars: the composition root makes the handlers (through the
/// component store and the plug-ins) and knows the plug-ins' names.
class CCalendarProvider
{
public:
    virtual ~CCalendarProvider() = default;
    /// Creates the calendar a settings entry describes, sets it up from the entry and starts it;
    /// false when its plug-in cannot make it.
    virtual bool CreateCalendar(const CCalendarInfo& calendar) = 0;
    /// Names of the plug-ins loaded now.
    virtual wxArrayString GetPluginNames() const = 0;
};
