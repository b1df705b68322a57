// Skin windows: CSkinWindowMaker, what a skin that builds windows adds to the reader: its window records
// made into windows. The skin readers below the windows cannot complete the window types, so the makers
// are the builders (CSkinXMLBuilder, CSkinIniBuilder); a skin that is only read makes no window.
#pragma once

#include <wx/string.h>

#include <memory>

class CWindowAlarm;
class CWindowContainer;
class CWindowTooltip;

class CSkinWindowMaker
{
public:
    virtual ~CSkinWindowMaker() = default;

    /// A new window for the window id (which may carry an instance suffix ".2"); null when the skin has no
    /// such window.
    virtual std::unique_ptr<CWindowContainer> CreateWindow(const wxString& windowId) = 0;
    /// A new tooltip window, or null.
    virtual std::unique_ptr<CWindowTooltip> CreateTooltip() = 0;
    /// A new alarm window, or null.
    virtual std::unique_ptr<CWindowAlarm> CreateAlarm() = 0;
};
