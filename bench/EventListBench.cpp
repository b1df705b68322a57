// Benchmarks of the event list over the next 30 days from a store of 10,000 events (a tenth of them series
// with assorted rules): the records alone, and the default skin's event list built and drawn, the first
// time and after a commit that changed one event (the other rows are kept). Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "windows/build/SkinXMLBuilder.h"
#include "CalendarHandler.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/SkinXML.h"
#include "windows/lists/EventListContent.h"
#include "windows/lists/ItemListEvent.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowHost.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/image.h>
#include <wx/init.h>

#include <memory>
#include <set>

#include <cstdio>
#include <random>
#include <string>

namespace
{
constexpr int ITEMS = 10000;
constexpr int DAYS = 30;

const char* const RULES[] = {
    "FREQ=DAILY",
    "FREQ=DAILY;INTERVAL=2;COUNT=400",
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU",
    "FREQ=WEEKLY;BYDAY=SA;UNTIL=20250101T000000Z",
    "FREQ=MONTHLY",
    "FREQ=MONTHLY;BYDAY=2TU",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=MONTHLY;BYMONTHDAY=-1",
    "FREQ=YEARLY",
};

/// Event i: one-off events over 2023 to 2025 (every 25th all day, every 15th with a place), every tenth a
/// series started in 2022 to 2024 (the yearly ones every other time birthdays).
std::string EventText(int i, std::mt19937& random)
{
    char date[32];
    const int year = 2023 + static_cast<int>(random() % 3);
    const bool allDay = i % 25 == 3;
    snprintf(date, sizeof date, allDay ? "%04d%02d%02d" : "%04d%02d%02dT%02d%02d00", year - (i % 10 == 0 ? 1 : 0),
             1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
             7 + static_cast<int>(random() % 12), 15 * static_cast<int>(random() % 4));
    std::string text = "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(i) + "\r\nSUMMARY:Event number " +
                       std::to_string(random() % 100000) + "\r\nDTSTAMP:20240101T000000Z\r\n";
    text += allDay ? "DTSTART;VALUE=DATE:" + std::string(date) + "\r\nDURATION:P1D\r\n"
                   : "DTSTART:" + std::string(date) + "\r\nDURATION:PT1H\r\n";
    if (i % 15 == 0) text += "LOCATION:Room " + std::to_string(i % 40) + "\r\n";
    if (i % 10 == 0) text += std::string("RRULE:") + RULES[(i / 10) % (sizeof RULES / sizeof RULES[0])] + "\r\n";
    if (i % 100 == 90) text += "CATEGORIES:Birthday\r\n"; // yearly: counts years
    if (i % 7 == 0) text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    return text + "END:VEVENT\r\n";
}

CComponentStore& FilledStore()
{
    static CComponentStore* store = []
    {
        auto* filled = new CComponentStore;
        std::mt19937 random(12345);
        // Every item lies in a calendar, as the program's items do (its calendar counts for anniversaries).
        static CCalendarHandler calendar(nullptr, L"Default", L"Bench");
        std::vector<CCalendarHandler*> calendars = {&calendar};
        for (int i = 0; i < ITEMS; ++i)
            filled->AddComponent(icalcomponent_new_from_string(EventText(i, random).c_str()), calendars, 0);
        filled->FlushComponents();
        return filled;
    }();
    return *store;
}

const wxDateTime& Today()
{
    static const wxDateTime today(10, wxDateTime::Jun, 2024, 12);
    return today;
}

/// The records alone: the day queries, the texts and the sort.
void BM_RecordsOfThirtyDays(benchmark::State& state)
{
    CComponentStore& store = FilledStore();
    CUtil::SetNowOverride(Today());
    EventListSettings settings;
    settings.showComingEvents = DAYS;
    size_t records = 0;
    // The texts go into one block kept from build to build, as the event list keeps it.
    std::wstring texts;
    for (auto _ : state)
    {
        const std::vector<EventListEntry> built = CEventListContent::Build(store, Today(), settings, texts);
        records = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["records"] = static_cast<double>(records);
    CUtil::SetNowOverride(wxDateTime());
}
BENCHMARK(BM_RecordsOfThirtyDays)->Unit(benchmark::kMillisecond);

/// The day queries alone, for comparison.
void BM_DayQueriesOfThirtyDays(benchmark::State& state)
{
    CComponentStore& store = FilledStore();
    for (auto _ : state)
    {
        wxDateTime day = Today();
        day.ResetTime();
        for (int i = 0; i < DAYS; ++i, CUtil::AddDays(day, 1))
        {
            std::vector<ComponentEntry*> out;
            store.GetItems(out, day, EVENTS_OF_DAY, nullptr);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_DayQueriesOfThirtyDays)->Unit(benchmark::kMillisecond);
/// The application as the windows see it: the filled store, the default skin's event list window with
/// EventListShowComingEvents at 30 days.
class ListSetup : public CWindowHost
{
public:
    ListSetup() : skin(SORVANDINE_PROGRAM_DIR "/skins/Shadow4/skin.xml", wxS("Shadow4"), false)
    {
        auto* config = new CConfig;
        config->EventListShowComingEvents.Set(wxEmptyString, wxEmptyString, DAYS);
        wxGetApp().SetConfig(config);
        context.SetHost(this);
        context.SetSettings(config);
        skin.SetContext(&context);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
        ready = skin.Read(false) && skin.ReadElements() && skin.ReadColors();
        skin.ReadCategories();
    }
    ~ListSetup() override { wxGetApp().SetConfig(nullptr); }
    lua_State* GetLuaState() const override { return nullptr; }
    std::vector<CWindowBase*> GetSkinWindows() const override { return {}; }
    CWindowTooltip* GetTooltipWindow() const override { return nullptr; }
    bool IsRedrawing() const override { return false; }
    void RedrawAll() override {}
    const wxDateTime& GetDisplayDate() const override { return Today(); }
    void SetDisplayDate(const wxDateTime&) override {}
    CComponentStore* GetComponentStore() const override { return &FilledStore(); }

    /// A new event list window of the skin, its list in list.
    std::unique_ptr<CWindowContainer> MakeWindow(CItemListEvent*& list)
    {
        std::unique_ptr<CWindowContainer> window(skin.CreateWindow(wxS("Event List")));
        list = window ? dynamic_cast<CItemListEvent*>(window->FindItem(wxS("events"))) : nullptr;
        return window;
    }
    /// A new event list window laid out and drawn once into a new picture of the list's size; null (the
    /// benchmark skipped) when the skin gives none.
    std::unique_ptr<CWindowContainer> OpenWindow(benchmark::State& state, CItemListEvent*& list, wxImage& picture)
    {
        std::unique_ptr<CWindowContainer> window = MakeWindow(list);
        if (!ready || !list)
        {
            state.SkipWithError("the default skin's event list was not made");
            return nullptr;
        }
        picture = CUtil::CreateImage(238, 250, 0);
        BuildAndDraw(*window, *list, picture);
        return window;
    }
    /// Builds the list (the window's layout) and draws it.
    static void BuildAndDraw(CWindowContainer& window, CItemList& list, wxImage& picture)
    {
        window.Layout();
        benchmark::DoNotOptimize(list.Draw(picture, true));
    }

    /// What the windows work with: this host and the settings above.
    CSkinContext context;
    CSkinXMLBuilder skin;
    bool ready = false;
};

/// The rows the list made (those in view, and those measured for their kind's height).
size_t MadeRows(const CItemList& list)
{
    size_t made = 0;
    for (size_t i = 0; i < list.GetRowCount(); ++i) made += list.GetMadeRow(i) != nullptr;
    return made;
}

void BM_ListBuildAndDrawFirstTime(benchmark::State& state)
{
    CUtil::SetNowOverride(Today());
    ListSetup setup;
    CItemListEvent* list = nullptr;
    wxImage picture;
    // The window's own first layout (its quick-add field and the rest) is not the list's.
    std::unique_ptr<CWindowContainer> window = setup.OpenWindow(state, list, picture);
    if (!window) return;
    size_t rows = 0, made = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Nothing is left to reuse: every row is new.
        list->ClearRows();
        list->Draw(picture, true);
        state.ResumeTiming();
        ListSetup::BuildAndDraw(*window, *list, picture);
        state.PauseTiming();
        rows = list->GetRowCount();
        made = MadeRows(*list);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["made"] = static_cast<double>(made);
    CUtil::SetNowOverride(wxDateTime());
}
BENCHMARK(BM_ListBuildAndDrawFirstTime)->Unit(benchmark::kMillisecond);

void BM_ListRebuildAfterOneChange(benchmark::State& state)
{
    CUtil::SetNowOverride(Today());
    ListSetup setup;
    CItemListEvent* list = nullptr;
    wxImage picture;
    std::unique_ptr<CWindowContainer> window = setup.OpenWindow(state, list, picture);
    if (!window) return;
    CComponentStore& store = FilledStore();
    // A daily series, so that the change shows on every day.
    const wxString uid = wxS("bench-0");
    int version = 0;
    size_t kept = 0, rows = 0, made = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        icalcomponent* changed = icalcomponent_new_clone(store.FindComponent(uid)->component);
        icalcomponent_set_summary(changed, ("Changed " + std::to_string(++version)).c_str());
        store.AddComponent(changed, {}, MODE_OVERWRITE);
        store.FlushComponents();
        std::set<const CItemGroupItem*> before;
        for (size_t i = 0; i < list->GetRowCount(); ++i)
            if (const CItemGroupItem* row = list->GetMadeRow(i)) before.insert(row);
        state.ResumeTiming();
        ListSetup::BuildAndDraw(*window, *list, picture);
        state.PauseTiming();
        kept = 0;
        for (size_t i = 0; i < list->GetRowCount(); ++i)
            if (const CItemGroupItem* row = list->GetMadeRow(i)) kept += before.count(row);
        rows = list->GetRowCount();
        made = MadeRows(*list);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["made"] = static_cast<double>(made);
    state.counters["kept"] = static_cast<double>(kept);
    CUtil::SetNowOverride(wxDateTime());
}
BENCHMARK(BM_ListRebuildAfterOneChange)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return Bench::RunOnDisplay(argc, argv, new CSorvandine);
}
