// Benchmarks of the native skin window: handing a composed 400 x 300 picture to the window (premultiply,
// upload, draw) and one fade step, which only changes the window alpha. Run by hand on an X display (a
// compositor running or not); the "Synced" variants also wait until the X server has done the work.
#include "DisplayBenchMain.h"
#include "windows/shell/WindowImplWin32.h"
#include "core/Log.h"
#include "app/Sorvandine.h"

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <iostream>

namespace
{
/// A composed window picture: varied colours and every alpha value.
wxImage Picture()
{
    wxImage image(400, 300);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0; i < 400 * 300; ++i)
    {
        rgb[i * 3] = static_cast<unsigned char>(i * 7);
        rgb[i * 3 + 1] = static_cast<unsigned char>(i * 13);
        rgb[i * 3 + 2] = static_cast<unsigned char>(i * 31);
        alpha[i] = static_cast<unsigned char>(i * 17);
    }
    return image;
}

/// A shown window with the picture, as a skin window in the "Native" mode has it.
struct ShownWindow
{
    wxEvtHandler owner;
    CWindowImplWin32 window{&owner};
    ShownWindow()
    {
        window.Create();
        window.SetSize(wxSize(400, 300));
        window.Move(wxPoint(100, 100));
        window.SetBitmap(Picture());
        window.SetAlpha(true, 255);
        window.Show(true);
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending()) gtk_main_iteration();
    }
};

void HandOver(benchmark::State& state, bool sync)
{
    ShownWindow shown;
    const wxImage picture = Picture();
    for (auto _ : state)
    {
        shown.window.SetBitmap(picture);
        shown.window.SetAlpha(true, 255);
        if (sync) gdk_display_sync(gdk_display_get_default());
    }
    gdk_display_sync(gdk_display_get_default());
}

void BM_PictureToWindow(benchmark::State& state) { HandOver(state, false); }
BENCHMARK(BM_PictureToWindow)->Unit(benchmark::kMicrosecond);

void BM_PictureToWindowSynced(benchmark::State& state) { HandOver(state, true); }
BENCHMARK(BM_PictureToWindowSynced)->Unit(benchmark::kMicrosecond);

void Fade(benchmark::State& state, bool sync)
{
    ShownWindow shown;
    int alpha = 0;
    for (auto _ : state)
    {
        alpha = (alpha + 7) % 256;
        shown.window.SetAlpha(true, alpha);
        if (sync) gdk_display_sync(gdk_display_get_default());
    }
    gdk_display_sync(gdk_display_get_default());
}

void BM_FadeStep(benchmark::State& state) { Fade(state, false); }
BENCHMARK(BM_FadeStep)->Unit(benchmark::kMicrosecond);

void BM_FadeStepSynced(benchmark::State& state) { Fade(state, true); }
BENCHMARK(BM_FadeStepSynced)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) { return Bench::RunOnDisplay(argc, argv, new CSorvandine); }
