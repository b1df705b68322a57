// Benchmark of loading a calendar at start-up through the iCalendar plug-in. A generated calendar of
// 10,000 items (events, a twentieth to-dos, every tenth item a series, every fifth with an alarm, a
// few all-day events, times in three zones defined in the file) is read:
//  - bare: read and parsed by libical, nothing else;
//  - into the pending queue: the plug-in's Reload alone;
//  - whole: what the program runs at start-up (CSorvandine::ReloadCalendars): the plug-in's Reload,
//    then the store's commit with its day index and alarm times. It also runs the bare parse in
//    every iteration, outside its own timing, and reports both CPU times and their ratio (counters
//    parse_ms, whole_ms, ratio): comparing within one run keeps the ratio sound on a busy machine;
//  - long lines: the plug-in's Reload of a calendar whose one event holds a 10 MB line (unfolded, or
//    folded every 75 bytes), or a property with 100,000 parameters (a read that is not clean). libical's
//    own line reader takes time quadratic in a line's length (about a minute for 10 MB).
// The plug-in is loaded from the built program folder as the program loads it. Targets: the whole
// load at most 1.3 times the bare parse; a long line loads in under 2 s. Local times are those of
// Europe/Berlin unless TZ is set.
#include "CalendarHandler.h"
#include "LargeCalendar.h"
#include "PluginSetting.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/dynlib.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
using Bench::GeneratedFile;
using Bench::ReadAll;
constexpr int ITEMS = Bench::LARGE_CALENDAR_ITEMS;

/// A calendar of one event holding a long line: kind 0 a 10 MB DESCRIPTION on one line, kind 1 the
/// same folded every 75 bytes, kind 2 a SUMMARY with 100,000 parameters.
std::string LongLineCalendar(int kind)
{
    std::string line;
    if (kind == 2)
    {
        line = "SUMMARY";
        for (int i = 0; i < 100000; ++i) line += ";X-P" + std::to_string(i) + "=" + std::to_string(i);
        line += ":Parameters";
    }
    else
    {
        const std::string value(10 * 1000 * 1000, 'x');
        line = "DESCRIPTION:";
        if (kind == 0) line += value;
        for (size_t at = 0; kind == 1 && at < value.size(); at += 74) line += "\r\n " + value.substr(at, 74);
    }
    return "BEGIN:VCALENDAR\r\nPRODID:-//Sorvandine/Benchmark//EN\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:long\r\n"
           "DTSTAMP:20240101T120000Z\r\nDTSTART:20240305T120000Z\r\n" +
           line + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

const wxString& CalendarFile()
{
    static GeneratedFile file(Bench::GenerateCalendar());
    return file.path;
}

/// Reads and parses the file, as the bare libical parse does; the tree is freed untimed by the caller.
icalcomponent* BareParse(const wxString& file)
{
    const std::string text = ReadAll(file);
    return icalparser_parse_string(text.c_str());
}

/// CPU time of the process in nanoseconds (the handler reads on the calling thread).
int64_t ProcessCpuNs() { return static_cast<int64_t>(static_cast<double>(std::clock()) * (1e9 / CLOCKS_PER_SEC)); }

/// The application object the host functions reach, holding a component store, and the plug-in.
struct Host
{
    Host()
    {
        // The day index and the alarm times are local times: a zone with daylight saving, as most users have.
        setenv("TZ", "Europe/Berlin", 0);
        tzset();
        wxApp::SetInstance(new CSorvandine); // the toolkit itself is not started: nothing here draws
        library.Load(wxString(wxS(SORVANDINE_PROGRAM_DIR)) + wxS("/plugins/IcsFilePlugin.so"),
                     wxDL_NOW | wxDL_VERBATIM);
        reinterpret_cast<InitializeFunc>(library.GetSymbol(wxS("Initialize")))(wxString(), nullptr);
        handler = MakeHandler(CalendarFile());
        NewStore();
    }
    /// A handler of the plug-in for the file.
    std::unique_ptr<CCalendarHandler> MakeHandler(const wxString& file)
    {
        auto create = reinterpret_cast<CreateCalendarHandlerFunc>(library.GetSymbol(wxS("CreateCalendarHandler")));
        std::unique_ptr<CCalendarHandler> made(create(nullptr, L"Bench"));
        CPluginSetting** settings = made->GetSettings();
        settings[0]->textValue = file;
        made->ApplySettings(settings);
        return made;
    }
    /// An empty store in place of the one the last reload filled.
    void NewStore()
    {
        store = new CComponentStore;
        wxGetApp().SetComponentStore(store); // the application owns it
    }

    wxDynamicLibrary library;
    std::unique_ptr<CCalendarHandler> handler;
    CComponentStore* store = nullptr;
};

Host& TheHost()
{
    static Host host;
    return host;
}

void BM_BareLibicalParse(benchmark::State& state)
{
    const wxString& file = CalendarFile();
    for (auto _ : state)
    {
        icalcomponent* root = BareParse(file);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        icalcomponent_free(root);
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(ReadAll(file).size());
}
BENCHMARK(BM_BareLibicalParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ReloadIntoStore(benchmark::State& state)
{
    Host& host = TheHost();
    for (auto _ : state)
    {
        host.handler->Reload();
        state.PauseTiming();
        if (host.store->GetPendingCount() != static_cast<size_t>(ITEMS)) state.SkipWithError("not every item queued");
        host.NewStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReloadIntoStore)->Unit(benchmark::kMillisecond)->MinTime(3.0);

/// The whole start-up load (timed), with a bare parse of the same file beside it in every iteration
/// (untimed by the framework, measured on its own). The freeing of both results is not measured.
void BM_StartupLoad(benchmark::State& state)
{
    Host& host = TheHost();
    const wxString& file = CalendarFile();
    int64_t parseNs = 0, wholeNs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        int64_t begin = ProcessCpuNs();
        icalcomponent* root = BareParse(file);
        benchmark::DoNotOptimize(root);
        parseNs += ProcessCpuNs() - begin;
        icalcomponent_free(root);
        state.ResumeTiming();

        begin = ProcessCpuNs();
        host.handler->Reload();
        host.store->FlushComponents();
        wholeNs += ProcessCpuNs() - begin;

        state.PauseTiming();
        if (host.store->GetComponents().size() != static_cast<size_t>(ITEMS))
            state.SkipWithError("not every item committed");
        host.NewStore();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations > 0 && parseNs > 0)
    {
        state.counters["parse_ms"] = parseNs / iterations / 1e6;
        state.counters["whole_ms"] = wholeNs / iterations / 1e6;
        state.counters["ratio"] = static_cast<double>(wholeNs) / static_cast<double>(parseNs);
    }
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_ReloadLongLine(benchmark::State& state)
{
    Host& host = TheHost();
    const GeneratedFile file(LongLineCalendar(static_cast<int>(state.range(0))));
    std::unique_ptr<CCalendarHandler> handler = host.MakeHandler(file.path);
    for (auto _ : state)
    {
        handler->Reload();
        state.PauseTiming();
        if (host.store->GetPendingCount() != 1) state.SkipWithError("the event was not queued");
        host.NewStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReloadLongLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
