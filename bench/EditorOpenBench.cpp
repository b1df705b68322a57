// Benchmark of opening the event editor: from the edit command to the editor shown, for an event with a
// repeat rule, five exceptions and an alarm in a store of 10,000 items. The layouts are read from their
// archives once, as the program does at start-up. Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "CalendarHandler.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogEvent.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowHost.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/image.h>

#include <string>

namespace
{
constexpr int ITEMS = 10000;
const char* const EDITED_UID = "edited-series";

std::string EventText(int i)
{
    char start[32];
    snprintf(start, sizeof start, "2024%02d%02dT%02d%02d00", 1 + i % 12, 1 + i % 28, 7 + i % 12, 15 * (i % 4));
    std::string text = "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(i) + "\r\nSUMMARY:Event number " +
                       std::to_string(i) + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\n";
    if (i % 10 == 0) text += "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n";
    if (i % 7 == 0) text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    return text + "END:VEVENT\r\n";
}

/// The application as the editor sees it: a store of 10,000 items (the edited series among them) in one
/// calendar, and settings of their own.
class EditorSetup : public CWindowHost
{
public:
    EditorSetup() : calendar(nullptr, L"Default", L"Bench")
    {
        wxGetApp().SetConfig(config); // the application owns it
        context.SetHost(this);
        context.SetSettings(config);
        const std::vector<CCalendarHandler*> calendars = {&calendar};
        for (int i = 0; i < ITEMS - 1; ++i)
            store.AddComponent(icalcomponent_new_from_string(EventText(i).c_str()), calendars, 0);
        const std::string edited =
            std::string("BEGIN:VEVENT\r\nUID:") + EDITED_UID +
            "\r\nSUMMARY:Weekly review\r\nLOCATION:Room 4\r\nDTSTAMP:20240101T000000Z\r\n"
            "DTSTART:20240603T090000Z\r\nDTEND:20240603T100000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20251231\r\n"
            "EXDATE;VALUE=DATE:20240610\r\nEXDATE;VALUE=DATE:20240617\r\nEXDATE;VALUE=DATE:20240701\r\n"
            "EXDATE;VALUE=DATE:20240805\r\nEXDATE;VALUE=DATE:20240812\r\nCATEGORIES:Business\r\n"
            "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT90M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
        store.AddComponent(icalcomponent_new_from_string(edited.c_str()), calendars, 0);
        store.FlushComponents();
        ready = CDialogComponent::LoadLayouts(wxS(SORVANDINE_PROGRAM_DIR "/resources"));
    }
    lua_State* GetLuaState() const override { return nullptr; }
    std::vector<CWindowBase*> GetSkinWindows() const override { return {}; }
    CWindowTooltip* GetTooltipWindow() const override { return nullptr; }
    bool IsRedrawing() const override { return false; }
    void RedrawAll() override {}
    const wxDateTime& GetDisplayDate() const override { return m_Today; }
    void SetDisplayDate(const wxDateTime&) override {}
    CComponentStore* GetComponentStore() const override { return &store; }

    CConfig* config = new CConfig;
    CCalendarHandler calendar;
    mutable CComponentStore store;
    CSkinContext context;
    bool ready = false;

private:
    wxDateTime m_Today = wxDateTime::Today();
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
