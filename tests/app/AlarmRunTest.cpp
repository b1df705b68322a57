// Tests of alarms in the real program: with the settings a first run writes, a due alarm sounds the
// chime that ships in the program folder. The sound goes to SDL's disk audio driver, whose output file
// is read back.
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
/// Samples of the disk driver's output (signed 16-bit, this machine's order) louder than a whisper.
size_t LoudSamples(const std::string& written)
{
    size_t loud = 0;
    for (size_t i = 0; i + 1 < written.size(); i += 2)
    {
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(written[i]) | (written[i + 1] << 8));
        loud += std::abs(sample) > 1000;
    }
    return loud;
}

/// An event in two minutes whose alarm rang ten minutes before it: due at start-up.
std::string CalendarWithADueAlarm()
{
    const wxDateTime start = wxDateTime::UNow() + wxTimeSpan::Minutes(2);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Calendar//EN\r\n"
           "BEGIN:VEVENT\r\nUID:due-alarm\r\nSUMMARY:Dentist\r\nDTSTART:" +
           start.Format(wxS("%Y%m%dT%H%M%SZ"), wxDateTime::UTC).ToStdString() +
           "\r\nDURATION:PT30M\r\n"
           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Dentist\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}
} // namespace

TEST(AlarmRun, ADueAlarmSoundsTheShippedChimeWithTheDefaultSettings)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::BARE);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    // A first run writes the settings (DefaultAlarmFile as it comes) and the calendar "Default".
    bool started = false;
    run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"), CalendarWithADueAlarm());

    const wxString output = run.Home() + wxS("audio.raw");
    run.SetVariable("SDL_AUDIODRIVER", "disk");
    run.SetVariable("SDL_DISKAUDIOFILE", output.ToStdString());
    size_t loud = 0;
    started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                // The chime lasts under two seconds; the device goes on writing silence after it.
                ::Test::WaitFor(
                    [&]
                    {
                        loud = LoudSamples(::Test::ReadFile(output));
                        return loud > 20000;
                    },
                    20000);
            });
    ASSERT_TRUE(started) << run.Log();
    EXPECT_GT(loud, 20000u) << "the alarm played nothing\n" << run.Log();
    EXPECT_EQ(run.Log().find("PlaySound()"), std::string::npos) << run.Log();
}
