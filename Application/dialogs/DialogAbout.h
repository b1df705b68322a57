// Dialogs: CDialogAbout, the about box.
#pragma once

#include <wx/frame.h>

/// Window name by which the open about box is found.
#define DIALOG_NAME_ABOUT wxS("About")

/// The about box. Not built yet: an empty frame.
class CDialogAbout : public wxFrame
{
public:
    CDialogAbout();
};
