// Skin windows: the common window behaviour.
#include "windows/WindowBase.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/MenuSource.h"

// Wraps one native window per skin window and mirrors its position and visibility in fields, so
// getters answer without asking the toolkit. Moves and visibility changes go through the native
// window. The bottom part holds the process-wide menu source.
wxDEFINE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

CWindowBase::CWindowBase(const wxString& id, const wxString& skinName)
    : Id(id), m_Impl(new CWindowImplWin32(this)), m_SkinName(skinName), m_Size(1, 1)
{
    m_Impl->Create();
}

CWindowBase::~CWindowBase()
{
    // The native window goes first: no event of it reaches a half-destroyed window.
    m_Impl.reset();
}

wxSize CWindowBase::ScaleSize(int width, int height, const CWindowBase* window, bool inverse)
{
    return window ? CUtil::ScaleSize(width, height, window->GetSkinName(), window->Id, inverse)
                  : CUtil::ScaleSize(width, height, wxEmptyString, wxEmptyString, inverse);
}

void CWindowBase::Redraw(bool full, bool)
{
    SORVANDINE_NOT_BUILT_YET();
    m_Impl->Refresh(full);
}

void CWindowBase::Move(int x, int y, bool useActual)
{
    // Move(10, 20, false) stores (10, 20) even when the native window lands at (0, 20); with
    // useActual true, (0, 20) is stored.
    if (!useActual) m_Position = wxPoint(x, y);
    const wxPoint actual = m_Impl->Move(wxPoint(x, y));
    if (useActual) m_Position = actual;
}

void CWindowBase::Show()
{
    // Set before the native call, so a handler run during it already reads the new state.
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
    // The caller gets the old pointer back and can restore it later; nothing is deleted here.
    CMenuSource* previous = g_menuSource;
    g_menuSource = source;
    return previous;
}
