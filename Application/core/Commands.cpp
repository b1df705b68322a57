// Application core: the target of the program's command events, guarded for posting threads.
#include "core/Commands.h"

#include <mutex>

wxDEFINE_EVENT(wxEVT_CONTROL_COMMAND, wxCommandEvent);

namespace
{
std::mutex g_targetLock;
wxWindow* g_target = nullptr; // guarded: plug-in threads post while the GUI thread detaches
} // namespace

bool CCommandTarget::Post(const wxCommandEvent& event)
{
    std::lock_guard<std::mutex> guard(g_targetLock);
    if (!g_target) return false;
    g_target->GetEventHandler()->AddPendingEvent(event);
    return true;
}

wxWindow* CCommandTarget::Set(wxWindow* window)
{
    std::lock_guard<std::mutex> guard(g_targetLock);
    wxWindow* previous = g_target;
    g_target = window;
    return previous;
}

wxWindow* CCommandTarget::Get()
{
    std::lock_guard<std::mutex> guard(g_targetLock);
    return g_target;
}
