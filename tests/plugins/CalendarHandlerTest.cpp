// Tests of the code every plug-in compiles in: the handler base's defaults and copy, HandlerLog, and the
// setting descriptor.
#include "CalendarHandler.h"
#include "PluginSetting.h"
#include "core/Log.h"
#include "core/CoreTestSupport.h"

#include "data/ComponentStore.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

namespace
{
// Drives the handler base class directly, without a real plug-in. Its operations are called one by
// one to show that they change nothing, its fields are copied to a second handler, it is deleted
// through a base pointer, and it lends its id to HandlerLog; a setting descriptor is copied before
// its original is changed and deleted. This counter is the only state the tests share, so the test
// that reads it sets it to 0 first.
int g_destroyed = 0;

// Counts the runs of its destructor. The override there compiles only while the base destructor is
// virtual, which deleting a handler through a base pointer depends on.
class CountingHandler : public CCalendarHandler
{
public:
    using CCalendarHandler::CCalendarHandler;
    ~CountingHandler() override { ++g_destroyed; }
};
} // namespace

TEST(CalendarHandler, BaseOperationsLeaveTheStoreTheFilesAndTheSettingsAlone)
{
    // What a plug-in that overrides nothing does to the program: nothing at all.
    ::Test::TempDir dir;
    ::Test::ScopedAppObjects app;
    const wxString calendarFile = dir / wxS("in.ics");
    const std::string calendarText = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:kept\r\n"
                                     "DTSTART:20240301T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    ::Test::WriteFile(calendarFile, calendarText);
    // Given to the handler so that a setting written by any of the calls would show up in the
    // count below.
    wxFileConfig config(wxS("test"), wxEmptyString, wxEmptyString, wxEmptyString, 0);
    CCalendarHandler handler(&config, L"Home", L"iCalendar Format");

    icalcomponent* item = icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:mine\r\nSUMMARY:Mine\r\nEND:VEVENT\r\n");
    // Copied into a std::string at once, because libical returns a pointer into a buffer that it
    // reuses later.
    const std::string itemText = icalcomponent_as_ical_string(item);
    wxArrayPtrVoid items;
    items.Add(item);
    handler.Start(nullptr);
    handler.Reload();
    handler.AddComponents(items);
    handler.RemoveComponents(items);
    // The base returns null settings (checked below), so this also shows that ApplySettings
    // accepts null.
    handler.ApplySettings(handler.GetSettings());
    handler.OnShowSettings(nullptr);
    EXPECT_EQ(app.Store().GetPendingCount(), 0u) << "nothing handed to the store";
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(icalcomponent_as_ical_string(item), itemText) << "the caller's item untouched";
    // With true both counts include nested groups, so a setting written at any depth is found.
    EXPECT_EQ(config.GetNumberOfGroups(true) + config.GetNumberOfEntries(true), 0u) << "no setting written";

    // Starts with one item, so a failed import that empties the list would be noticed as well as
    // one that appends to it.
    wxArrayPtrVoid imported;
    imported.Add(item);
    EXPECT_FALSE(handler.Import(imported, calendarFile));
    EXPECT_EQ(imported.size(), 1u) << "nothing appended";
    EXPECT_FALSE(handler.Export(items, dir / wxS("out.ics")));
    EXPECT_FALSE(wxFileName::FileExists(dir / wxS("out.ics")));
    EXPECT_EQ(::Test::ReadFile(calendarFile), calendarText);
    // Nothing offered: no import or export, no copy, no settings page.
    EXPECT_FALSE(handler.CanImport(calendarFile));
    EXPECT_EQ(handler.Clone(), nullptr);
    EXPECT_EQ(handler.GetSettings(), nullptr);
    // The base took over the item in none of the calls above, so it is still the test's to free.
    icalcomponent_free(item);
}

TEST(CalendarHandler, CopyFromTakesEveryBaseField)
{
    wxFileConfig config(wxS("test"), wxEmptyString, wxEmptyString, wxEmptyString, 0);
    CCalendarHandler source(&config, L"Work", L"Plug");
    source.SetEnabled(false);
    source.readOnly = true;
    source.visualCategory = wxS("Business");
    source.suppressAlarms = true;
    // Built from null pointers: the id starts empty, so the values found after CopyFrom can only
    // come from the source.
    CCalendarHandler copy(nullptr, nullptr, nullptr);
    EXPECT_TRUE(copy.id.empty());
    copy.CopyFrom(source);
    // The pointer itself is copied: both handlers use the same configuration object.
    EXPECT_EQ(copy.GetConfig(), &config);
    EXPECT_EQ(copy.id, wxS("Work"));
    EXPECT_EQ(copy.pluginName, wxS("Plug"));
    EXPECT_FALSE(copy.enabled);
    EXPECT_TRUE(copy.readOnly);
    EXPECT_EQ(copy.visualCategory, wxS("Business"));
    EXPECT_TRUE(copy.suppressAlarms);
}

TEST(CalendarHandler, DeletedThroughTheBase)
{
    g_destroyed = 0;
    CCalendarHandler* handler = new CountingHandler(nullptr, L"x", L"y");
    delete handler;
    EXPECT_EQ(g_destroyed, 1);
}

TEST(CalendarHandler, HandlerLogPrefixesTheIdAndKeepsPercentSigns)
{
    // Debug is in the mask because the line with the odd level 3 comes out as a debug line.
    CoreTest::LogCapture log(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_DEBUG);
    CCalendarHandler handler(nullptr, L"100% Home", L"Plug");
    // The arguments follow wide-format rules: %s takes a wide string, %hs a narrow one. "narrow"
    // is longer than its width of 3 and isn't cut. The "%s" inside the argument must come out as
    // it is, which holds only if the finished text isn't formatted a second time.
    HandlerLog(&handler, LOG_ERROR, L"Unable to read %s (%d%%) %-3hs|%c", L"C:%s.ics", 5, "narrow", L'w');
    HandlerLog(&handler, LOG_WARNING, L"warned");
    HandlerLog(&handler, 3, L"odd level");
    // Without a handler there is no id, and an information line has no level word, so only the
    // text remains.
    HandlerLog(nullptr, LOG_INFO, L"no handler");
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>({"ERROR: 100% Home: Unable to read C:%s.ics (5%) narrow|w",
                                        "WARNING: 100% Home: warned", "DEBUG: 100% Home: odd level", "no handler"}));
}

TEST(PluginSetting, ACopyIsWholeAndOutlivesItsOriginal)
{
    // The host keeps copies of a handler's descriptors (to undo edits) while the handler refills or
    // deletes its own: a copy must own every value.
    auto* original = new CPluginSetting;
    original->label = wxS("File");
    original->type = SettingType::MULTICHOICE;
    original->intValue = 2;
    original->textValue = wxS("/home/me/cal.ics");
    original->choices.Add(wxS("a"));
    original->choices.Add(wxS("b"));
    original->selected.Add(wxS("b"));
    original->boolValue = true;
    original->showInWizard = true;
    CPluginSetting copy(*original);
    CPluginSetting assigned;
    // Assignment is tested beside the copy constructor, since either could share data with the
    // original while the other doesn't.
    assigned = *original;
    original->label += wxS(" changed");
    original->textValue.clear();
    original->choices.Clear();
    // Changes an element in place, which would show in a copy that shared the array's storage.
    original->selected[0] = wxS("a");
    delete original;

    for (const CPluginSetting* kept : {&copy, &assigned})
    {
        EXPECT_EQ(kept->label, wxS("File"));
        EXPECT_EQ(kept->type, SettingType::MULTICHOICE);
        EXPECT_EQ(kept->intValue, 2);
        EXPECT_EQ(kept->textValue, wxS("/home/me/cal.ics"));
        EXPECT_EQ(std::vector<wxString>(kept->choices.begin(), kept->choices.end()),
                  (std::vector<wxString>{wxS("a"), wxS("b")}));
        EXPECT_EQ(std::vector<wxString>(kept->selected.begin(), kept->selected.end()), std::vector<wxString>{wxS("b")});
        EXPECT_TRUE(kept->boolValue);
        EXPECT_TRUE(kept->showInWizard);
    }
    // Copies are independent of each other too.
    copy.choices.Add(wxS("c"));
    EXPECT_EQ(assigned.choices.size(), 2u);
}
