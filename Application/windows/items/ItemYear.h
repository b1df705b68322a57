// Skin items: CItemYear, the year of the month a window shows, as text.
#pragma once

#include "windows/shell/Item.h"
#include "skin/Appearance.h"

class CItemYear : public CItem
{
public:
    CItemYear(CSkin* skin, CWindowContainer* window);

    std::unique_ptr<CItem> Clone() const override { return std::make_unique<CItemYear>(*this); }
    /// The base's Create; a missing w or h becomes the part of a bitmap font's "XXXX" that lies right of
    /// and below the item's corner (the text is placed around that point).
    void Create() override;
    wxRect Draw(wxImage& target, bool full) override;

    /// "element", "color", "align", "effect", "effectcolor", "showmonth"; others as the base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    CAppearance& GetAppearance() { return m_Appearance; }

private:
    CAppearance m_Appearance;
    int m_ShowMonth = 0;
    bool m_ShowMonthAbsolute = false;
};
