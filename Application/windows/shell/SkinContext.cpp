// Skin windows: the services object of a window set.
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowHost.h"
#include "platform/DisplayInfo.h"

#include <wx/window.h>

// Services that are absent get a fallback: displays revert to the toolkit's, so Displays() can
// dereference its pointer unchecked, while the store and script state come back null without a
// host.
CSkinContext::CSkinContext() : m_Displays(&CDisplayInfo::Toolkit()) {}

void CSkinContext::SetDisplays(const CDisplayInfo* displays)
{
    m_Displays = displays ? displays : &CDisplayInfo::Toolkit();
}

bool CSkinContext::PostCommand(const wxCommandEvent& event) const
{
    if (!m_CommandTarget) return false;
    // The queued copy carries the same client data pointer, so that data must outlive this call.
    m_CommandTarget->GetEventHandler()->AddPendingEvent(event);
    return true;
}

CComponentStore* CSkinContext::Store() const { return m_Host ? m_Host->GetComponentStore() : nullptr; }

lua_State* CSkinContext::LuaState() const { return m_Host ? m_Host->GetLuaState() : nullptr; }

const CSkinContext& CSkinContext::Alone()
{
    static const CSkinContext alone;
    return alone;
}
