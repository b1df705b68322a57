// Dialogs: a dialog the program placed stays there when a window manager maps it.
#include "dialogs/DialogPlacement.h"
#include "support/PrivateDisplay.h"
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace
{
/// Lets the window manager map and place the windows shown, for a while.
void SettleFor(int milliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (wxGetLocalTimeMillis() < end)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
}
} // namespace

// openbox puts a dialog without a parent into a free spot of its own choice as it maps it (the
// top-left corner of an empty screen); the program's place wins, and a later move stays.
TEST(DialogPlacement, AParentlessDialogStaysWhereTheProgramPutItAndALaterMoveStays)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "DialogPlacementOnDisplay.DISABLED_Kept");
}

TEST(DialogPlacementOnDisplay, DISABLED_Kept)
{
    wxDialog dialog(nullptr, wxID_ANY, wxS("Placed"), wxDefaultPosition, wxSize(320, 200),
                    wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT);
    dialog.Move(400, 300);
    CDialogPlacement::KeepOnShow(&dialog);
    dialog.Show();
    SettleFor(2000);
    EXPECT_EQ(dialog.GetPosition(), wxPoint(400, 300));

    // Past the window manager's placement a move is the user's (or the program's) own.
    SettleFor(1500);
    dialog.Move(120, 90);
    SettleFor(1000);
    EXPECT_EQ(dialog.GetPosition(), wxPoint(120, 90));
    dialog.Hide();
}
