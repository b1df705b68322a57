// Composition root: the program's start. This file registers the application object with the toolkit,
// so it is linked only into executables that run the program (never compiled in a batch with others).
#include "app/ProgramEntry.h"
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

int RunProgram(int argc, char** argv)
{
    // A stop request that comes while the toolkit starts (connecting to the display can take seconds on
    // a busy machine) is remembered and honoured once start-up can act on it, instead of killing the
    // program where it stands.
    Platform::InstallTerminationHandler();
    if (!CSorvandine::CheckArguments(argc, argv)) return 255;
    return wxEntry(argc, argv);
}
