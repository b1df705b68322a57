// Skin windows: the common window behaviour.
#include "windows/WindowBase.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/MenuSource.h"

wxDEFINE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

CWindowBase::CWindowBase(const wxString& id, const wxString& skinName)
    : Id(id), m_Impl(new CWindowImplWin32(id, wxDefaultPosition, wxSize(1, 1))), m_SkinName(skinName), m_Size(1, 1)
{
}

CWindowBase::~CWindowBase() = default;

wxSize CWindowBase::ScaleSize(int width, int height, const CWindowBase* window, bool inverse)
{
    return window ? CUtil::ScaleSize(width, height, window->GetSkinName(), window->Id, inverse)
                  : CUtil::ScaleSize(width, height, wxEmptyString, wxEmptyString, inverse);
}

void CWindowBase::Redraw(bool full, bool)
{
    SORVANDINE_NOT_BUILT_YET();
    m_Impl->Refresh(full, nullptr);
}

void CWindowBase::Move(int x, int y, bool useActual)
{
    if (!useActual) m_Position = wxPoint(x, y);
    m_Impl->Move(x, y);
}

void CWindowBase::Show()
{
    m_State = WINDOW_STATE_SHOWN;
    m_Impl->Show(true);
}

void CWindowBase::Hide(bool)
{
    m_State = WINDOW_STATE_HIDDEN;
    m_Impl->Show(false);
}

namespace
{
CMenuSource* g_menuSource = nullptr;
} // namespace

CMenuSource* CMenuSource::Get() { return g_menuSource; }

CMenuSource* CMenuSource::Set(CMenuSource* source)
{
    CMenuSource* previous = g_menuSource;
    g_menuSource = source;
    return previous;
}
