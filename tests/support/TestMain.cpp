// Test support: the test programs' main. Starts the toolkit with the application object (without its
// start-up), so tests can use windows, wxGetApp() and the program's folders.
#include "core/Log.h"
#include "app/Sorvandine.h"
#include "dialogs/DialogComponent.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <iostream>
#include <thread>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
    if (listing) return RUN_ALL_TESTS();

    if (!std::getenv("DISPLAY"))
    {
        std::cerr << "The tests need an X display: run them through tools/test.sh (it starts Xvfb).\n";
        return 2;
    }
    // Under heavy load the X server can refuse a connection for a moment: open the display (GTK keeps it
    // for the toolkit) with a few tries before the toolkit starts.
    bool display = false;
    gtk_disable_setlocale(); // the toolkit sets the locale itself, as in the program
    for (int attempt = 0; attempt < 20 && !display; ++attempt)
    {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        display = gtk_init_check(&argc, &argv);
    }
    wxApp::SetInstance(new CSorvandine);
    if (!display || !wxEntryStart(argc, argv))
    {
        std::cerr << "The toolkit did not start.\n";
        return 2;
    }
    InstallToolkitLogRouting();
    SetLogFile(nullptr); // the test programs log into the captures of the tests only
    // The editors' layouts, as the program reads them at start-up (from the built program folder).
    CDialogComponent::LoadLayouts(wxS(SORVANDINE_PROGRAM_DIR "/resources"));
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
