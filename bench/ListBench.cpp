// Benchmarks of the list base: building, laying out and drawing a list of 200 rows from scratch, and the
// rebuild after one row's text changed, where the other rows are reused by their UID.
#include "DisplayBenchMain.h"
#include "core/Util.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "windows/lists/ItemList.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>

#include <memory>
#include <vector>

namespace
{
constexpr int ROWS = 200;
constexpr int WIDTH = 300;

/// A list built from its own entries (UID, text), as the list kinds build theirs.
class BenchList : public CItemList
{
public:
    explicit BenchList(CSkin* skin) : CItemList(skin, nullptr, 2) {}
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<BenchList>(*this); }
    void Create() override
    {
        ClearRows();
        m_RowComponents.clear();
        for (const auto& [uid, text] : entries)
        {
            std::unique_ptr<CItemGroupItem> row = CreateRow(1, uid);
            if (!row) continue;
            row->SetText(text);
            AddRow(std::move(row));
            m_RowComponents.push_back(nullptr);
        }
        CItemList::Create();
    }
    std::vector<std::pair<wxString, wxString>> entries;
};

/// A skin with a text font and a 12x12 icon, and a list of ROWS rows using both.
struct Fixture
{
    Fixture() : skin(wxS("Bench"))
    {
        auto* font = new CElementFont(wxS("font"));
        font->SetFaceName(wxS("DejaVu Sans"));
        font->SetSize(9);
        skin.AddElement(std::unique_ptr<CElement>(font), false);
        auto* icon = new CElementBitmap(wxS("icon"));
        icon->SetSourceImage(CUtil::CreateImage(12, 12, 255));
        skin.AddElement(std::unique_ptr<CElement>(icon), false);
        list = std::make_unique<BenchList>(&skin);
        list->Set(wxS("x2"), wxS("0"));
        list->Set(wxS("origin2"), wxS("TOP-RIGHT"));
        auto* row = new CItemGroupItem(&skin, nullptr);
        row->Id = wxS("item");
        list->SetTemplate(1, std::unique_ptr<CItemGroupItem>(row));
        auto* iconLayer = new CAppearance();
        iconLayer->element = wxS("icon");
        list->GetAppearances().AddAt(1, iconLayer);
        auto* textLayer = new CAppearance();
        textLayer->element = wxS("font");
        textLayer->layer = 1;
        textLayer->padding = {{2, 1, 2, 1}};
        list->GetAppearances().AddAt(1, textLayer);
        for (int i = 0; i < ROWS; ++i)
            list->entries.emplace_back(
                wxString::Format(wxS("uid-%i"), i),
                wxString::Format(wxS("Meeting %i with the team, see http://example.com/%i"), i, i));
    }

    /// The window's layout steps, then a full draw; returns the list's height.
    int LayOutAndDraw(CItemList& target)
    {
        target.Create();
        target.ResolveWidth();
        target.ResolveHeight();
        target.ResolveX(WIDTH, nullptr);
        target.ResolveY(-1, nullptr);
        target.SetRect(wxSize(WIDTH, 10000));
        if (picture.GetHeight() < target.Rect.height) picture = CUtil::CreateImage(WIDTH, target.Rect.height, 0);
        benchmark::DoNotOptimize(target.Draw(picture, true));
        return target.Rect.height;
    }

    CSkin skin;
    std::unique_ptr<BenchList> list;
    wxImage picture = CUtil::CreateImage(WIDTH, 100, 0);
};

void BuildAndDraw200Rows(benchmark::State& state)
{
    Fixture fixture;
    int height = 0;
    for (auto _ : state)
    {
        std::unique_ptr<CItem> fresh = fixture.list->Clone();
        height = fixture.LayOutAndDraw(static_cast<CItemList&>(*fresh));
    }
    state.counters["height"] = height;
}
BENCHMARK(BuildAndDraw200Rows)->Unit(benchmark::kMillisecond);

void RebuildAfterOneChangedRow(benchmark::State& state)
{
    Fixture fixture;
    fixture.LayOutAndDraw(*fixture.list);
    int round = 0;
    for (auto _ : state)
    {
        fixture.list->entries[ROWS / 2].second = wxString::Format(wxS("Changed %i"), ++round);
        fixture.LayOutAndDraw(*fixture.list);
    }
    state.counters["rows"] = static_cast<double>(fixture.list->GetRows().size());
}
BENCHMARK(RebuildAfterOneChangedRow)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return Bench::RunOnDisplay(argc, argv, new wxApp, " (it measures text with the system's fonts)");
}
