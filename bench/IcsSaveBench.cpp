// Benchmark of saving a large calendar through the iCalendar plug-in after one change: the generated
// 10,000-item calendar (LargeCalendar.h) is saved with one of its events changed, as the store's
// commit does after the user edits an item:
//  - one change: the plug-in's AddComponents with the changed event (read under the lock, parse, apply,
//    write the working copy, flush it to the disk, rename). The time column is wall time, the CPU time
//    that of the whole process (the disk flush shows in the first, not in the second);
//  - the memory a save holds for the calendar it is about to write: the text read from the file and the
//    set parsed from it, with what the set keeps of the text and of the places of its components
//    (counter bytes_per_item, per item).
// The plug-in is loaded from the built program folder as the program loads it; the parsed set is the
// plug-in's own reader, compiled into this program. Targets: a save no slower than when every component
// was written through libical, and at most 10% more memory per item than that.
#include "CalendarHandler.h"
#include "IcsFile.h"
#include "LargeCalendar.h"
#include "PluginSetting.h"
#include "app/Sorvandine.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/dynlib.h>
#include <wx/filename.h>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>

namespace
{
constexpr int ITEMS = Bench::LARGE_CALENDAR_ITEMS;

/// The UID the generator gives item i.
std::string ItemUid(int i)
{
    char uid[64];
    std::snprintf(uid, sizeof uid, "{%08x-0000-4000-8000-%012x}", i * 2654435761u, i);
    return uid;
}

/// Bytes the C heap holds now (small blocks and those mapped on their own).
size_t HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// The application object the host functions reach, and the plug-in.
struct Host
{
    Host()
    {
        wxApp::SetInstance(new CSorvandine); // the toolkit itself is not started: nothing here draws
        library.Load(wxString(wxS(SORVANDINE_PROGRAM_DIR)) + wxS("/plugins/IcsFilePlugin.so"),
                     wxDL_NOW | wxDL_VERBATIM);
        reinterpret_cast<InitializeFunc>(library.GetSymbol(wxS("Initialize")))(wxString(), nullptr);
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

    wxDynamicLibrary library;
};

Host& TheHost()
{
    static Host host;
    return host;
}

void BM_SaveAfterOneChange(benchmark::State& state)
{
    Host& host = TheHost();
    // A folder of the run's own: the save leaves its lock file beside the calendar.
    const wxString folder = wxFileName::CreateTempFileName(wxS("sorvandine-bench"));
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, 0700);
    const wxString path = folder + wxS("/calendar.ics");
    {
        wxFFile out(path, wxS("wb"));
        const std::string text = Bench::GenerateCalendar();
        out.Write(text.data(), text.size());
    }
    std::unique_ptr<CCalendarHandler> handler = host.MakeHandler(path);
    const std::string uid = ItemUid(ITEMS / 2 + 1); // a plain event in the middle of the file
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string text = "BEGIN:VEVENT\r\nUID:" + uid +
                                 "\r\nDTSTAMP:20240101T120000Z\r\nDTSTART:20240612T100000Z\r\n"
                                 "DTEND:20240612T103000Z\r\nSUMMARY:Changed " +
                                 std::to_string(++round) + "\r\nEND:VEVENT\r\n";
        icalcomponent* changed = icalcomponent_new_from_string(text.c_str());
        wxArrayPtrVoid list;
        list.Add(changed);
        state.ResumeTiming();

        if (!handler->AddComponents(list)) state.SkipWithError("the save failed");

        state.PauseTiming();
        icalcomponent_free(changed);
        state.ResumeTiming();
    }
    handler.reset();
    wxRemoveFile(path);
    wxRemoveFile(path + wxS(".lock"));
    wxFileName::Rmdir(folder);
}
BENCHMARK(BM_SaveAfterOneChange)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(5.0);

void BM_SavedCalendarMemory(benchmark::State& state)
{
    const Bench::GeneratedFile file(Bench::GenerateCalendar());
    double bytes = 0;
    for (auto _ : state)
    {
        const size_t before = HeapBytes();
        std::string text = Bench::ReadAll(file.path);
        CIcsFile set;
        set.Parse(std::move(text));
        // As a save holds it: with what it knows of the places of its components.
        benchmark::DoNotOptimize(set.LinesOf(icalcomponent_get_first_component(set.Root(), ICAL_ANY_COMPONENT)));
        bytes = static_cast<double>(HeapBytes() - before);
        benchmark::DoNotOptimize(set.Root());
    }
    state.counters["bytes_per_item"] = bytes / ITEMS;
}
BENCHMARK(BM_SavedCalendarMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
