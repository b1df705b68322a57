// Test support: the test programs' main. Starts the toolkit with the application object (without its
// start-up), so tests can use windows, wxGetApp() and the program's folders.
#include "core/Log.h"
#include "core/Sorvandine.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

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
    wxApp::SetInstance(new CSorvandine);
    if (!wxEntryStart(argc, argv))
    {
        std::cerr << "The toolkit did not start.\n";
        return 2;
    }
    InstallToolkitLogRouting();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
