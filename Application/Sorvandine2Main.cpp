// Sorvandine2: the program's entry point; everything else lives in the application library.
#include "app/Sorvandine.h"

#include <wx/app.h>

namespace
{
wxAppConsole* CreateApplication()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Sorvandine2");
    return new CSorvandine;
}
wxAppInitializer g_applicationFactory(CreateApplication);
} // namespace

int main(int argc, char** argv) { return wxEntry(argc, argv); }
