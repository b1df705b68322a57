// Benchmarks: the main function of the benchmarks that draw on an X display (the toolkit started
// around the benchmark runner, the program's log silenced).
#pragma once

#include "core/Log.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <iostream>

namespace Bench
{
/// Runs the registered benchmarks with the toolkit started on the display and app as the application
/// object; 2 without a display.
inline int RunOnDisplay(int argc, char** argv, wxApp* app, const char* needs = "")
{
    if (!std::getenv("DISPLAY"))
    {
        std::cerr << "This benchmark needs an X display" << needs << ".\n";
        delete app;
        return 2;
    }
    gtk_disable_setlocale();
    if (!gtk_init_check(&argc, &argv)) return 2;
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) return 2;
    SetLogFile(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
} // namespace Bench
