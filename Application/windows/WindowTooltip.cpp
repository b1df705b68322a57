// Skin windows: the tooltip window.
#include "windows/WindowTooltip.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"

#include <libical/ical.h>

#include <algorithm>
#include <vector>

namespace
{
// Tracks each living tooltip window in a list that constructors extend and the destructor shrinks,
// so the static calls can close and block them together. Each window keeps its own disable count,
// and opening is refused while that is negative.
std::vector<CWindowTooltip*> g_tooltips; // alive now; GUI thread only
} // namespace

CWindowTooltip::CWindowTooltip() : CWindowContainer(wxS("Tooltip"), wxEmptyString) { g_tooltips.push_back(this); }

CWindowTooltip::CWindowTooltip(CSkin* skin) : CWindowContainer(wxS("Tooltip"), skin) { g_tooltips.push_back(this); }

CWindowTooltip::~CWindowTooltip() { g_tooltips.erase(std::find(g_tooltips.begin(), g_tooltips.end(), this)); }

void CWindowTooltip::DisableAll()
{
    for (CWindowTooltip* tip : g_tooltips) tip->Disable();
}

void CWindowTooltip::EnableAll()
{
    // A window created after DisableAll starts at 0 and stays there, because Enable(false) never
    // counts above 0.
    for (CWindowTooltip* tip : g_tooltips) tip->Enable(false);
}

void CWindowTooltip::Disable()
{
    Hide(true);
    // Disables nest: two bring the count to -2, and two Enable(false) calls are needed to reach 0
    // again.
    --m_DisableCount;
}

void CWindowTooltip::Enable(bool reset)
{
    if (reset)
        m_DisableCount = 0;
    else if (m_DisableCount < 0)
        ++m_DisableCount;
}

CTooltip* CWindowTooltip::CreateTooltip(const wxArrayPtrVoid& entries)
{
    auto* tip = new CTooltip;
    for (size_t i = 0; i < entries.GetCount(); ++i)
    {
        const auto* entry = static_cast<const ComponentEntry*>(entries[i]);
        // Entries without a component add no line, so line numbers can differ from entry indexes;
        // a component without a summary still adds an empty line.
        if (!entry || !entry->component) continue;
        auto line = std::make_unique<CTooltipText>();
        const char* summary = icalcomponent_get_summary(entry->component);
        line->Text = summary ? CUtil::FromUTF8(summary) : wxString();
        tip->Lines.push_back(std::move(line));
    }
    return tip;
}

// Passing null drops the pending tip, after which OpenAt does nothing.
void CWindowTooltip::SetTrayTooltip(CTooltip* tip) { m_TrayTip.reset(tip); }

void CWindowTooltip::OpenAt(int x, int y, int)
{
    SORVANDINE_NOT_BUILT_YET();
    if (!IsEnabled() || !m_TrayTip) return;
    Move(x, y, false);
}
