// Test support: the test programs' main. Starts the toolkit with the application object (without its
// start-up), so tests can use windows, wxGetApp() and the program's folders.
#include "core/Log.h"
#include "core/Sorvandine.h"

#include <gtest/gtest.h>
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
    // Under heavy load the display connection can fail once; try again before giving up.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt)
    {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        wxApp::SetInstance(new CSorvandine);
        started = wxEntryStart(argc, argv);
        if (!started) std::cerr << "The toolkit did not start (attempt " << attempt + 1 << ").\n";
    }
    if (!started) return 2;
    InstallToolkitLogRouting();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
