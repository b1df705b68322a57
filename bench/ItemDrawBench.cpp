// Benchmarks of the items' drawing helpers that run on every redraw of a text or framed item: the layout
// of a paragraph of twenty lines, drawing its runs, one line of text with a border, and nine-part frames.
#include "DisplayBenchMain.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "windows/shell/Item.h"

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
std::unique_ptr<CElementFont> Font()
{
    // Each benchmark calls this once before its timed loop, so making the font is not part of any
    // result.
    auto font = std::make_unique<CElementFont>(wxS("bench"));
    font->SetFaceName(wxS("DejaVu Sans"));
    font->SetSize(9);
    return font;
}

/// A paragraph that wraps into 20 lines at 290 pixels, with a web address and an e-mail address.
wxString Paragraph()
{
    // 12 sentences of 67 characters and a tail of 69 make 873 characters, about 44 to a line over
    // 20 lines.
    wxString text;
    for (int i = 0; i < 12; ++i) text += wxS("Team meeting about the quarterly plan, room 4 on the second floor. ");
    return text + wxS("Notes at http://example.com/plan and questions to office@example.com.");
}

int CountLines(const CTextRun* runs)
{
    // One line can consist of several runs, so only runs flagged endOfLine are counted, not the
    // runs themselves. A null list gives 0.
    int lines = 0;
    for (const CTextRun* run = runs; run; run = run->Next()) lines += run->endOfLine;
    return lines;
}

void LayoutParagraph(benchmark::State& state)
{
    auto font = Font();
    const wxString text = Paragraph();
    int lines = 0;
    for (auto _ : state)
    {
        // Both are new in every pass, so each layout starts from nothing; freeing the runs is part
        // of the measured time.
        std::unique_ptr<CTextRun> runs;
        CTextLinks links;
        benchmark::DoNotOptimize(CItem::LayoutText(text, 0, font.get(), 290, 0, 0, runs, links));
        // Counted inside the loop because the runs are gone when the pass ends. The walk is timed
        // too.
        lines = CountLines(runs.get());
    }
    state.counters["lines"] = lines;
}
BENCHMARK(LayoutParagraph)->Unit(benchmark::kMillisecond);

void MeasureLine(benchmark::State& state)
{
    auto font = Font();
    const wxString line = wxS("Team meeting about the quarterly plan, room 4");
    for (auto _ : state) benchmark::DoNotOptimize(CItem::GetTextExtent(line, font.get(), nullptr));
}
BENCHMARK(MeasureLine)->Unit(benchmark::kMicrosecond);

void DrawParagraph(benchmark::State& state)
{
    auto font = Font();
    std::unique_ptr<CTextRun> runs;
    CTextLinks links;
    // Laid out once, outside the loop and at the same 290 pixels as in LayoutParagraph, so that
    // the loop times the drawing alone.
    const wxSize size = CItem::LayoutText(Paragraph(), 0, font.get(), 290, 0, 0, runs, links);
    CAppearance appearance;
    appearance.color = wxS("20,20,20,255");
    appearance.effect = static_cast<int>(state.range(0));
    appearance.effectColor = wxS("255,255,255,160");
    wxImage target = CUtil::CreateImage(size.x + 10, size.y + 10, 255);
    // The target is not cleared between passes: from the second on, the text is drawn over its own
    // earlier pixels.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CItem::DrawTextRuns(nullptr, runs.get(), target, font.get(), wxRect(0, 0, size.x, size.y), &appearance));
    state.counters["lines"] = CountLines(runs.get());
    state.SetLabel(CUtil::EffectToString(appearance.effect).utf8_string());
}
BENCHMARK(DrawParagraph)->Arg(EFFECT_NORMAL)->Arg(EFFECT_SHADOW)->Unit(benchmark::kMillisecond);

void DrawBorderedLine(benchmark::State& state)
{
    auto font = Font();
    CAppearance appearance;
    appearance.color = wxS("255,255,255,255");
    appearance.effect = EFFECT_BORDER;
    appearance.effectColor = wxS("0,0,0,200");
    wxImage target = CUtil::CreateImage(300, 40, 255);
    // DrawText gets the plain string and not finished runs, so whatever measuring it does for the
    // line counts here, unlike in DrawParagraph.
    for (auto _ : state)
        benchmark::DoNotOptimize(CItem::DrawText(nullptr, wxS("Wednesday, 17 December 2026"), target, font.get(),
                                                 wxRect(0, 0, 300, 40), &appearance, 0));
}
BENCHMARK(DrawBorderedLine)->Unit(benchmark::kMicrosecond);

/// A 40 x 40 frame picture with 12-pixel margins drawn into 400 x 300 (argument: the scaling).
void NinePart(benchmark::State& state)
{
    wxImage picture = CUtil::CreateImage(40, 40, 230);
    // A gradient, so neighbouring pixels differ. The largest values are 39 * 6 = 234 and 78 * 3 =
    // 234, which still fit a colour byte.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) picture.SetRGB(x, y, x * 6, y * 6, (x + y) * 3);
    // Margins of 12 on all four sides leave a centre of 16 x 16 in the picture and of 376 x 276 in
    // the target. Tiling therefore needs 23.5 by 17.25 copies, so cut tiles are measured as well.
    wxArrayInt margins;
    for (int i = 0; i < 4; ++i) margins.Add(12);
    wxImage target = CUtil::CreateImage(400, 300, 255);
    const int scaling = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CItem::DrawImage(&picture, ALIGN_TOP_LEFT, scaling, margins, target, wxRect(0, 0, 400, 300)));
    state.SetLabel(CUtil::ScalingToString(scaling).utf8_string());
}
BENCHMARK(NinePart)->Arg(SCALING_STRETCH)->Arg(SCALING_TILE)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Measuring text needs the toolkit running on a display, hence this start instead of
    // BENCHMARK_MAIN. A plain wxApp is passed, as the benchmarks here set up no component store or
    // settings.
    return Bench::RunOnDisplay(argc, argv, new wxApp, " (it measures text with the system's fonts)");
}
