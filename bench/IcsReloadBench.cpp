// Benchmark of the iCalendar plug-in's Reload: a generated calendar of 10,000 events (a tenth of them
// recurring, times in three zones defined in the file) read into the component store's pending queue,
// beside a bare libical parse of the same file (read and parsed, nothing else). The plug-in is loaded
// from the built program folder as the program loads it. Target: Reload at most 1.3 times the parse.
#include "CalendarHandler.h"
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
#include <memory>
#include <string>

namespace
{
constexpr int EVENTS = 10000;

const char* const ZONES[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo"};
const char* const ZONE_DEFINITIONS[] = {
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n",
};

/// The calendar text: the zones, then the events.
std::string GenerateCalendar()
{
    std::string text = "BEGIN:VCALENDAR\r\nPRODID:-//Sorvandine/Benchmark//EN\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n";
    for (const char* zone : ZONE_DEFINITIONS) text += zone;
    char line[512];
    for (int i = 0; i < EVENTS; ++i)
    {
        const int month = 1 + i % 12, day = 1 + i % 28, hour = 6 + i % 14;
        text += "BEGIN:VEVENT\r\n";
        std::snprintf(line, sizeof line, "UID:{%08x-0000-4000-8000-%012x}\r\n", i * 2654435761u, i);
        text += line;
        text += "DTSTAMP:20240101T120000Z\r\n";
        if (i % 4 == 3)
        {
            std::snprintf(line, sizeof line, "DTSTART:2024%02d%02dT%02d0000Z\r\nDTEND:2024%02d%02dT%02d3000Z\r\n",
                          month, day, hour, month, day, hour);
        }
        else
        {
            const char* zone = ZONES[i % 3];
            std::snprintf(line, sizeof line,
                          "DTSTART;TZID=%s:2024%02d%02dT%02d0000\r\nDTEND;TZID=%s:2024%02d%02dT%02d3000\r\n", zone, month,
                          day, hour, zone, month, day, hour);
        }
        text += line;
        if (i % 10 == 0) text += i % 20 == 0 ? "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=30\r\n" : "RRULE:FREQ=MONTHLY;BYMONTHDAY=15\r\n";
        std::snprintf(line, sizeof line, "SUMMARY:Meeting %d on project %d\r\nDESCRIPTION:Open items\\, next steps.\r\n",
                      i, i % 97);
        text += line;
        if (i % 5 == 0) text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

/// The generated file in the system's temporary folder, removed at the end of the run.
struct GeneratedFile
{
    GeneratedFile() : path(wxFileName::CreateTempFileName(wxS("sorvandine-bench")))
    {
        const std::string text = GenerateCalendar();
        wxFFile out(path, wxS("wb"));
        out.Write(text.data(), text.size());
    }
    ~GeneratedFile() { wxRemoveFile(path); }
    wxString path;
};

const wxString& CalendarFile()
{
    static GeneratedFile file;
    return file.path;
}

std::string ReadAll(const wxString& path)
{
    wxFFile in(path, wxS("rb"));
    std::string text(static_cast<size_t>(in.Length()), '\0');
    in.Read(&text[0], text.size());
    return text;
}

/// The application object the host functions reach, holding a component store, and the plug-in.
struct Host
{
    Host()
    {
        wxApp::SetInstance(new CSorvandine); // the toolkit itself is not started: nothing here draws
        library.Load(wxString(wxS(SORVANDINE_PROGRAM_DIR)) + wxS("/plugins/IcsFilePlugin.so"), wxDL_NOW | wxDL_VERBATIM);
        reinterpret_cast<InitializeFunc>(library.GetSymbol(wxS("Initialize")))(wxString(), nullptr);
        auto create = reinterpret_cast<CreateCalendarHandlerFunc>(library.GetSymbol(wxS("CreateCalendarHandler")));
        handler.reset(create(nullptr, L"Bench"));
        CPluginSetting** settings = handler->GetSettings();
        settings[0]->textValue = CalendarFile();
        handler->ApplySettings(settings);
        NewStore();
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
        const std::string text = ReadAll(file);
        icalcomponent* root = icalparser_parse_string(text.c_str());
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
        if (host.store->GetPendingCount() != static_cast<size_t>(EVENTS)) state.SkipWithError("not every event queued");
        host.NewStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReloadIntoStore)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace

BENCHMARK_MAIN();
