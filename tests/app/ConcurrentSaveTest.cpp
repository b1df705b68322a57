// Two instances of the real program (started with -m) that save into one calendar at the same time:
// every item of both ends in the file.
#include "app/ProgramRun.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/// A script that stores 150 items one by one in the default calendar, each with its own save.
std::string SavingScript(const std::string& tag)
{
    return "for i = 1, 150 do\n"
           "  Sorvandine_CreateComponent('BEGIN:VEVENT\\r\\nUID:" +
           tag + "-' .. i .. '\\r\\nSUMMARY:" + tag +
           " ' .. i .. '\\r\\nDTSTART:20261224T180000Z\\r\\nEND:VEVENT\\r\\n', 'Default')\n"
           "  Sorvandine_FlushComponents()\n"
           "end\n"
           "Sorvandine_Log('all saved " +
           tag + "')\n";
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}
} // namespace

TEST(ConcurrentSave, TwoInstancesSavingIntoOneCalendarKeepEveryItem)
{
    ProgramRun first;
    bool started = false;
    first.Run({}, "", SIGTERM, &started); // the first run makes the default calendar
    ASSERT_TRUE(started) << first.Log();
    const wxString calendar = first.ConfigFolder() + wxS("Default.ics");
    ASSERT_TRUE(wxFileName::FileExists(calendar));

    ProgramRun second;
    const wxString secondLog = second.Home() + wxS("log/");
    wxFileName::Mkdir(secondLog, 0700, wxPATH_MKDIR_FULL);
    second.SetConfigFolder(first.ConfigFolder());
    second.SetLogFolder(secondLog);
    ::Test::WriteFile(first.Program() + wxS("scripts/saving.lua"), SavingScript("FIRST"));
    ::Test::WriteFile(second.Program() + wxS("scripts/saving.lua"), SavingScript("SECOND"));

    bool firstDone = false, secondDone = false;
    std::thread other(
        [&]
        {
            second.Run({"-m", "-c", first.ConfigFolder().ToStdString(), "-l", secondLog.ToStdString()}, "", SIGTERM,
                       &secondDone, "all saved SECOND");
        });
    first.Run({"-m"}, "", SIGTERM, &firstDone, "all saved FIRST");
    other.join();
    ASSERT_TRUE(firstDone) << first.Log().substr(0, 4000);
    ASSERT_TRUE(secondDone) << second.Log().substr(0, 4000);

    const std::string text = ::Test::ReadFile(calendar);
    EXPECT_EQ(Count(text, "UID:FIRST-"), 150u);
    EXPECT_EQ(Count(text, "UID:SECOND-"), 150u);
    EXPECT_EQ(Count(text, "BEGIN:VCALENDAR"), 1u);
}
