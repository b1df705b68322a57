// Benchmarks of the event list: the records of the next 30 days from a store of 10,000 events (a tenth of
// them series with assorted rules), as every layout of an event list asks for them.
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "windows/EventListContent.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/init.h>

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
/// series started in 2022 to 2024.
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
    if (i % 7 == 0) text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    return text + "END:VEVENT\r\n";
}

CComponentStore& FilledStore()
{
    static CComponentStore* store = []
    {
        auto* filled = new CComponentStore;
        std::mt19937 random(12345);
        const wxArrayPtrVoid none;
        for (int i = 0; i < ITEMS; ++i)
            filled->AddComponent(icalcomponent_new_from_string(EventText(i, random).c_str()), none, 0);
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
    for (auto _ : state)
    {
        const std::vector<EventListEntry> built = CEventListContent::Build(store, Today(), settings);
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
            wxArrayPtrVoid out;
            store.GetItems(out, day, EVENTS_OF_DAY, nullptr);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_DayQueriesOfThirtyDays)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
