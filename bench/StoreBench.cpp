// Benchmarks of the component store: day queries for one day and for a 42-day month grid over 10,000
// items (a tenth of them series with assorted rules), the commit of 10,000 queued additions, and the
// memory an entry costs beside its libical component.
#include "data/ComponentStore.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <malloc.h>
#include <wx/init.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{
// Also the divisor that turns the heap totals of BM_MemoryPerEntry into bytes per item, so it has
// to match the number of components MakeComponents builds.
constexpr int ITEMS = 10000;

// The series take these in turn by i / 10: item 0 gets the first, item 110 the twelfth and item
// 120 the first again.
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
    "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
    "FREQ=YEARLY",
    "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU",
};

/// The iCalendar text of item i: one-off events over 2023 to 2025, every tenth a series started in
/// 2022 to 2024, every twentieth a to-do.
std::string ItemText(int i, std::mt19937& random)
{
    char date[32];
    const int year = 2023 + static_cast<int>(random() % 3);
    // Days stop at 28 so that the date exists in every month. Starts fall on a quarter hour
    // between 07:00 and 18:45, and a series starts a year earlier than the year drawn.
    snprintf(date, sizeof date, "%04d%02d%02dT%02d%02d00", year - (i % 10 == 0 ? 1 : 0),
             1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
             7 + static_cast<int>(random() % 12), 15 * static_cast<int>(random() % 4));
    // The remainder 5 keeps to-dos apart from the series, whose index is a multiple of 10, so a
    // to-do never gets a rule.
    const bool todo = i % 20 == 5;
    std::string text = todo ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
    text += "UID:bench-" + std::to_string(i) + "\r\nSUMMARY:Item number " + std::to_string(random() % 100000) + "\r\n";
    text += "DTSTAMP:20240101T000000Z\r\nDTSTART:" + std::string(date) + "\r\n";
    text += todo ? "DUE:" + std::string(date) + "\r\n" : std::string("DURATION:PT1H\r\n");
    if (i % 10 == 0) text += std::string("RRULE:") + RULES[(i / 10) % (sizeof RULES / sizeof RULES[0])] + "\r\n";
    // A multiple of 30 is also a multiple of 10, so only series get an excluded date.
    if (i % 30 == 0) text += "EXDATE:20240612T100000\r\n";
    if (i % 7 == 0) text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    text += todo ? "END:VTODO\r\n" : "END:VEVENT\r\n";
    return text;
}

std::vector<icalcomponent*> MakeComponents()
{
    // The fixed seed gives every call the same items, which keeps the benchmarks and repeated runs
    // comparable.
    std::mt19937 random(12345);
    std::vector<icalcomponent*> components;
    // The caller gets the raw components and has to free them or hand them to a store.
    for (int i = 0; i < ITEMS; ++i) components.push_back(icalcomponent_new_from_string(ItemText(i, random).c_str()));
    return components;
}

void Fill(CComponentStore& store)
{
    const std::vector<CCalendarHandler*> none;
    // The additions are only queued here; the flush after the loop commits them as one batch.
    for (icalcomponent* comp : MakeComponents()) store.AddComponent(comp, none, 0);
    store.FlushComponents();
}

CComponentStore& FilledStore()
{
    // Built on the first call and then shared by both query benchmarks, which call this before
    // their timed loops so that filling is not measured. It is kept until the process ends.
    static CComponentStore* store = []
    {
        auto* s = new CComponentStore;
        Fill(*s);
        return s;
    }();
    return *store;
}

void BM_GetItemsOneDay(benchmark::State& state)
{
    CComponentStore& store = FilledStore();
    const wxDateTime day(12, wxDateTime::Jun, 2024);
    size_t found = 0;
    for (auto _ : state)
    {
        std::vector<ComponentEntry*> out;
        store.GetItems(out, day, EVENTS_OF_DAY | TODOS_OF_DAY, nullptr);
        found = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["items"] = static_cast<double>(found);
    // The entries in the day's slot and in the every-day list, to be compared with the number of
    // items the query returned.
    state.counters["candidates"] = static_cast<double>(store.GetDaySlot(163).size() + store.GetEveryDayEvents().size());
}
BENCHMARK(BM_GetItemsOneDay)->Unit(benchmark::kMicrosecond);

void BM_GetItemsMonthGrid(benchmark::State& state)
{
    CComponentStore& store = FilledStore();
    const wxDateTime first(27, wxDateTime::May, 2024); // the Monday before June 2024
    size_t found = 0;
    for (auto _ : state)
    {
        // Reset on each iteration, so the counter shows one grid and not a sum over the run. An
        // item returned for several days counts once for each of them.
        found = 0;
        wxDateTime day = first;
        for (int cell = 0; cell < 42; ++cell, day += wxDateSpan::Day())
        {
            std::vector<ComponentEntry*> out;
            store.GetItems(out, day, EVENTS_OF_DAY | TODOS_OF_DAY, nullptr);
            found += out.size();
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["items"] = static_cast<double>(found);
}
BENCHMARK(BM_GetItemsMonthGrid)->Unit(benchmark::kMillisecond);

void BM_CommitPendingAdditions(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Parsing and queuing stay outside the measured time, as does deleting the store below;
        // only the flush is timed.
        state.PauseTiming();
        auto* store = new CComponentStore;
        const std::vector<CCalendarHandler*> none;
        for (icalcomponent* comp : MakeComponents()) store->AddComponent(comp, none, 0);
        state.ResumeTiming();
        store->FlushComponents();
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
}
// A fixed count, because the untimed set-up is repeated on every iteration and would multiply if
// the library chose the number from the short timed part.
BENCHMARK(BM_CommitPendingAdditions)->Unit(benchmark::kMillisecond)->Iterations(5);

/// Heap bytes per item: of the parsed components alone, and of a committed store holding them (after
/// one month-grid query, so that every entry's read dates and sort key exist).
void BM_MemoryPerEntry(benchmark::State& state)
{
    for (auto _ : state)
    {
        const size_t before = mallinfo2().uordblks;
        std::vector<icalcomponent*> components = MakeComponents();
        const size_t parsed = mallinfo2().uordblks;
        for (icalcomponent* comp : components) icalcomponent_free(comp);
        // The baseline for the store is taken after the first set is freed, so memory that parsing
        // leaves allocated is not charged to the store.
        const size_t freed = mallinfo2().uordblks;

        auto* store = new CComponentStore;
        Fill(*store);
        wxDateTime day(27, wxDateTime::May, 2024);
        for (int cell = 0; cell < 42; ++cell, day += wxDateSpan::Day())
        {
            std::vector<ComponentEntry*> out;
            store->GetItems(out, day, EVENTS_OF_DAY | TODOS_OF_DAY, nullptr);
        }
        const size_t filled = mallinfo2().uordblks;
        delete store;
        state.counters["component_bytes"] = static_cast<double>(parsed - before) / ITEMS;
        state.counters["store_bytes"] = static_cast<double>(filled - freed) / ITEMS;
        // What the store adds to the bare components: with 3,000 bytes per item in the store and
        // 2,000 parsed, this gives 1,000.
        state.counters["entry_overhead_bytes"] =
            static_cast<double>(filled - freed) / ITEMS - static_cast<double>(parsed - before) / ITEMS;
    }
}
BENCHMARK(BM_MemoryPerEntry)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    // The items' start times carry no zone, so a fixed local zone keeps the results independent of
    // the machine. It is set before the toolkit starts and before any date is read.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
