// Skin windows: the tooltip window.
#include "windows/WindowTooltip.h"
#include "core/Log.h"

#include <algorithm>
#include <vector>

namespace
{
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
    for (CWindowTooltip* tip : g_tooltips) tip->Enable(false);
}

void CWindowTooltip::Disable()
{
    Hide(true);
    --m_DisableCount;
}

void CWindowTooltip::Enable(bool reset)
{
    if (reset)
        m_DisableCount = 0;
    else if (m_DisableCount < 0)
        ++m_DisableCount;
}

void CWindowTooltip::SetTrayTooltip(CTooltip* tip) { m_TrayTip.reset(tip); }

void CWindowTooltip::OpenAt(int x, int y, int)
{
    SORVANDINE_NOT_BUILT_YET();
    if (!IsEnabled() || !m_TrayTip) return;
    Move(x, y, false);
}
