// Dialogs: keeping a shown dialog where the program placed it.
#include "dialogs/DialogPlacement.h"

#include <wx/time.h>
#include <wx/toplevel.h>

#include <memory>

namespace
{
/// How long after showing a move still counts as the window manager's placement. The manager places a
/// window as it maps it; a slow machine may take a while to get there.
constexpr long PLACEMENT_WINDOW_MS = 3000;

/// What a window waits for between its showing and the window manager's first move.
struct PendingPlacement
{
    wxPoint place = wxDefaultPosition; ///< where the program put the window; default: nothing pending
    wxLongLong shownAt = 0;
};
} // namespace

void CDialogPlacement::KeepOnShow(wxTopLevelWindow* window)
{
    if (!window) return;
    auto pending = std::make_shared<PendingPlacement>();
    window->Bind(wxEVT_SHOW,
                 [window, pending](wxShowEvent& event)
                 {
                     event.Skip();
                     pending->place = event.IsShown() ? window->GetPosition() : wxDefaultPosition;
                     pending->shownAt = wxGetLocalTimeMillis();
                 });
    window->Bind(wxEVT_MOVE,
                 [window, pending](wxMoveEvent& event)
                 {
                     event.Skip();
                     if (pending->place == wxDefaultPosition || !window->IsShown()) return;
                     const wxPoint place = pending->place;
                     pending->place = wxDefaultPosition;
                     if (wxGetLocalTimeMillis() - pending->shownAt > PLACEMENT_WINDOW_MS) return;
                     if (window->GetPosition() != place) window->CallAfter([window, place] { window->Move(place); });
                 });
}
