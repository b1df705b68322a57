// Sorvandine2: the program's entry point; everything else lives in the application library.
#include "app/Sorvandine.h"
#include "platform/Process.h"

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

int main(int argc, char** argv)
{
    // A stop request that comes while the toolkit starts (connecting to the display can take seconds on
    // a busy machine) is remembered and honoured once start-up can act on it, instead of killing the
    // program where it stands.
    Platform::InstallTerminationHandler();
    if (!CSorvandine::CheckArguments(argc, argv)) return 255;
    return wxEntry(argc, argv);
}
