// Benchmarks of the appearance store: the layers of one event found among a skin's 50 categories, as every
// day cell and list row asks them while it draws (by the event's own categories, through a calendar's visual
// category, and for a category no group names).
#include "CalendarHandler.h"
#include "data/ComponentStore.h"
#include "skin/Appearance.h"
#include "skin/Skin.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/init.h>

#include <memory>
#include <string>

namespace
{
constexpr int CATEGORIES = 50;

/// A skin with 50 categories of two layers each (a background and an icon), and an item's own list with
/// a few groups of its own, as a calendar item of a typical skin holds them.
struct Setup
{
    Setup()
    {
        for (int i = 0; i < CATEGORIES; ++i)
        {
            const wxString name = wxString::Format(wxS("Category %i"), i);
            auto* back = new CAppearance;
            back->layer = 1;
            back->element = wxS("Back") + name;
            back->color = wxS("Ink");
            auto* icon = new CAppearance;
            icon->layer = 5;
            icon->priority = i % 3;
            icon->element = wxS("Icon") + name;
            skin.GetCategories().AddArrayByName(name, {back, icon});
        }
        for (const wxChar* name : {wxS("Today"), wxS("Weekend"), wxS("Selected")})
        {
            auto* layer = new CAppearance;
            layer->layer = 2;
            own.AddByName(name, layer);
        }
    }

    /// A weekly event with two categories in a calendar.
    std::unique_ptr<ComponentEntry> Entry(const char* categories, CCalendarHandler* calendar)
    {
        const std::string text = std::string("BEGIN:VEVENT\r\nUID:bench\r\nDTSTART:20240301T100000Z\r\n"
                                             "SUMMARY:Planning\r\nRRULE:FREQ=WEEKLY\r\nCATEGORIES:") +
                                 categories + "\r\nEND:VEVENT\r\n";
        std::vector<CCalendarHandler*> calendars = {calendar};
        return std::make_unique<ComponentEntry>(icalcomponent_new_from_string(text.c_str()), calendars, 0);
    }

    CSkin skin{wxS("Bench")};
    CAppearanceList own;
};

class Calendar : public CCalendarHandler
{
public:
    explicit Calendar(const wxString& category) : CCalendarHandler(nullptr, L"Calendar", L"Bench")
    {
        visualCategory = category;
    }
};

void Run(benchmark::State& state, const char* categories, const wxString& visualCategory)
{
    Setup setup;
    Calendar calendar(visualCategory);
    const std::unique_ptr<ComponentEntry> entry = setup.Entry(categories, &calendar);
    size_t layers = 0;
    for (auto _ : state)
    {
        CAppearanceCopies result = setup.own.GetForComponent(&setup.skin, entry.get(), APPEARANCE_TARGET_CALENDAR);
        layers = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["layers"] = static_cast<double>(layers);
}

/// The event's two categories, found among the skin's 50.
void BM_GetForComponentByCategories(benchmark::State& state) { Run(state, "Category 17,Category 42", wxString()); }
BENCHMARK(BM_GetForComponentByCategories);

/// The calendar's visual category decides; the event's own categories are not read.
void BM_GetForComponentByCalendar(benchmark::State& state)
{
    Run(state, "Category 17,Category 42", wxS("Category 33"));
}
BENCHMARK(BM_GetForComponentByCalendar);

/// A category no group names: every group name of the skin is compared through the catalog.
void BM_GetForComponentNoMatch(benchmark::State& state) { Run(state, "Elsewhere", wxString()); }
BENCHMARK(BM_GetForComponentNoMatch);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
