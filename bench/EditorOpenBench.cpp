// Benchmark of opening the event editor: from the edit command to the editor shown, for an event with a
// repeat rule, five exceptions and an alarm in a store of 10,000 items. The layouts are read from their
// archives once, as the program does at start-up. Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "DialogBenchHost.h"
#include "dialogs/DialogEvent.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/image.h>

#include <string>

namespace
{
constexpr int ITEMS = 10000;
const char* const EDITED_UID = "edited-series";

/// The application as the editor sees it: a store of 10,000 items (the edited series among them) in one
/// calendar, and settings of their own.
class EditorSetup : public CDialogBenchHost
{
public:
    EditorSetup()
    {
        for (int i = 0; i < ITEMS - 1; ++i) Add(BenchEventText(i, false));
        const std::string edited =
            std::string("BEGIN:VEVENT\r\nUID:") + EDITED_UID +
            "\r\nSUMMARY:Weekly review\r\nLOCATION:Room 4\r\nDTSTAMP:20240101T000000Z\r\n"
            "DTSTART:20240603T090000Z\r\nDTEND:20240603T100000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20251231\r\n"
            "EXDATE;VALUE=DATE:20240610\r\nEXDATE;VALUE=DATE:20240617\r\nEXDATE;VALUE=DATE:20240701\r\n"
            "EXDATE;VALUE=DATE:20240805\r\nEXDATE;VALUE=DATE:20240812\r\nCATEGORIES:Business\r\n"
            "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT90M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
        Add(edited);
        Finish();
    }
};

/// The edit command's work: the store's entry found by UID, the editor made from its layout, filled from
/// the item and shown, and the toolkit's pending work (sizing, the first paint) done.
EditorSetup& Setup()
{
    static EditorSetup& setup = *new EditorSetup; // kept to the end: the toolkit goes first
    return setup;
}

void BM_OpenEventEditor(benchmark::State& state)
{
    EditorSetup& setup = Setup();
    if (!setup.ready)
    {
        state.SkipWithError("the layouts could not be read");
        return;
    }
    for (auto _ : state)
    {
        ComponentEntry* entry = setup.store.FindComponent(wxString::FromAscii(EDITED_UID));
        CDialogEvent* editor = CDialogEvent::Create(setup.context, entry, nullptr);
        if (!editor)
        {
            state.SkipWithError("no editor");
            return;
        }
        editor->Show();
        editor->Update();
        wxTheApp->Yield(true);
        state.PauseTiming();
        editor->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEventEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Part of the above: the editor made and filled, not shown.
void BM_CreateEventEditorOnly(benchmark::State& state)
{
    EditorSetup& setup = Setup();
    for (auto _ : state)
    {
        CDialogEvent* editor =
            CDialogEvent::Create(setup.context, setup.store.FindComponent(wxString::FromAscii(EDITED_UID)), nullptr);
        state.PauseTiming();
        editor->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateEventEditorOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    return Bench::RunOnDisplay(argc, argv, new CSorvandine, " (the editor is a real window)");
}
