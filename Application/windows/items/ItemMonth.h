// Skin items: CItemMonth, the name or picture of the month a window shows; the mouse wheel over it moves
// the month the whole application shows.
#pragma once

#include "windows/shell/Item.h"
#include "skin/Appearance.h"

class CItemMonth : public CItem
{
public:
    CItemMonth(CSkin* skin, CWindowContainer* window);

    std::unique_ptr<CItem> Clone() const override { return std::make_unique<CItemMonth>(*this); }
    /// Bitmap font or system font: the month's name; picture: frame 1-12 of the month, else frame 0.
    wxRect Draw(wxImage& target, bool full) override;
    /// Moves the displayed month by the window's CalendarWheelScroll months; every window is redrawn.
    EventResult OnMouseWheel(wxMouseEvent& event) override;

    /// "element", "color", "align", "effect", "effectcolor", "abbreviate", "showmonth"; others as the base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    CAppearance& GetAppearance() { return m_Appearance; }
    /// The first day of the month the item shows now.
    wxDateTime GetShownMonth() const;

    /// The "showmonth" key of the month and year items: absolute for a number other than 0 written
    /// without a sign, else an offset from the displayed month.
    static void ParseShowMonth(const wxString& value, int& showMonth, bool& absolute);
    static wxString ShowMonthToString(int showMonth, bool absolute);
    /// The month the application shows: the host's of the context, else the current one.
    static wxDateTime GetDisplayedMonth(const CSkinContext& context);

private:
    CAppearance m_Appearance;
    int m_ShowMonth = 0;
    bool m_ShowMonthAbsolute = false;
    bool m_Abbreviate = false;
};
