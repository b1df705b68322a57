// Skin items: CItem, one drawn item of a skin window (calendar, list, clock, text, button, ...).
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxMenu;

class CItem
{
public:
    CItem(const wxString& id = wxEmptyString);
    virtual ~CItem();

    wxString Id;
    /// Rectangle in unscaled skin coordinates.
    wxRect Rect;

    /// The item's attribute by key, ignoring case: x1, y1, x2, y2, w, h and visible. Any other key
    /// (origin1, origin2 and the keys of the item kinds are not built yet) logs an error and gives "".
    virtual wxString Get(const wxString& key);
    /// Sets one of the attributes Get knows and marks the item for redrawing; any other key logs an error.
    virtual void Set(const wxString& key, const wxString& value);
    /// The item's own context menu for a point inside it, or null.
    virtual wxMenu* CreateContextMenu(wxPoint& point, wxString& title);

    bool NeedsRedraw() const { return m_NeedsRedraw; }
    bool IsVisible() const { return m_Visible; }

protected:
    bool m_NeedsRedraw = false;
    bool m_Visible = true;
};
