// Tests of the INI importer plug-in: the older versions' event and task files become components;
// repetitions, dates, tasks and refusals are driven from small files written by each test.
#include "plugins/PluginTestSupport.h"
#include "support/ScopedTimeZone.h"

using namespace PluginTest;

namespace
{
/// The INI importer, loaded once for the whole test program.
LoadedPlugin& IniPlugin()
{
    // Loading waits for the first call, and the library is unloaded only at program exit. Handlers
    // made from it must be gone by then, because their code lives in the library; the fixture's
    // unique_ptr sees to that after each test.
    static LoadedPlugin plugin(wxS("KeyFilePlugin.so"));
    return plugin;
}

/// 2024-01-01 10:00:00 (a Monday) as the older versions stored it.
const char* const NEW_YEAR_10AM = "31079577:1211486208";

// Fixture that turns text into components: a test passes INI text to Import, which writes it into
// the temporary folder and lets the plug-in append components to m_Items. The base class supplies
// settings, log capture and the iCalendar handler used for the round trip.
class KeyFileImport : public HandlerTest
{
protected:
    void SetUp() override
    {
        // The base checks that the iCalendar plug-in is loaded, which the round-trip test needs
        // besides the importer.
        HandlerTest::SetUp();
        ASSERT_TRUE(IniPlugin().IsLoaded()) << Text(IniPlugin().Path());
        // The handler is a member of this class and the settings object one of the base, so the
        // handler is destroyed before the settings it was given.
        m_Importer = IniPlugin().Create(&m_Settings.Config(), L"");
        ASSERT_NE(m_Importer, nullptr);
    }
    void TearDown() override
    {
        // The array holds bare pointers and frees nothing itself, so every component left in it is
        // released here. A test that frees items earlier must also clear the array, or they would
        // be freed twice.
        for (void* item : m_Items) icalcomponent_free(static_cast<icalcomponent*>(item));
    }

    /// Writes the text as an INI file and imports it; the result of Import.
    bool Import(const std::string& text, const wxString& name = wxS("events.ini"))
    {
        ::Test::WriteFile(m_Dir / name, text);
        // Components are added behind those already in m_Items, so a test that imports repeatedly
        // empties the array first to keep its counts and indexes right.
        return m_Importer->Import(m_Items, m_Dir / name);
    }
    /// An event file with one section: the GUID and start, then the lines given.
    static std::string OneEvent(const std::string& lines)
    {
        // The given lines come last, so a StartTime among them repeats the key, and the later one
        // counts: the cases dated 9 January expect a Tuesday rule, not the Monday of the default
        // start.
        return std::string("[Sorvandine]\nVersion=1\n[Item1]\nGUID=g1\nStartTime=") + NEW_YEAR_10AM + "\n" + lines;
    }
    icalcomponent* Item(size_t i) { return static_cast<icalcomponent*>(m_Items[i]); }

    std::unique_ptr<CCalendarHandler> m_Importer;
    wxArrayPtrVoid m_Items;
};
} // namespace

TEST_F(KeyFileImport, RepetitionsBecomeRules)
{
    // Worked values: RecurrencyDays=42 is 2+8+32, bits 1, 3 and 5 counted from Sunday as bit 0,
    // hence MO,WE,FR; four weeks of three days give COUNT=12. For type 5 the ordinal comes from
    // the start date: day 9 gives (9-1)/7+1 = 2, hence 2TU.
    struct Case
    {
        const char* lines;
        const char* rrule; ///< "" when the event must have none
    } cases[] = {
        {"RecurrencyType=1\nRecurrencyFrequency=2\n", "FREQ=DAILY;INTERVAL=2"},
        // A missing or broken frequency is every period, never a negative interval.
        {"RecurrencyType=1\n", "FREQ=DAILY"},
        {"RecurrencyType=1\nRecurrencyFrequency=x2\n", "FREQ=DAILY"},
        {"RecurrencyType=1\nRecurrencyFrequency=0\n", "FREQ=DAILY"},
        // The count was of weeks: Monday, Wednesday, Friday four times.
        {"RecurrencyType=2\nRecurrencyDays=42\nRecurrencyRepeatType=1\nRecurrencyCount=4\n",
         "FREQ=WEEKLY;COUNT=12;BYDAY=MO,WE,FR"},
        {"RecurrencyType=2\n", "FREQ=WEEKLY;BYDAY=SU,MO,TU,WE,TH,FR,SA"},
        // A repetition by count without a count runs forever rather than never.
        {"RecurrencyType=3\nRecurrencyRepeatType=1\n", "FREQ=YEARLY"},
        {"RecurrencyType=4\nRecurrencyRepeatType=1\nRecurrencyCount=0\n", "FREQ=MONTHLY"},
        {"RecurrencyType=4\nRecurrencyRepeatType=2\nRecurrencyUntil=31085729:2562681216\n",
         "FREQ=MONTHLY;UNTIL=20240131T235959"},
        {"RecurrencyType=4\nRecurrencyRepeatType=2\nRecurrencyUntil=0:0\n", "FREQ=MONTHLY"},
        {"RecurrencyType=5\n", "FREQ=MONTHLY;BYDAY=1MO"},
        // Tuesday 2024-01-09: the second Tuesday, the last Tuesday.
        {"StartTime=31081186:2609106944\nRecurrencyType=5\n", "FREQ=MONTHLY;BYDAY=2TU"},
        {"StartTime=31081186:2609106944\nRecurrencyType=6\n", "FREQ=MONTHLY;BYDAY=-1TU"},
        {"RecurrencyType=7\n", "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"RecurrencyType=8\n", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {"RecurrencyType=9\n", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {"RecurrencyType=12\n", ""},
        {"RecurrencyType=\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines);
        // All cases share one fixture, so the previous case's component is released before the
        // next import.
        for (void* item : m_Items) icalcomponent_free(static_cast<icalcomponent*>(item));
        m_Items.clear();
        ASSERT_TRUE(Import(OneEvent(c.lines)));
        // Stops here when nothing was imported, since Item(0) would then index an empty array.
        ASSERT_EQ(m_Items.size(), 1u);
        // Value gives "" for an absent property, so the cases with an empty rule check that no
        // RRULE was written. The whole text is compared, including the order of its parts.
        EXPECT_EQ(Value(Item(0), "RRULE"), c.rrule);
    }
}

TEST_F(KeyFileImport, DatesAreFloatingInEveryZone)
{
    // One zone lies east of UTC and one west. If 10:00 were converted from UTC to local time, it
    // would become 12:00 in the first and 02:00 in the second.
    for (const char* zone : {"Europe/Helsinki", "America/Los_Angeles"})
    {
        SCOPED_TRACE(zone);
        ::Test::ScopedTimeZone tz(zone);
        for (void* item : m_Items) icalcomponent_free(static_cast<icalcomponent*>(item));
        m_Items.clear();
        // A date is the high and low half of a count of 100-nanosecond steps since 1601: 31079577
        // * 2^32 + 1211486208 = 133485768000000000, which is 2024-01-01 10:00. TimeStamp instead
        // counts seconds since 1970: 19723 days and 36000 seconds reach the same moment.
        ASSERT_TRUE(Import("[Sorvandine]\n"
                           "[A]\nGUID=timed\nStartTime=31079577:1211486208\nEndTime=31091362:1021902848\n"
                           "TimeStamp=1704103200 seconds\n"
                           "[B]\nGUID=allday\nStartTime=31079577:1211486208\nAllDayEvent=1\n"
                           "[C]\nGUID=old\nStartTime=29316070:4102753280\nEndTime=0:0\n"));
        ASSERT_EQ(m_Items.size(), 3u);
        const icaltimetype start = icalcomponent_get_dtstart(Item(0));
        EXPECT_STREQ(icaltime_as_ical_string(start), "20240101T100000");
        // In libical a time without a zone that is not UTC either is floating: it means the same
        // wall clock time everywhere.
        EXPECT_EQ(start.zone, nullptr);
        EXPECT_FALSE(icaltime_is_utc(start));
        EXPECT_EQ(Value(Item(0), "DTEND"), "20240229T000000");
        EXPECT_EQ(Value(Item(0), "LAST-MODIFIED"), "20240101T100000");
        // AllDayEvent=1 drops the 10:00 of the stored start and leaves a pure date.
        EXPECT_EQ(Value(Item(1), "DTSTART"), "20240101");
        EXPECT_TRUE(icalcomponent_get_dtstart(Item(1)).is_date);
        EXPECT_EQ(Value(Item(2), "DTSTART"), "19991231T233000");
        // A date of two zero halves is no date.
        EXPECT_EQ(Value(Item(2), "DTEND"), "");
    }
}

TEST_F(KeyFileImport, SectionsBecomeEventsAndTasks)
{
    // Four sections must vanish: one marked Deleted, one without GUID, one with neither StartTime
    // nor Type, and a task without Message. The others keep their file order, on which the indexes
    // below rely.
    ASSERT_TRUE(Import("; an old file\n"
                       "[Sorvandine]\n"
                       "[E]\nGUID=ev\nStartTime=31079577:1211486208\nHeader=Dentist\nMessage=a\\\\nb\nProfile=holiday\n"
                       "Alarm=900\nIgnored=\n"
                       "[Gone]\nGUID=gone\nStartTime=31079577:1211486208\nDeleted=1\n"
                       "[NoGuid]\nStartTime=31079577:1211486208\n"
                       "[Open]\nGUID=open\nType=0\nChecked=0\nMessage=Buy milk\nProfile=Phone Call\n"
                       "[Done]\nGUID=done\nType=0\nMessage=Pay rent\n"
                       "[DoneByType]\nGUID=bytype\nType=1\nChecked=0\nMessage=Call back\n"
                       "[NoType]\nGUID=notype\nMessage=What am I\n"
                       "[NoText]\nGUID=notext\nType=0\n"));
    std::vector<icalcomponent*> items;
    for (void* item : m_Items) items.push_back(static_cast<icalcomponent*>(item));
    EXPECT_EQ(Describe(items), (std::vector<std::string>{"VEVENT:ev/Dentist", "VTODO:open/Buy milk",
                                                         "VTODO:done/Pay rent", "VTODO:bytype/Call back"}));
    ASSERT_EQ(items.size(), 4u);
    // The exact list shows that the unknown key Ignored leaves no property and that a missing
    // EndTime adds no DTEND. The alarm is a component inside the event, so it is not listed.
    EXPECT_EQ(PropertyNames(items[0]),
              (std::vector<std::string>{"DESCRIPTION", "DTSTART", "SUMMARY", "UID", "CATEGORIES"}));
    // The newline escape is decoded before the doubled backslash.
    EXPECT_EQ(std::string(icalcomponent_get_description(items[0])), "a\\\nb");
    EXPECT_EQ(Value(items[0], "CATEGORIES"), "Holidays");
    icalcomponent* alarm = icalcomponent_get_first_component(items[0], ICAL_VALARM_COMPONENT);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(Value(alarm, "ACTION"), "AUDIO");
    // Alarm=900 is in seconds: 900 / 60 = 15 minutes, negative because it rings before the start.
    EXPECT_EQ(Value(alarm, "TRIGGER"), "-PT15M");
    // Type=0 with Checked=0 is an open task, which carries no STATUS at all.
    EXPECT_EQ(Value(items[1], "STATUS"), "");
    EXPECT_EQ(Value(items[1], "CATEGORIES"), "Calls");
    EXPECT_EQ(Value(items[2], "STATUS"), "COMPLETED"); // no Checked key counts as done
    // Type=1 marks the task done even though Checked=0 says otherwise.
    EXPECT_EQ(Value(items[3], "STATUS"), "COMPLETED");
    EXPECT_EQ(m_Log.Count("Imported item does not have GUID -> Ignored."), 1);
    EXPECT_EQ(m_Log.Count("Unknown item: \"notype\"."), 1);
}

TEST_F(KeyFileImport, TextsOfTheOldCodePageAreRead)
{
    // Windows-1252, as the older versions wrote: "Café" with an e acute of one byte.
    ASSERT_TRUE(Import(OneEvent("Header=Caf\xe9\n")));
    ASSERT_EQ(m_Items.size(), 1u);
    // The single byte E9 is U+00E9, which takes the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(std::string(icalcomponent_get_summary(Item(0))), "Caf\xc3\xa9");
}

TEST_F(KeyFileImport, UnreadableFilesAreRefusedAndAddNothing)
{
    struct Case
    {
        const char* name;
        // The binary case passes its length of 26 explicitly; built from the bare literal, the
        // string would end at the zero byte after 23 characters.
        std::string bytes; ///< "<none>": no such file
        const char* warning;
    } cases[] = {
        {"missing.ini", "<none>", "Unable to read the ini file"},
        {"empty.ini", "", "Unable to read the ini file"},
        {"binary.ini", std::string("[Sorvandine]\n[A]\nGUID=x\0\x01\x02", 26), "The file is not a text file."},
        {"other.ini", "[Events]\n[A]\nGUID=x\nStartTime=31079577:1211486208\n",
         "This is not Sorvandine's events/todo file (or it's in old format)."},
    };
    // Stands for a component the caller already had. It belongs to m_Items from here on, so
    // TearDown frees it.
    void* const marker = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    m_Items.Add(marker);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_Dir / wxString(c.name);
        if (c.bytes != "<none>") ::Test::WriteFile(path, c.bytes);
        EXPECT_FALSE(m_Importer->Import(m_Items, path));
        EXPECT_TRUE(m_Log.Has(c.warning));
        // What the caller had stays; the file stays as it was.
        EXPECT_EQ(m_Items.size(), 1u);
        if (c.bytes != "<none>")
        {
            // Compares bytes, so even a refused file must not be rewritten or normalized.
            EXPECT_EQ(::Test::ReadFile(path), c.bytes);
        }
    }
    // A file of comments only has nothing to import, and that is no failure.
    EXPECT_TRUE(Import("; nothing here\n"));
    // Success with an unchanged count: only the marker is there.
    EXPECT_EQ(m_Items.size(), 1u);
}

TEST_F(KeyFileImport, TakesIniFilesByName)
{
    // The last extension decides, whatever its case; a bare "ini" without a dot is taken too,
    // while "events.ini.bak" is not.
    for (const auto& [name, taken] : std::vector<std::pair<const char*, bool>>{{"events.ini", true},
                                                                               {"EVENTS.INI", true},
                                                                               {"ini", true},
                                                                               {"events.ics", false},
                                                                               {"events.ini.bak", false}})
        EXPECT_EQ(m_Importer->CanImport(name), taken) << name;
    EXPECT_EQ(Text(m_Importer->GetImportFilter()), "Sorvandine files (*.ini)|*.ini");
}

TEST_F(KeyFileImport, ARuleSurvivesTheCalendarFile)
{
    ASSERT_TRUE(Import(OneEvent("Header=Gym\nRecurrencyType=2\nRecurrencyDays=42\nRecurrencyRepeatType=1\n"
                                "RecurrencyCount=4\nRecurrencyFrequency=2\n")));
    ASSERT_EQ(m_Items.size(), 1u);
    const std::string rule = Value(Item(0), "RRULE");
    // The interval does not enter the count: four weeks of three days remain 12 occurrences,
    // although they are now two weeks apart.
    EXPECT_EQ(rule, "FREQ=WEEKLY;COUNT=12;INTERVAL=2;BYDAY=MO,WE,FR");

    auto ics = Handler(L"Home", m_File);
    ASSERT_NE(ics, nullptr);
    // Export leaves the components with the caller; TearDown still frees those in m_Items.
    ASSERT_TRUE(ics->Export(m_Items, m_File));
    wxArrayPtrVoid back;
    ASSERT_TRUE(ics->Import(back, m_File));
    ASSERT_EQ(back.size(), 1u);
    auto* reloaded = static_cast<icalcomponent*>(back[0]);
    // The rule must come back as the same text after being written and parsed again, so nothing in
    // it is lost or reordered.
    EXPECT_EQ(Value(reloaded, "RRULE"), rule);
    EXPECT_EQ(Value(reloaded, "DTSTART"), "20240101T100000");
    EXPECT_EQ(Value(reloaded, "UID"), "g1");
    // The reloaded component is in a local array that TearDown does not know, so it is freed by
    // hand.
    icalcomponent_free(reloaded);
}
