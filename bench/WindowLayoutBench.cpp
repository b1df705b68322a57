// Benchmarks of the skin window: layout and full draw of a 400 x 300 window of 60 items in 3 layers at
// 100% and 150% scale, and the redraw of one dirty layer (what the layer timer does every second for a
// clock). The items fill their rectangles with a half-transparent colour. Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "windows/shell/Item.h"
#include "windows/shell/WindowContainer.h"
#include "core/Config.h"
#include "core/Log.h"
#include "app/Sorvandine.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
/// Fills its rectangle with one colour at half alpha.
class FillItem : public CItem
{
public:
    FillItem(CWindowContainer* window, int index)
        : CItem(nullptr, window), m_Shade(static_cast<unsigned char>(index * 4))
    {
    }
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<FillItem>(*this); }
    wxRect Draw(wxImage& target, bool) override
    {
        const wxRect area = Rect.Intersect(wxRect(target.GetSize()));
        target.SetRGB(area, m_Shade, 128, static_cast<unsigned char>(255 - m_Shade));
        unsigned char* alpha = target.GetAlpha();
        for (int y = area.y; y < area.y + area.height; ++y)
            std::fill(alpha + y * target.GetWidth() + area.x, alpha + y * target.GetWidth() + area.x + area.width, 128);
        return area;
    }

private:
    unsigned char m_Shade;
};

/// A window of 60 items of 40 x 50 in a 10 x 6 grid; rows 0-1, 2-3 and 4-5 have their own update rates.
std::unique_ptr<CWindowContainer> MakeWindow()
{
    auto window = std::make_unique<CWindowContainer>(wxS("Bench"), wxS("Bench"), wxGetApp().GetSkinContext());
    const int rates[] = {0, 1000, 60000};
    for (int i = 0; i < 60; ++i)
    {
        auto* item = new FillItem(window.get(), i);
        const int column = i % 10, row = i / 10;
        item->Set(wxS("x1"), wxString::Format(wxS("%d"), column * 40));
        item->Set(wxS("y1"), wxString::Format(wxS("%d"), row * 50));
        item->Set(wxS("w"), wxS("40"));
        item->Set(wxS("h"), wxS("50"));
        item->SetUpdateRate(rates[row / 2]);
        window->AddItem(std::unique_ptr<CItem>(item));
    }
    return window;
}

/// Settings with the window scale for the scope.
struct ScaleSettings
{
    explicit ScaleSettings(int scale)
    {
        auto* config = new CConfig;
        config->WindowScale.Set(wxEmptyString, wxEmptyString, scale);
        wxGetApp().SetConfig(config);
    }
    ~ScaleSettings() { wxGetApp().SetConfig(nullptr); }
};

void BM_LayoutAndFullDraw(benchmark::State& state)
{
    ScaleSettings settings(static_cast<int>(state.range(0)));
    std::unique_ptr<CWindowContainer> window = MakeWindow();
    for (auto _ : state)
    {
        window->Layout();
        window->Draw(true);
    }
    state.counters["layers"] = static_cast<double>(window->GetLayers().size());
    state.counters["width"] = window->GetSize().x;
}
BENCHMARK(BM_LayoutAndFullDraw)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_RedrawOneLayer(benchmark::State& state)
{
    ScaleSettings settings(static_cast<int>(state.range(0)));
    std::unique_ptr<CWindowContainer> window = MakeWindow();
    window->Layout();
    window->Draw(true);
    for (auto _ : state)
    {
        window->GetLayers()[1]->dirty = true;
        window->Draw(false);
    }
}
BENCHMARK(BM_RedrawOneLayer)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return Bench::RunOnDisplay(argc, argv, new CSorvandine); }
