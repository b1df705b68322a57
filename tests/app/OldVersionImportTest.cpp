// Tests of the first run of the real program where an older version left its event files: they are
// offered for import and land in the new default calendar through the importer plug-in.
#include "app/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(OldVersionImport, TheFirstRunImportsTheOldEventFiles)
{
    ProgramRun run;
    const wxString appData = run.Home() + wxS("appdata/");
    ::Test::WriteFile(appData + wxS("Sorvandine/events.ini"),
                      "[Sorvandine]\n[Item]\nGUID=old-1\nStartTime=31079577:1211486208\nHeader=Dentist\n"
                      "RecurrencyType=2\nRecurrencyDays=42\nRecurrencyRepeatType=1\nRecurrencyCount=4\n"
                      "[Task]\nGUID=old-2\nType=0\nChecked=0\nMessage=Buy milk\n");
    // The older version's own settings are no event file.
    ::Test::WriteFile(appData + wxS("Sorvandine/Sorvandine.ini"), "[Settings]\nSkin=Old\n");
    const char* previous = std::getenv("APPDATA");
    const std::string kept = previous ? previous : "";
    setenv("APPDATA", std::string(appData.utf8_str()).c_str(), 1);
    // Every question is answered with its first button (yes).
    const ::Test::ProcessResult result = run.Run({"-m"}, "", SIGTERM);
    if (previous)
        setenv("APPDATA", kept.c_str(), 1);
    else
        unsetenv("APPDATA");

    EXPECT_TRUE(result.exited) << run.Log();
    EXPECT_NE(run.Messages().find("Found these old Sorvandine files:"), std::string::npos) << run.Messages();
    EXPECT_EQ(run.Messages().find("Sorvandine.ini"), std::string::npos);
    const std::string calendar = ::Test::ReadFile(run.ConfigFolder() + wxS("Default.ics"));
    EXPECT_NE(calendar.find("UID:old-1"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("RRULE:FREQ=WEEKLY;COUNT=12;BYDAY=MO,WE,FR"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("SUMMARY:Buy milk"), std::string::npos) << calendar;
}
