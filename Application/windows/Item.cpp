// Skin items: the attributes every item has.
#include "windows/Item.h"
#include "core/Log.h"

// Gives skin code access to an item's rectangle and visibility as text, by key. The right and
// bottom edges are exclusive outside but inclusive in wxRect, so Get adds 1 and Set takes it off
// again.
CItem::CItem(const wxString& id) : Id(id) {}
CItem::~CItem() = default;

wxString CItem::Get(const wxString& key)
{
    const wxString k = key.Lower();
    if (k == wxS("x1")) return wxString::Format(wxS("%d"), Rect.GetLeft());
    if (k == wxS("y1")) return wxString::Format(wxS("%d"), Rect.GetTop());
    if (k == wxS("x2")) return wxString::Format(wxS("%d"), Rect.GetRight() + 1);
    if (k == wxS("y2")) return wxString::Format(wxS("%d"), Rect.GetBottom() + 1);
    if (k == wxS("w")) return wxString::Format(wxS("%d"), Rect.GetWidth());
    if (k == wxS("h")) return wxString::Format(wxS("%d"), Rect.GetHeight());
    if (k == wxS("visible")) return m_Visible ? wxS("1") : wxS("0");
    LogError(wxS("Unknown field (%s) for item (%s)."), key, Id);
    return wxEmptyString;
}

void CItem::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    // Text without a leading number counts as 0, so setting visible to "true" hides the item.
    long number = 0;
    value.ToLong(&number);
    const int n = static_cast<int>(number);
    // Moving the left edge keeps the width, while x2 changes it: x1=10 then x2=50 gives width 40,
    // and x1=20 after that moves x2 to 60.
    if (k == wxS("x1"))
        Rect.SetLeft(n);
    else if (k == wxS("y1"))
        Rect.SetTop(n);
    else if (k == wxS("x2"))
        Rect.SetRight(n - 1);
    else if (k == wxS("y2"))
        Rect.SetBottom(n - 1);
    else if (k == wxS("w"))
        Rect.SetWidth(n);
    else if (k == wxS("h"))
        Rect.SetHeight(n);
    else if (k == wxS("visible"))
        m_Visible = n != 0;
    else
    {
        LogError(wxS("Unknown field (%s) for item (%s)."), key, Id);
        return;
    }
    m_NeedsRedraw = true;
}

wxMenu* CItem::CreateContextMenu(wxPoint&, wxString&) { return nullptr; }
