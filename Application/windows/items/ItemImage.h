// Skin items: CItemImage, one frame of a picture element scaled into the item's rectangle, with an
// optional skin tooltip and native tooltip. Also the background, separator, progress bar and scroll
// parts other items are made of.
#pragma once

#include "windows/shell/Item.h"

#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CItemImage : public CItem
{
public:
    CItemImage(CSkin* skin, CWindowContainer* window);
    /// Copies every key; the picture size is measured again by Create.
    CItemImage(const CItemImage& other);

    std::unique_ptr<CItem> Clone() const override;
    /// Measures the frame's picture; with minsizefromimage an empty width or height takes its size.
    void Create() override;
    /// Adds one skin tooltip over the rectangle when a tooltip header or text is set.
    void CreateTooltips() override;
    /// Draws the picture by align, scaling and margins; NONE when maxsizefromimage is on and the
    /// rectangle holds the whole picture. Returns what was drawn (empty without a picture).
    wxRect Draw(wxImage& target, bool full) override;
    /// Registers the native tooltip text (when set) over the rectangle moved by (dx, dy).
    void RegisterToolTip(int dx, int dy) override;
    /// Keys: align, scaling, margins, element, tooltip, tooltipHeader, tooltipText, frame,
    /// minsizefromimage, maxsizefromimage; others go to CItem. Each marks the layer dirty.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;
    /// The picture of the frame of the element (owned by the element), or null (logged at info level
    /// when the element is missing or not a picture).
    virtual const wxImage* GetImage();

    const wxSize& GetImageSize() const { return m_ImageSize; }

protected:
    int m_Align;
    int m_Scaling;
    wxArrayInt m_Margins;
    wxString m_Element;
    wxString m_Tooltip;
    wxString m_TooltipHeader;
    wxString m_TooltipText;
    int m_Frame = 0;
    bool m_MinSizeFromImage = true;
    bool m_MaxSizeFromImage = false;
    wxSize m_ImageSize{0, 0};
};
