// Skin windows: the tooltip window.
#include "windows/WindowTooltip.h"
#include "core/Log.h"

CTooltip::CTooltip() = default;
CTooltip::~CTooltip() = default;

CWindowTooltip::CWindowTooltip() : CWindowBase(wxS("Tooltip"), wxEmptyString) {}
CWindowTooltip::~CWindowTooltip() = default;

void CWindowTooltip::Disable()
{
    CWindowBase::Hide(true);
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
