// Skin items: CItemListTooltip, the tooltip window's list of the current tip's lines.
#include "windows/lists/ItemListTooltip.h"

#include "windows/shell/Tooltip.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowTooltip.h"

#include <wx/intl.h>

namespace
{
/// The program's name, shown over the tray tip of a day without items; a name, so never translated.
const wxChar* const PROGRAM_NAME = wxS("Sorvandine");

/// Pointers to the layers a tip's line carries (the line keeps them).
CAppearanceArray LineLayers(const CTooltipText& line)
{
    CAppearanceArray layers;
    for (const auto& layer : line.Appearances) layers.push_back(layer.get());
    return layers;
}

/// The tip the tooltip window opens or shows now: the list's own window when it is the tooltip window,
/// else the application's tooltip window; null for none.
const CTooltip* CurrentTip(CWindowContainer* window)
{
    const CWindowTooltip* tooltip = dynamic_cast<CWindowTooltip*>(window);
    if (!tooltip && window)
        if (CWindowHost* host = window->Context().Host()) tooltip = host->GetTooltipWindow();
    return tooltip ? tooltip->GetCurrentTip() : nullptr;
}
} // namespace

CItemListTooltip::CItemListTooltip(CSkin* skin, CWindowContainer* window) : CItemList(skin, window, TEMPLATE_COUNT) {}

std::unique_ptr<CItem> CItemListTooltip::Clone() const { return std::make_unique<CItemListTooltip>(*this); }

void CItemListTooltip::Create()
{
    ClearRows();
    m_RowComponents.clear();
    if (const CTooltip* tip = CurrentTip(m_Window))
    {
        if (tip->Lines.empty())
            AddEmptyTipRows();
        else if (tip->Owner)
            AddTipRows(*tip);
        else
            AddTrayRows(*tip);
    }
    // The rows stand for no store entries: RowComponents stays empty.
    CItemList::Create();
}

void CItemListTooltip::AddEmptyTipRows()
{
    if (std::unique_ptr<CItemGroupItem> header = CreateRow(TEMPLATE_HEADER, wxEmptyString))
    {
        header->SetAppearances(CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_HEADER), {}, -1));
        header->SetMultiline(false);
        header->SetText(PROGRAM_NAME);
        AddRow(std::move(header));
    }
    if (std::unique_ptr<CItemGroupItem> item = CreateRow(TEMPLATE_ITEM, wxEmptyString))
    {
        item->SetAppearances(CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_ITEM), {}, -1));
        item->SetMultiline(false);
        item->SetText(_("No events today."));
        AddRow(std::move(item));
    }
}

void CItemListTooltip::AddTipRows(const CTooltip& tip)
{
    bool first = true;
    for (const auto& line : tip.Lines)
    {
        if (!first)
            if (std::unique_ptr<CItemGroupItem> separator = CreateSeparatorRow()) AddRow(std::move(separator));
        first = false;

        // The line's layers (its item's categories) join the header template's.
        std::unique_ptr<CItemGroupItem> header = CreateRow(TEMPLATE_HEADER, wxEmptyString);
        const CItemGroupItem* headerRow = header.get(); // the list's from AddRow on
        if (header)
        {
            header->SetAppearances(
                CAppearanceList::Merge(LineLayers(*line), m_Appearances.GetVisible(TEMPLATE_HEADER), -1));
            header->SetMultiline(true);
            header->SetText(line->Header);
            AddRow(std::move(header));
        }
        std::unique_ptr<CItemGroupItem> item = CreateRow(TEMPLATE_ITEM, wxEmptyString);
        if (item)
        {
            item->SetAppearances(CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_ITEM), {}, -1));
            item->SetMultiline(true);
            item->SetText(line->Text);
            // A line's colour (its category's, say) also colours its text.
            CAppearance* headerText = headerRow ? headerRow->GetTextLayer() : nullptr;
            CAppearance* itemText = item->GetTextLayer();
            if (headerText && itemText) itemText->color = headerText->color;
            AddRow(std::move(item));
        }
    }
}

void CItemListTooltip::AddTrayRows(const CTooltip& tip)
{
    bool headed = false;
    for (const auto& line : tip.Lines)
    {
        // Made once; a skin without a header template is asked again before every line.
        if (!headed)
            if (std::unique_ptr<CItemGroupItem> header = CreateRow(TEMPLATE_HEADER, wxEmptyString))
            {
                header->SetAppearances(CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_HEADER), {}, -1));
                header->SetMultiline(false);
                header->SetText(_("Today's events:"));
                AddRow(std::move(header));
                headed = true;
            }
        if (std::unique_ptr<CItemGroupItem> item = CreateRow(TEMPLATE_ITEM, wxEmptyString))
        {
            item->SetAppearances(
                CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_ITEM), LineLayers(*line), -1));
            item->SetMultiline(false);
            item->SetText(line->Header);
            AddRow(std::move(item));
        }
    }
}

void CItemListTooltip::CreateTooltips() {}

void CItemListTooltip::Set(const wxString& key, const wxString& value)
{
    if (!SetPartKey(key, value, {{wxS("header."), TEMPLATE_HEADER}, {wxS("item."), TEMPLATE_ITEM}}))
        CItemList::Set(key, value);
}

wxString CItemListTooltip::Get(const wxString& key)
{
    wxString value;
    if (GetPartKey(key, {{wxS("header."), TEMPLATE_HEADER}, {wxS("item."), TEMPLATE_ITEM}}, value)) return value;
    return CItemList::Get(key);
}
