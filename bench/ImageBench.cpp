// Benchmarks of the image operations that run for every pixel of every skin window redraw: blending
// at equal size, scaling (nearest and bicubic, and the rescaling of a whole window picture), rotating (clock hands), colour adjustment and opacity.
#include "core/Util.h"

#include <benchmark/benchmark.h>
#include <wx/image.h>

#include <cstdlib>

namespace
{
/// A window-sized image with varied colours and every alpha value, so every blending case occurs.
wxImage Pattern(int width, int height)
{
    wxImage image = CUtil::CreateImage(width, height, 0);
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0; i < width * height; ++i)
    {
        rgb[i * 3] = static_cast<unsigned char>(i * 7);
        rgb[i * 3 + 1] = static_cast<unsigned char>(i * 13);
        rgb[i * 3 + 2] = static_cast<unsigned char>(i * 31);
        alpha[i] = static_cast<unsigned char>(i * 17);
    }
    return image;
}

void SetPixels(benchmark::State& state, long pixelsPerIteration)
{
    state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
}

void DrawEqualSize(benchmark::State& state)
{
    const wxImage source = Pattern(400, 300);
    wxImage dest = CUtil::CreateImage(400, 300, 200);
    for (auto _ : state)
    {
        CUtil::DrawImage(source, wxRect(0, 0, 400, 300), dest, wxRect(0, 0, 400, 300), 1);
        benchmark::DoNotOptimize(dest.GetData());
    }
    SetPixels(state, 400 * 300);
}
BENCHMARK(DrawEqualSize);

void DrawEqualSizeClipped(benchmark::State& state)
{
    const wxImage source = Pattern(400, 300);
    wxImage dest = CUtil::CreateImage(400, 300, 200);
    for (auto _ : state)
    {
        CUtil::DrawImage(source, wxRect(0, 0, 400, 300), dest, wxRect(-10, -10, 400, 300), 1);
        benchmark::DoNotOptimize(dest.GetData());
    }
    SetPixels(state, 390 * 290);
}
BENCHMARK(DrawEqualSizeClipped);

/// Scales a 200 x 150 image to 300 x 225 (a window scale of 150 %) with the given quality.
void DrawScaled(benchmark::State& state)
{
    const wxImage source = Pattern(200, 150);
    wxImage dest = CUtil::CreateImage(300, 225, 200);
    const int quality = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CUtil::DrawImage(source, wxRect(0, 0, 200, 150), dest, wxRect(0, 0, 300, 225), quality);
        benchmark::DoNotOptimize(dest.GetData());
    }
    SetPixels(state, 300 * 225);
}
BENCHMARK(DrawScaled)->ArgName("quality")->Arg(0)->Arg(1);

/// Rescales a whole 400 x 300 window picture to 600 x 450, replacing the destination (a window at 150 %).
void ScaleWindowPicture(benchmark::State& state)
{
    const wxImage source = Pattern(400, 300);
    wxImage dest = CUtil::CreateImage(600, 450, 0);
    for (auto _ : state)
    {
        CUtil::ScaleImage(source, wxRect(0, 0, 400, 300), dest, wxRect(0, 0, 600, 450));
        benchmark::DoNotOptimize(dest.GetData());
    }
    SetPixels(state, 600 * 450);
}
BENCHMARK(ScaleWindowPicture)->Unit(benchmark::kMillisecond);

/// A clock hand of 10 x 80 rotated about its foot onto a 200 x 200 face.
void Rotate(benchmark::State& state)
{
    const wxImage hand = Pattern(10, 80);
    wxImage face = CUtil::CreateImage(200, 200, 255);
    const int quality = static_cast<int>(state.range(0));
    double angle = 0;
    long covered = 0;
    for (auto _ : state)
    {
        const wxRect area = CUtil::RotateImage(angle, hand, wxPoint(5, 75), face, wxPoint(100, 100), quality);
        covered += static_cast<long>(area.width) * area.height;
        angle += 0.1;
    }
    state.SetItemsProcessed(covered);
}
BENCHMARK(Rotate)->ArgName("quality")->Arg(0)->Arg(1);

void AdjustImage(benchmark::State& state)
{
    wxImage image = Pattern(256, 256);
    for (auto _ : state)
    {
        CUtil::AdjustImage(image, {0.1, 0.2, -0.1, 0.05, 0.1});
        benchmark::DoNotOptimize(image.GetData());
    }
    SetPixels(state, 256 * 256);
}
BENCHMARK(AdjustImage);

void MultiplyAlpha(benchmark::State& state)
{
    wxImage image = Pattern(400, 300);
    for (auto _ : state)
    {
        CUtil::MultiplyAlpha(0.999, image);
        benchmark::DoNotOptimize(image.GetAlpha());
    }
    SetPixels(state, 400 * 300);
}
BENCHMARK(MultiplyAlpha);
} // namespace

BENCHMARK_MAIN();
