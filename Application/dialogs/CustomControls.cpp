// Dialogs: custom controls, registered as run-time classes so the layouts can name them. The
// registrations stay together in this file, which the program always links (start-up calls
// RegisterDialogControls): a layout names a class, it never references its code, and a registration
// alone in a file of the static library nobody references would be left out of the program.
#include "dialogs/CustomControls.h"
#include "core/Log.h"
#include "dialogs/HotkeyControlXmlHandler.h"

#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(CBitmapPanel, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(CHoverButton, wxControl);
wxIMPLEMENT_DYNAMIC_CLASS(CHyperLink, wxControl);

void RegisterDialogControls() { wxXmlResource::Get()->AddHandler(new CHotkeyControlXmlHandler); }
