// Benchmarks of the month calendar: layout and full draw of the default skin's calendar window (42 day
// cells) over a store of 10,000 items (every tenth recurring), a month change by the mouse wheel with the
// redraw it causes, a redraw after a commit (nothing kept from before holds), and the store's share: the
// 42 day queries one by one and in one range query. Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "windows/build/SkinXMLBuilder.h"
#include "windows/lists/ItemCalendar.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowHost.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/SkinXML.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/fileconf.h>

#include <memory>
#include <random>
#include <string>

namespace
{
const int ITEMS = 10000;

const char* const RULES[] = {
    "FREQ=DAILY;INTERVAL=3", "FREQ=WEEKLY;BYDAY=MO,WE,FR",      "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU",
    "FREQ=MONTHLY",          "FREQ=MONTHLY;BYDAY=2TU",          "FREQ=MONTHLY;BYMONTHDAY=-1",
    "FREQ=YEARLY",           "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU",
};

/// Item i: a one-off event of an hour over 2024 to 2026, every tenth a series started the year before,
/// every twentieth a to-do shown in the calendar.
std::string ItemText(int i, std::mt19937& random)
{
    char date[32];
    const int year = 2024 + static_cast<int>(random() % 3);
    snprintf(date, sizeof date, "%04d%02d%02dT%02d%02d00", year - (i % 10 == 0 ? 1 : 0),
             1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
             7 + static_cast<int>(random() % 12), 15 * static_cast<int>(random() % 4));
    const bool todo = i % 20 == 5;
    std::string text = todo ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
    text += "UID:bench-" + std::to_string(i) + "\r\nSUMMARY:Item " + std::to_string(i) + "\r\n";
    text += "DTSTAMP:20240101T000000Z\r\nDTSTART:" + std::string(date) + "\r\n";
    text +=
        todo ? "DUE:" + std::string(date) + "\r\nX-SORVANDINE-SHOWINCALENDAR:1\r\n" : std::string("DURATION:PT1H\r\n");
    if (i % 10 == 0) text += std::string("RRULE:") + RULES[(i / 10) % (sizeof RULES / sizeof RULES[0])] + "\r\n";
    if (i % 13 == 0) text += "CATEGORIES:Birthday\r\n";
    text += todo ? "END:VTODO\r\n" : "END:VEVENT\r\n";
    return text;
}

/// The displayed month and the store, as the application offers them to the windows.
class BenchHost : public CWindowHost
{
public:
    BenchHost()
    {
        std::mt19937 random(12345);
        const std::vector<CCalendarHandler*> none;
        for (int i = 0; i < ITEMS; ++i)
            m_Store.AddComponent(icalcomponent_new_from_string(ItemText(i, random).c_str()), none, 0);
        m_Store.FlushComponents();
        context.SetHost(this);
        context.SetSettings(wxGetApp().GetConfig());
    }
    lua_State* GetLuaState() const override { return nullptr; }
    std::vector<CWindowBase*> GetSkinWindows() const override { return {}; }
    CWindowTooltip* GetTooltipWindow() const override { return nullptr; }
    bool IsRedrawing() const override { return false; }
    void RedrawAll() override {}
    const wxDateTime& GetDisplayDate() const override { return m_Date; }
    void SetDisplayDate(const wxDateTime& date) override { m_Date = wxDateTime(1, date.GetMonth(), date.GetYear()); }
    CComponentStore* GetComponentStore() const override { return const_cast<CComponentStore*>(&m_Store); }

    /// What the calendar window works with: this host.
    CSkinContext context;

private:
    CComponentStore m_Store;
    wxDateTime m_Date = wxDateTime(1, wxDateTime::Jun, 2025);
};

BenchHost& Host()
{
    static BenchHost* host = new BenchHost;
    return *host;
}

/// The default skin read once, with its calendar window.
struct CalendarWindow
{
    CalendarWindow() : skin(wxS(SORVANDINE_PROGRAM_DIR "/skins/Shadow4/skin.xml"), wxS("Shadow4"), false)
    {
        static const bool handlers = (wxInitAllImageHandlers(), true);
        (void)handlers;
        if (!skin.Read(false) || !skin.ReadElements()) return;
        skin.ReadColors();
        skin.ReadCategories();
        skin.SetContext(&Host().context);
        window = skin.CreateWindow(wxS("Calendar"));
        if (!window) return;
        for (const auto& item : window->Items)
            if (auto* found = dynamic_cast<CItemCalendar*>(item.get())) calendar = found;
    }
    CSkinXMLBuilder skin;
    std::unique_ptr<CWindowContainer> window;
    CItemCalendar* calendar = nullptr;
};

/// Counts the pixels the calendar drew, to show it drew its days.
int Drawn(const wxImage& image)
{
    int count = 0;
    const unsigned char* alpha = image.GetAlpha();
    const int size = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < size; ++i) count += alpha[i] != 0;
    return count;
}

void BM_LayoutAndDrawCalendar(benchmark::State& state)
{
    Host();
    CalendarWindow shown;
    if (!shown.calendar)
    {
        state.SkipWithError("the default skin has no calendar");
        return;
    }
    int pixels = 0;
    for (auto _ : state)
    {
        shown.window->Layout();
        wxImage image = CUtil::CreateImage(238, 238, 0);
        benchmark::DoNotOptimize(shown.calendar->Draw(image, true));
        pixels = Drawn(image);
    }
    state.counters["pixels"] = pixels;
}
BENCHMARK(BM_LayoutAndDrawCalendar)->Unit(benchmark::kMillisecond);

/// The store's share of a draw: the day queries of the 42 cells alone.
void BM_DayQueriesOfTheGrid(benchmark::State& state)
{
    BenchHost& host = Host();
    const wxDateTime first = CItemCalendar::GridFirstDay(host.GetDisplayDate(), 1, 0, false, wxDateTime());
    const ComponentFilter filter;
    size_t items = 0;
    for (auto _ : state)
    {
        items = 0;
        wxDateTime day = first;
        for (int cell = 0; cell < 42; ++cell, CUtil::AddDays(day, 1))
        {
            std::vector<ComponentEntry*> found;
            host.GetComponentStore()->GetItems(found, day, EVENTS_OF_DAY | TODOS_OF_DAY, &filter);
            items += found.size();
        }
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_DayQueriesOfTheGrid)->Unit(benchmark::kMillisecond);

/// The same 42 days in one range query.
void BM_RangeQueryOfTheGrid(benchmark::State& state)
{
    BenchHost& host = Host();
    const wxDateTime first = CItemCalendar::GridFirstDay(host.GetDisplayDate(), 1, 0, false, wxDateTime());
    const ComponentFilter filter;
    size_t items = 0;
    std::vector<std::vector<ComponentEntry*>> days;
    for (auto _ : state)
    {
        host.GetComponentStore()->GetItemsOfDays(days, first, 42, EVENTS_OF_DAY | TODOS_OF_DAY, &filter);
        items = 0;
        for (const auto& day : days) items += day.size();
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_RangeQueryOfTheGrid)->Unit(benchmark::kMillisecond);

/// A redraw after a commit that changed an item: nothing kept from the draw before holds.
void BM_RedrawAfterACommit(benchmark::State& state)
{
    BenchHost& host = Host();
    CalendarWindow shown;
    if (!shown.calendar)
    {
        state.SkipWithError("the default skin has no calendar");
        return;
    }
    shown.window->Layout();
    const std::vector<CCalendarHandler*> none;
    int step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string text = "BEGIN:VEVENT\r\nUID:bench-changed\r\nSUMMARY:Changed " + std::to_string(step++) +
                                 "\r\nDTSTAMP:20240101T000000Z\r\nLAST-MODIFIED:20240101T000000Z\r\n"
                                 "DTSTART:20250610T100000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
        host.GetComponentStore()->AddComponent(icalcomponent_new_from_string(text.c_str()), none, MODE_OVERWRITE);
        host.GetComponentStore()->FlushComponents();
        state.ResumeTiming();
        wxImage image = CUtil::CreateImage(238, 238, 0);
        benchmark::DoNotOptimize(shown.calendar->Draw(image, true));
    }
}
BENCHMARK(BM_RedrawAfterACommit)->Unit(benchmark::kMillisecond);

void BM_MonthChangeByWheel(benchmark::State& state)
{
    BenchHost& host = Host();
    CalendarWindow shown;
    if (!shown.calendar)
    {
        state.SkipWithError("the default skin has no calendar");
        return;
    }
    shown.window->Layout();
    int step = 0;
    for (auto _ : state)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        // Back and forth over two years of months.
        wheel.m_wheelRotation = (step++ / 24) % 2 == 0 ? 120 : -120;
        benchmark::DoNotOptimize(shown.calendar->OnMouseWheel(wheel));
        wxImage image = CUtil::CreateImage(238, 238, 0);
        benchmark::DoNotOptimize(shown.calendar->Draw(image, true));
    }
    state.counters["month"] = host.GetDisplayDate().GetMonth() + 1;
}
BENCHMARK(BM_MonthChangeByWheel)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Variable lookups ask the settings: an in-memory settings object, never the user's file.
    delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0));
    return Bench::RunOnDisplay(argc, argv, new CSorvandine);
}
