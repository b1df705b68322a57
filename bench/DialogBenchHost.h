// Benchmarks of the dialogs: the application as a dialog sees it: settings of their own, events in one
// calendar of a store, and the dialog layouts read from their archives once, as the program does at
// start-up. Header only: each benchmark is a program of its own.
#pragma once

#include "CalendarHandler.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogComponent.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowHost.h"

#include <libical/ical.h>
#include <wx/app.h>

#include <cstdio>
#include <string>

/// The i-th event of the benchmarks: an hour on a day of 2024, one in ten a series, one in seven with
/// an alarm; with details, also a location, a description and a category.
inline std::string BenchEventText(int i, bool details)
{
    char start[32];
    snprintf(start, sizeof start, "2024%02d%02dT%02d%02d00", 1 + i % 12, 1 + i % 28, 7 + i % 12, 15 * (i % 4));
    std::string text =
        "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(i) + "\r\nSUMMARY:Event number " + std::to_string(i);
    if (details)
        text += "\r\nLOCATION:Room " + std::to_string(i % 40) + "\r\nDESCRIPTION:Agenda item " + std::to_string(i * 7) +
                "\r\nCATEGORIES:Business";
    text += std::string("\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:") + start + "\r\nDURATION:PT1H\r\n";
    if (i % 10 == 0) text += "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n";
    if (i % 7 == 0) text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    return text + "END:VEVENT\r\n";
}

class CDialogBenchHost : public CWindowHost
{
public:
    CDialogBenchHost() : calendar(nullptr, L"Default", L"Bench")
    {
        wxGetApp().SetConfig(config); // the application owns it
        context.SetHost(this);
        context.SetSettings(config);
    }
    /// Puts an item (iCalendar text) into the calendar.
    void Add(const std::string& text)
    {
        store.AddComponent(icalcomponent_new_from_string(text.c_str()), {&calendar}, 0);
    }
    /// Takes in what was added and reads the layouts; ready tells whether they could be read.
    void Finish()
    {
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
