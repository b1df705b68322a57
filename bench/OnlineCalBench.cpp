// Benchmark of the online calendar plug-in's download: an event feed of N entries as the service sends
// them (links, author, status, place, a reminder; every tenth a weekly series with its time-zone block)
// cut into its entries, each read as XML and mapped to a VEVENT, collected by UID, with the exceptions
// applied. Target: under 150 ms for 5,000 entries, linear in N (50,000 is timed too). The plug-in's
// mappings and the netsync base are compiled in; the program's library provides the host functions,
// with the log off. The first run of a process is the slowest (its heap still grows): the figure is
// taken over several runs.
#include "GoogleFeed.h"
#include "SyncCalendarHandler.h"
#include "core/Log.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

namespace
{
const char* const BENCH_GD = "http://schemas.google.com/g/2005";

/// One entry of the feed, as the service writes it.
std::string BenchEntry(int i)
{
    const std::string id =
        "http://www.google.com/calendar/feeds/work%40group.calendar.google.com/private/full/e" + std::to_string(i);
    char text[4096];
    const bool series = i % 10 == 0;
    std::string times;
    if (series)
        times = "<gd:recurrence>DTSTART;TZID=Europe/Helsinki:20240301T100000\nDTEND;TZID=Europe/Helsinki:"
                "20240301T110000\nRRULE:FREQ=WEEKLY;BYDAY=FR\nBEGIN:VTIMEZONE\nTZID:Europe/Helsinki\n"
                "X-LIC-LOCATION:Europe/Helsinki\nBEGIN:DAYLIGHT\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0300\nTZNAME:EEST\n"
                "DTSTART:19700329T030000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\nEND:DAYLIGHT\nBEGIN:STANDARD\n"
                "TZOFFSETFROM:+0300\nTZOFFSETTO:+0200\nTZNAME:EET\nDTSTART:19701025T040000\n"
                "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nEND:STANDARD\nEND:VTIMEZONE\n</gd:recurrence>"
                "<gd:reminder minutes='30' method='alert'/>";
    else
    {
        char when[256];
        snprintf(
            when, sizeof when,
            "<gd:when startTime='2024-%02d-%02dT%02d:00:00.000+02:00' endTime='2024-%02d-%02dT%02d:30:00.000+02:00'>"
            "<gd:reminder minutes='10' method='alert'/></gd:when>",
            1 + i % 12, 1 + i % 28, 8 + i % 10, 1 + i % 12, 1 + i % 28, 8 + i % 10);
        times = when;
    }
    snprintf(text, sizeof text,
             "<entry><id>%s</id><published>2024-01-01T10:00:00.000Z</published>"
             "<updated>2024-02-%02dT10:00:00.000Z</updated><category scheme='%s#kind' term='%s#event'/>"
             "<title type='text'>Meeting %d</title><content type='text'>Agenda of meeting %d, with notes for the "
             "people who come</content><link rel='alternate' type='text/html' "
             "href='http://www.google.com/calendar/event?eid=e%d'/><link rel='self' type='application/atom+xml' "
             "href='%s'/><link rel='edit' type='application/atom+xml' href='%s/63345678'/><author><name>Work</name>"
             "<email>work@group.calendar.google.com</email></author><gd:comments><gd:feedLink href='%s/comments'/>"
             "</gd:comments><gd:eventStatus value='%s#event.confirmed'/><gd:where valueString='Room %d'/>"
             "<gd:who rel='%s#event.organizer' valueString='Work' email='work@group.calendar.google.com'/>"
             "<gd:transparency value='%s#event.opaque'/><gd:visibility value='%s#event.default'/>%s"
             "<gd:extendedProperty name='http://schemas.sorvandine.invalid/schemas/2007#categ' value='Work;Meetings'/>"
             "</entry>",
             id.c_str(), 1 + i % 28, BENCH_GD, BENCH_GD, i, i, i, id.c_str(), id.c_str(), id.c_str(), BENCH_GD, i % 40,
             BENCH_GD, BENCH_GD, BENCH_GD, times.c_str());
    return text;
}

std::string BenchFeed(int entries)
{
    std::string feed = "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
                       "xmlns:gd='http://schemas.google.com/g/2005'><id>http://www.google.com/calendar/feeds/work</id>"
                       "<title type='text'>Work</title>";
    for (int i = 0; i < entries; ++i) feed += BenchEntry(i);
    return feed + "</feed>";
}

void BM_ReadEventFeed(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const std::string feed = BenchFeed(entries);
    CSyncCalendarHandler handler(nullptr, L"Work", L"Google Calendar");
    for (auto _ : state)
    {
        SyncComponentMap events;
        const int unreadable = ReadGoogleFeed(feed.data(), feed.size(), &handler, wxS("Work"), events);
        SyncComponentList cancelled = ApplyGoogleExceptions(events, &handler);
        if (unreadable || events.size() != static_cast<size_t>(entries))
            state.SkipWithError("the feed did not read whole");
        state.PauseTiming();
        for (auto& entry : events) icalcomponent_free(entry.second);
        for (icalcomponent* event : cancelled) icalcomponent_free(event);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(feed.size()));
    state.SetComplexityN(entries);
}
BENCHMARK(BM_ReadEventFeed)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    SetLogFile(nullptr);
    SetLogMask(0); // the mappings' lines are not what is measured
    icaltimezone_get_utc_timezone();
    icaltimezone_get_builtin_timezones();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
