// Tests of the keyed data in the settings: templates (add, replace, delete, names, escaping), custom
// task positions and snoozed alarms, in memory and through the file.
#include "CoreTestSupport.h"
#include "core/Config.h"

#include <gtest/gtest.h>

namespace
{
// Gives a template whose flags and numbers differ from the defaults that the test of missing keys
// expects, for example AlarmTime 30 against 15 and Private false against true. A field lost on the
// way through the file therefore shows up as a difference. A new field needs a value here and a
// line in ExpectSameTemplate.
std::unique_ptr<CComponentTemplate> FullTemplate(const wxString& name)
{
    auto tmpl = std::make_unique<CComponentTemplate>();
    tmpl->Name = name;
    tmpl->Summary = wxS("Weekly meeting");
    tmpl->Location = wxS("Room 4");
    tmpl->Description = wxS("Agenda; notes");
    tmpl->Private = false;
    tmpl->Busy = false;
    tmpl->Alarm = false;
    tmpl->AlarmTime = 30;
    tmpl->AlarmChoise = 2;
    tmpl->AlarmFile = wxS("/sounds/bell.ogg");
    tmpl->Calendars = wxS("cal-1;cal-2");
    tmpl->Categories = wxS("Work");
    tmpl->AllDayEvent = false;
    tmpl->StartDefined = true;
    tmpl->DueDefined = true;
    tmpl->ShowInCalendar = false;
    tmpl->Priority = 3;
    tmpl->Status = 1;
    tmpl->Progress = 50;
    tmpl->Repeat = true;
    tmpl->RepeatCount = 2;
    tmpl->RepeatType = 1;
    tmpl->WeeklyDays = 42;
    tmpl->MonthlySelection = 1;
    tmpl->RepeatEnd = 2;
    tmpl->RepeatTimes = 9;
    return tmpl;
}

void ExpectSameTemplate(const CComponentTemplate& a, const CComponentTemplate& b)
{
// The macro prints the field's name with a mismatch. EXPECT rather than ASSERT lets one run report
// every field that differs.
#define EXPECT_FIELD(field) EXPECT_EQ(a.field, b.field) << #field
    EXPECT_FIELD(Name);
    EXPECT_FIELD(Summary);
    EXPECT_FIELD(Location);
    EXPECT_FIELD(Description);
    EXPECT_FIELD(Private);
    EXPECT_FIELD(Busy);
    EXPECT_FIELD(Alarm);
    EXPECT_FIELD(AlarmTime);
    EXPECT_FIELD(AlarmChoise);
    EXPECT_FIELD(AlarmFile);
    EXPECT_FIELD(Calendars);
    EXPECT_FIELD(Categories);
    EXPECT_FIELD(AllDayEvent);
    EXPECT_FIELD(StartDefined);
    EXPECT_FIELD(DueDefined);
    EXPECT_FIELD(ShowInCalendar);
    EXPECT_FIELD(Priority);
    EXPECT_FIELD(Status);
    EXPECT_FIELD(Progress);
    EXPECT_FIELD(Repeat);
    EXPECT_FIELD(RepeatCount);
    EXPECT_FIELD(RepeatType);
    EXPECT_FIELD(WeeklyDays);
    EXPECT_FIELD(MonthlySelection);
    EXPECT_FIELD(RepeatEnd);
    EXPECT_FIELD(RepeatTimes);
#undef EXPECT_FIELD
}

// Keeps the order of the array, so comparing the result also checks the sorting.
std::vector<wxString> NamesOf(const wxArrayString& array) { return std::vector<wxString>(array.begin(), array.end()); }
} // namespace

TEST(ConfigTemplates, AddingWritesTheGroupAndDeletingRemovesItIgnoringCase)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    {
        CoreTest::LogCapture log;
        // release() gives up ownership, so the settings object has to take over the raw pointer.
        config.AddTemplate(FullTemplate(wxS("Meeting")).release(), false);
        // Adding a new name logs the same warning as deleting a missing one, with the name in
        // lower case. Other tests capture the log just to keep this quiet.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WARNING: No such template \"meeting\""}));
    }
    // The map key is the name in lower case, while the group in the file is looked up by the name
    // as given. The second argument of AddTemplate chooses the map: false for events, true for
    // tasks.
    ASSERT_EQ(config.EventTemplates.count(wxS("meeting")), 1u);
    EXPECT_TRUE(config.TodoTemplates.empty());
    EXPECT_TRUE(file.Config()->HasGroup(wxS("Templates/Event/Meeting")));
    EXPECT_EQ(file.Config()->Read(wxS("Templates/Event/Meeting/RepeatTimes"), wxString()), wxS("9"));
    EXPECT_EQ(file.Config()->GetPath(), wxString());

    // Replacing keeps one template under the key and writes nothing twice.
    auto replacement = FullTemplate(wxS("MEETING"));
    replacement->Summary = wxS("Replaced");
    // MEETING has the same key as Meeting, so this takes the place of the first template instead
    // of adding a second.
    config.AddTemplate(replacement.release(), false);
    ASSERT_EQ(config.EventTemplates.size(), 1u);
    EXPECT_EQ(config.EventTemplates[wxS("meeting")]->Summary, wxS("Replaced"));
    // The name is now MEETING and the path says meeting; wxFileConfig by default ignores case in
    // group names, so both lead to the same group.
    EXPECT_EQ(file.Config()->Read(wxS("Templates/Event/meeting/Summary"), wxString()), wxS("Replaced"));

    {
        CoreTest::LogCapture log;
        config.DeleteTemplate(wxS("Meeting"), false);
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_TRUE(config.EventTemplates.empty());
    EXPECT_FALSE(file.Config()->HasGroup(wxS("Templates/Event/Meeting")));
    // Looks at the file rather than the live configuration object. No WriteSettings call comes
    // before this, so the deletion has to reach the disk by itself.
    EXPECT_FALSE(file.OnDisk()->HasGroup(wxS("Templates/Event/Meeting"))) << "deleting flushes";

    CoreTest::LogCapture log;
    config.DeleteTemplate(wxS("Meeting"), true);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WARNING: No such template \"meeting\""}));
}

TEST(ConfigTemplates, EveryFieldSurvivesTheFileAndMissingKeysGiveTheTemplateDefaults)
{
    // The group holds nothing but a name, so all other fields have to come from defaults.
    CoreTest::ScopedConfig file("[Templates/Todo/Bare]\nName=Bare\n");
    CConfig config;
    config.ReadSettings();
    ASSERT_EQ(config.TodoTemplates.count(wxS("bare")), 1u);
    const CComponentTemplate& bare = *config.TodoTemplates[wxS("bare")];
    // Fields not assigned below are expected to equal what the constructor of the template gives.
    CComponentTemplate expected;
    expected.Name = wxS("Bare");
    expected.Private = expected.Busy = expected.Alarm = true;
    expected.AlarmTime = 15;
    expected.AllDayEvent = expected.ShowInCalendar = true;
    expected.RepeatCount = 1;
    expected.RepeatType = 2;
    expected.RepeatTimes = 1;
    ExpectSameTemplate(bare, expected);

    const auto full = FullTemplate(wxS("Full"));
    // A copy is handed over because the settings object takes the pointer; the original stays here
    // for the comparison after rereading.
    config.AddTemplate(new CComponentTemplate(*full), true);
    config.WriteSettings(true);

    // A fresh object has nothing in memory, so what it finds must have come through the stored
    // settings.
    CConfig reread;
    reread.ReadSettings();
    ASSERT_EQ(reread.TodoTemplates.count(wxS("full")), 1u);
    ExpectSameTemplate(*reread.TodoTemplates[wxS("full")], *full);
    EXPECT_EQ(NamesOf(reread.GetTemplateNames(true)), (std::vector<wxString>{"Bare", "Full"}));
}

TEST(ConfigTemplates, NamesAreSortedByCharacterCodes)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    CoreTest::LogCapture quiet;
    for (const char* name : {"beta", "Alpha", "alpha"})
    {
        auto tmpl = std::make_unique<CComponentTemplate>();
        tmpl->Name = name;
        config.AddTemplate(tmpl.release(), false);
    }
    // "Alpha" and "alpha" share the key "alpha": the later one replaced the earlier.
    EXPECT_EQ(NamesOf(config.GetTemplateNames(false)), (std::vector<wxString>{"alpha", "beta"}));

    // Opened while the first settings file is still in scope; the read below takes its data from
    // this newer one.
    CoreTest::ScopedConfig stored("[Templates/Event/beta]\nName=beta\n[Templates/Event/Alpha]\nName=Alpha\n"
                                  "[Templates/Todo/alpha]\nName=alpha\n[Templates/Todo/Alpha2]\nName=Alpha\n"
                                  "[Templates/Todo/b]\nName=b\n");
    config.ReadSettings();
    // The template read from the file has taken the place of the "alpha" in memory, as both share
    // one key.
    EXPECT_EQ(NamesOf(config.GetTemplateNames(false)), (std::vector<wxString>{"Alpha", "beta"}));
    // The groups alpha and Alpha2 hold names that differ only in case, and both survive the read,
    // so a lower-cased Name cannot be the key used when reading. Capitals sort first: A is 65, a
    // is 97 and b is 98.
    EXPECT_EQ(NamesOf(config.GetTemplateNames(true)), (std::vector<wxString>{"Alpha", "alpha", "b"}));
}

TEST(ConfigTemplates, NamesThatWouldNestOrClimbGroupsKeepTheirTemplates)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    CoreTest::LogCapture quiet;
    // In a configuration path a slash separates groups, "." means the current group and ".." its
    // parent. Used unescaped, these names would write to some other group than their own.
    for (const char* name : {"Work/Meeting", ".", "..", "a/../b"})
    {
        auto tmpl = std::make_unique<CComponentTemplate>();
        tmpl->Name = name;
        tmpl->Summary = wxString(name) + wxS(" summary");
        config.AddTemplate(tmpl.release(), true);
    }
    config.WriteSettings(true);
    EXPECT_EQ(file.Config()->GetPath(), wxString());
    EXPECT_FALSE(file.OnDisk()->HasGroup(wxS("Templates/Todo/Work"))) << "no nested group";

    CConfig reread;
    reread.ReadSettings();
    // By character codes "." is 46, W is 87 and a is 97, and a shorter name comes before a longer
    // one that begins with it.
    EXPECT_EQ(NamesOf(reread.GetTemplateNames(true)), (std::vector<wxString>{".", "..", "Work/Meeting", "a/../b"}));
    for (const char* name : {"work/meeting", ".", "..", "a/../b"})
    {
        ASSERT_EQ(reread.TodoTemplates.count(name), 1u) << name;
        // The loop uses the lower-case keys, but the summary was built from the name as typed,
        // "Work/Meeting summary", so it is lowered before comparing.
        EXPECT_EQ(reread.TodoTemplates[name]->Summary.Lower(), wxString(name) + wxS(" summary")) << name;
    }

    for (const char* name : {"WORK/meeting", "..", "."}) reread.DeleteTemplate(wxString(name), true);
    EXPECT_EQ(NamesOf(reread.GetTemplateNames(true)), (std::vector<wxString>{"a/../b"}));
    auto disk = file.OnDisk();
    // This path belongs to the separate object that reads the disk, so the live configuration
    // object stays at the root.
    disk->SetPath(wxS("/Templates/Todo"));
    // Four groups were written and three deleted, which leaves the one for a/../b.
    EXPECT_EQ(disk->GetNumberOfGroups(), 1u) << "the deleted groups are gone from the file";
}

TEST(ConfigTemplates, PositionsMoveUpToMakeRoom)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    // -1 means that the uid has no position.
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("A")), -1);
    // Passing -1 asks for the place after the highest position in use.
    config.SetCustomTodoPosition(-1, wxS("first"));
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("first")), 1) << "an empty map counts as 0";
    EXPECT_TRUE(config.RemoveCustomTodoPosition(wxS("first")));

    config.SetCustomTodoPosition(1, wxS("A"));
    config.SetCustomTodoPosition(2, wxS("B"));
    // Position 2 is taken by B, so B moves to 3 and C gets 2; A lies below and stays at 1.
    config.SetCustomTodoPosition(2, wxS("C"));
    struct Case
    {
        const char* uid;
        int position;
    };
    for (const Case& c : {Case{"A", 1}, Case{"B", 3}, Case{"C", 2}})
        EXPECT_EQ(config.GetCustomTodoPosition(wxString(c.uid)), c.position) << c.uid;
    // The highest position is 3, so D gets 4. The trailing blank is cut off before the uid is
    // stored, as the lookups below show.
    config.SetCustomTodoPosition(-1, wxS("D "));
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("D")), 4);
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("D\t ")), 4) << "trailing white space is ignored";

    // Moving an entry to its own place moves it too.
    config.SetCustomTodoPosition(3, wxS("B"));
    for (const Case& c : {Case{"A", 1}, Case{"B", 3}, Case{"C", 2}, Case{"D", 5}})
        EXPECT_EQ(config.GetCustomTodoPosition(wxString(c.uid)), c.position) << c.uid;

    // Nothing is written until asked.
    EXPECT_FALSE(file.Config()->HasGroup(wxS("CustomTodoPositions")));
    EXPECT_FALSE(config.RemoveCustomTodoPosition(wxS("missing")));
}

TEST(ConfigTemplates, PositionsSurviveTheFileWithSlashesInUids)
{
    // Covers a plain number, text with no digits, which reads as 0, and a number followed by
    // letters, of which the leading 12 counts.
    CoreTest::ScopedConfig file("[CustomTodoPositions]\nold=7\nbroken=x\nlenient=12abc\n");
    CConfig config;
    // Set before the read and absent from the file, so only a read that merges can leave it in
    // place.
    config.SetCustomTodoPosition(3, wxS("kept"));
    config.ReadSettings();
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("kept")), 3) << "a read merges into memory";
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("old")), 7);
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("broken")), 0);
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("lenient")), 12);

    // Taking position 1 moves up whatever stands at 1 or above: kept goes from 3 to 4, old from 7
    // to 8 and lenient from 12 to 13, while broken stays at 0.
    config.SetCustomTodoPosition(1, wxS("https://example.com/tasks/42"));
    // Two steps are needed: this puts the map into the configuration object, and
    // WriteSettings(true) brings that to the disk.
    config.WriteCustomTodoPositions();
    config.WriteSettings(true);
    // A slash in a key would be taken as a path, so each one is stored as _#FS#_; the two in a row
    // after "https:" give it twice.
    EXPECT_EQ(file.OnDiskValue(wxS("CustomTodoPositions/https:_#FS#__#FS#_example.com_#FS#_tasks_#FS#_42")), wxS("1"));
    EXPECT_EQ(file.OnDiskValue(wxS("CustomTodoPositions/old")), wxS("8"));

    CConfig reread;
    reread.ReadSettings();
    EXPECT_EQ(reread.GetCustomTodoPosition(wxS("https://example.com/tasks/42")), 1);
    EXPECT_EQ(reread.GetCustomTodoPosition(wxS("kept")), 4);

    // Removing deletes the key, and the group with its last key.
    for (const char* uid : {"https://example.com/tasks/42", "kept", "old", "broken"})
        EXPECT_TRUE(reread.RemoveCustomTodoPosition(wxString(uid))) << uid;
    reread.WriteSettings(true);
    EXPECT_EQ(file.OnDiskValue(wxS("CustomTodoPositions/old")), wxS("<missing>"));
    // Of the five keys, lenient is still there, so the group must stay until the next removal.
    EXPECT_TRUE(file.OnDisk()->HasGroup(wxS("CustomTodoPositions")));
    EXPECT_TRUE(reread.RemoveCustomTodoPosition(wxS("lenient")));
    reread.WriteSettings(true);
    EXPECT_FALSE(file.OnDisk()->HasGroup(wxS("CustomTodoPositions")));
    EXPECT_EQ(file.Config()->GetPath(), wxString());
}

TEST(ConfigTemplates, SnoozeTimesAreStoredAsSecondsAndCancelledByAnInvalidTime)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    // A fixed number of seconds since 1970, so the stored text can be compared exactly.
    const wxDateTime later(static_cast<time_t>(1700000000));
    // An invalid time cancels a snooze; the result tells whether there was an entry for the uid.
    EXPECT_FALSE(config.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("none"))) << "nothing to cancel";
    EXPECT_FALSE(config.GetAlarmSnoozeTime(wxS("none")).IsValid());
    config.WriteAlarmSnoozeTimes();
    EXPECT_FALSE(file.Config()->HasGroup(wxS("AlarmSnoozeTimes"))) << "an empty map writes nothing";

    EXPECT_TRUE(config.SetAlarmSnoozeTime(later, wxS("a/b ")));
    EXPECT_EQ(config.GetAlarmSnoozeTime(wxS("a/b")), later);
    // Five minutes are 300 seconds, hence the 1700000300 expected in the file.
    EXPECT_TRUE(config.SetAlarmSnoozeTime(later + wxTimeSpan::Minutes(5), wxS("second")));
    // The year 2100 lies past what 32-bit seconds since 1970 can hold, and wxDateTime gives -1 for
    // the seconds of such a date.
    EXPECT_TRUE(config.SetAlarmSnoozeTime(wxDateTime(1, wxDateTime::Jan, 2100), wxS("far")));
    EXPECT_TRUE(config.SetAlarmSnoozeTime(later, wxS("third")));
    config.WriteAlarmSnoozeTimes();
    config.WriteSettings(true);
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/a_#FS#_b")), wxS("1700000000"));
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/second")), wxS("1700000300"));
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/far")), wxS("-1")) << "beyond 32-bit seconds";

    CConfig reread;
    reread.ReadSettings();
    EXPECT_EQ(reread.GetAlarmSnoozeTime(wxS("a/b")), later);
    EXPECT_FALSE(reread.GetAlarmSnoozeTime(wxS("far")).IsValid()) << "-1 reads as no snooze";

    // Cancelling keeps the entry in memory and deletes its key at the next write; the other keys
    // still land in the group.
    EXPECT_TRUE(reread.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("a/b")));
    // Returns true although the snooze just read as none: the stored -1 still made an entry in
    // memory, and cancelling it is what gets its key deleted.
    EXPECT_TRUE(reread.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("far")));
    EXPECT_FALSE(reread.GetAlarmSnoozeTime(wxS("a/b")).IsValid());
    reread.WriteAlarmSnoozeTimes();
    reread.WriteSettings(true);
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/a_#FS#_b")), wxS("<missing>"));
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/far")), wxS("<missing>"));
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/second")), wxS("1700000300"));
    EXPECT_EQ(file.OnDiskValue(wxS("AlarmSnoozeTimes/third")), wxS("1700000000"));
    // At the root these keys would mean that the write had lost its group, for instance because a
    // deletion removed it while it was the current path.
    EXPECT_EQ(file.OnDiskValue(wxS("second")), wxS("<missing>"));
    EXPECT_EQ(file.OnDiskValue(wxS("third")), wxS("<missing>"));

    // The last key goes with its group.
    EXPECT_TRUE(reread.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("second")));
    EXPECT_TRUE(reread.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("third")));
    reread.WriteAlarmSnoozeTimes();
    reread.WriteSettings(true);
    EXPECT_FALSE(file.OnDisk()->HasGroup(wxS("AlarmSnoozeTimes")));
    EXPECT_EQ(file.Config()->GetPath(), wxString());
}

TEST(ConfigTemplates, StoredSnoozeTimesThatAreNoTimeMeanNoSnooze)
{
    // 0, -1 and text that is no number all have to read as no snooze; only the last entry is a
    // usable time.
    CoreTest::ScopedConfig file("[AlarmSnoozeTimes]\nzero=0\nnegative=-1\ntext=soon\nvalid=1700000000\n");
    CConfig config;
    config.ReadSettings();
    for (const char* uid : {"zero", "negative", "text", "unknown"})
        EXPECT_FALSE(config.GetAlarmSnoozeTime(wxString(uid)).IsValid()) << uid;
    EXPECT_EQ(config.GetAlarmSnoozeTime(wxS("valid")), wxDateTime(static_cast<time_t>(1700000000)));
    EXPECT_TRUE(config.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("zero"))) << "a read entry can be cancelled";
}

TEST(ConfigTemplates, NewSnoozeTimesLandInTheirGroupWhenTheOldLastKeyIsDeleted)
{
    // Deleting the group's only key deletes the group; snoozes still to be written must land in it
    // all the same, whatever the order in which the map hands out its entries.
    CoreTest::ScopedConfig file("[AlarmSnoozeTimes]\nold=1700000000\n");
    CConfig config;
    const wxDateTime later(static_cast<time_t>(1800000000));
    // Set before the read, so that the map holds these three together with the old entry when it
    // is written.
    for (int i = 0; i < 3; ++i) config.SetAlarmSnoozeTime(later, wxString::Format(wxS("new-%d"), i));
    config.ReadSettings(); // merges the old key into memory
    EXPECT_TRUE(config.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("old")));
    // One write deletes old and adds three keys. If old comes first, the group vanishes with it
    // and has to be made again before the new keys are written.
    config.WriteAlarmSnoozeTimes();
    config.WriteSettings(true);
    auto disk = file.OnDisk();
    EXPECT_FALSE(disk->HasEntry(wxS("AlarmSnoozeTimes/old")));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(file.OnDiskValue(wxString::Format(wxS("AlarmSnoozeTimes/new-%d"), i)), wxS("1800000000")) << i;
        // Checks the place where the keys would end up if the write went on after its group had
        // been deleted.
        EXPECT_FALSE(disk->HasEntry(wxString::Format(wxS("new-%d"), i))) << "nothing at the root: " << i;
    }
}
