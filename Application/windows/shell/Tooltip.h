// Skin windows: CTooltip and CTooltipText, the tooltip areas items produce and the entries the tooltip
// window shows for them (also the tray icon's tip).
#pragma once

#include "skin/Appearance.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class CWindowBase;

/// One entry of a tooltip: a header, a text and the appearances that decorate it (owned).
class CTooltipText
{
public:
    wxString Header;
    wxString Text;
    std::vector<std::unique_ptr<CAppearance>> Appearances;
};

using CTooltipTextList = std::vector<std::unique_ptr<CTooltipText>>;

/// One tooltip area of an item, in layout coordinates, with its entries (owned).
class CTooltip
{
public:
    CTooltip() = default;
    CTooltip(const wxRect& area, CWindowBase* owner) : Area(area), Owner(owner) {}
    virtual ~CTooltip() = default;

    /// A point is inside when x <= px < x + width and y <= py < y + height.
    bool Contains(const wxPoint& point) const { return Area.Contains(point); }

    wxRect Area;
    /// The window the area belongs to (not owned); null for the tray tooltip.
    CWindowBase* Owner = nullptr;
    CTooltipTextList Lines;
};

using CTooltipList = std::vector<std::unique_ptr<CTooltip>>;
