// Dialogs: the about box.
#include "dialogs/DialogAbout.h"
#include "core/Log.h"

CDialogAbout::CDialogAbout()
    : wxFrame(nullptr, wxID_ANY, DIALOG_NAME_ABOUT, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              DIALOG_NAME_ABOUT)
{
    SORVANDINE_NOT_BUILT_YET();
}
