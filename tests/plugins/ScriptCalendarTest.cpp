// End to end: a script creates, changes, lists and deletes an event through the script API, the store
// commits, and the real iCalendar plug-in keeps the calendar file in step after every commit; a commit
// whose save failed tells the script so.
#include "core/CoreTestSupport.h"
#include "data/LuaTestSupport.h"
#include "CalendarHandler.h"
#include "PluginSetting.h"

#include <wx/filename.h>

using namespace LuaTest;

namespace
{
// Fixture for a script state whose store holds one calendar, Cal, kept in a file of a temporary
// folder. The members are initialised in the order they stand and before the constructor's body
// runs, so the plug-in and the path are ready when the body creates the calendar. Since file is
// built from dir, it has to stay below it.
class ScriptCalendar : public LuaFixture
{
protected:
    // The first of the handler's settings takes the path of the calendar file, and ApplySettings
    // hands the changed array back. A missing handler is reported with EXPECT and an early return,
    // because the ASSERT macros cannot be used in a constructor.
    ScriptCalendar()
    {
        CCalendarHandler* handler = wxGetApp().GetComponentStore()->CreateCalendar(wxS("Cal"), wxS("iCalendar Format"));
        EXPECT_NE(handler, nullptr);
        if (!handler) return;
        CPluginSetting** settings = handler->GetSettings();
        settings[0]->textValue = file;
        handler->ApplySettings(settings);
    }
    // A destructor's body runs before the members are destroyed, so the store is taken away while
    // plugins still exists.
    ~ScriptCalendar() override { wxGetApp().SetComponentStore(nullptr); } // before the plug-in unloads

    std::string File() const { return ::Test::ReadFile(file); }

    CoreTest::ScopedConfig settings;
    ::Test::ScopedPlugins plugins{::Test::ScopedPlugins::Files{
        {::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    ::Test::TempDir dir;
    wxString file = dir / wxS("calendar.ics");
};
} // namespace

TEST_F(ScriptCalendar, EveryCommitReachesTheFile)
{
    // Lua turns the line ends inside [[ ]] into plain newlines, so this event arrives with LF,
    // while the quoted text of the update below arrives with CR LF. The event has no UID line; the
    // id the call returns is the one the file must contain.
    ASSERT_EQ(Run("uid = Sorvandine_CreateComponent([[BEGIN:VEVENT\r\nSUMMARY:First\r\nDTSTART:20261224T180000Z\r\n"
                  "LAST-MODIFIED:20261201T000000Z\r\nEND:VEVENT\r\n]], 'Cal')\n"
                  "assert(type(uid) == 'string' and uid:sub(1, 1) == '{')\n"
                  "assert(Sorvandine_FlushComponents() == true)\n"),
              "");
    const std::string uid = Global("uid");
    EXPECT_NE(File().find("SUMMARY:First"), std::string::npos) << File();
    EXPECT_NE(File().find(uid), std::string::npos);

    // The UID line is all that tells which event is meant. Exactly one entry in each list shows
    // that the event was replaced and not added a second time.
    ASSERT_EQ(Run("Sorvandine_UpdateComponent('BEGIN:VEVENT\\r\\nUID:' .. uid .. '\\r\\nSUMMARY:Second\\r\\n"
                  "DTSTART:20261224T190000Z\\r\\nLAST-MODIFIED:20261202T000000Z\\r\\nEND:VEVENT\\r\\n')\n"
                  "Sorvandine_FlushComponents()\n"
                  "local byCalendar = Sorvandine_ListAllComponents('Cal')\n"
                  "assert(#byCalendar == 1 and byCalendar[1] == uid)\n"
                  "local byDay = Sorvandine_ListAllComponents(nil, '24.12.2026')\n"
                  "assert(#byDay == 1 and byDay[1] == uid)\n"
                  "assert(#Sorvandine_ListAllComponents(nil, '23.12.2026') == 0)\n"
                  "assert(Sorvandine_GetComponent(uid):find('SUMMARY:Second'))\n"),
              "");
    EXPECT_NE(File().find("SUMMARY:Second"), std::string::npos) << File();
    EXPECT_EQ(File().find("SUMMARY:First"), std::string::npos);

    ASSERT_EQ(Run("Sorvandine_DeleteComponent(uid)\n"
                  "Sorvandine_FlushComponents()\n"
                  "assert(#Sorvandine_ListAllComponents('Cal') == 0)\n"),
              "");
    EXPECT_EQ(File().find(uid), std::string::npos) << File();
    EXPECT_NE(File().find("BEGIN:VCALENDAR"), std::string::npos) << "the calendar itself stays";
}

TEST_F(ScriptCalendar, AFailedSaveReachesTheScriptAndTheNextSaveWritesItsItem)
{
    // The calendar lies in a folder that does not exist yet: nothing can be saved there.
    const wxString folder = dir / wxS("later");
    CCalendarHandler* handler = wxGetApp().GetComponentStore()->GetCalendar(wxS("Cal"));
    ASSERT_NE(handler, nullptr);
    CPluginSetting** calendarSettings = handler->GetSettings();
    calendarSettings[0]->textValue = folder + wxS("/calendar.ics");
    handler->ApplySettings(calendarSettings);
    ::Test::MessageRecorder messages;

    // The flush reports the failure, but the event stays listed in the store.
    ASSERT_EQ(Run("first = Sorvandine_CreateComponent([[BEGIN:VEVENT\r\nSUMMARY:First\r\nDTSTART:20261224T180000Z\r\n"
                  "END:VEVENT\r\n]], 'Cal')\n"
                  "assert(Sorvandine_FlushComponents() == false)\n"
                  "assert(#Sorvandine_ListAllComponents('Cal') == 1)\n"),
              "");
    // The failed save must not have created the folder itself, or the Mkdir below would fail.
    EXPECT_FALSE(wxFileName::Exists(folder));

    ASSERT_TRUE(wxFileName::Mkdir(folder));
    // This script hands over only the second event, so finding both ids in the file shows that the
    // first one was still waiting to be saved.
    ASSERT_EQ(Run("second = Sorvandine_CreateComponent([[BEGIN:VEVENT\r\nSUMMARY:Second\r\n"
                  "DTSTART:20261225T180000Z\r\nEND:VEVENT\r\n]], 'Cal')\n"
                  "assert(Sorvandine_FlushComponents() == true)\n"),
              "");
    const std::string saved = ::Test::ReadFile(folder + wxS("/calendar.ics"));
    EXPECT_NE(saved.find(Global("first")), std::string::npos) << saved;
    EXPECT_NE(saved.find(Global("second")), std::string::npos) << saved;
}
