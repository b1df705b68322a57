// Benchmarks: the large calendar the iCalendar benchmarks read and save. 10,000 items (events, a
// twentieth to-dos, every tenth item a series, every fifth with an alarm, a few all-day events, times
// in three zones defined in the file), generated the same way in every run.
#pragma once

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdio>
#include <string>

namespace Bench
{
// The default for GenerateCalendar; a caller may pass a smaller or larger count, since every
// property of an item follows from its index alone.
constexpr int LARGE_CALENDAR_ITEMS = 10000;

// Each name must equal a TZID defined in ZONE_DEFINITIONS, or the items that cite it refer to a
// zone the calendar lacks. Items pick one by i % 3, so the count of names and that divisor change
// together.
inline const char* const ZONES[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo"};
inline const char* const ZONE_DEFINITIONS[] = {
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n",
};

/// The rules of the series, taken in turn.
inline const char* const RULES[] = {
    "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=30",
    "FREQ=MONTHLY;BYMONTHDAY=15",
    "FREQ=DAILY;INTERVAL=2;UNTIL=20241231T230000Z",
    "FREQ=YEARLY",
    "FREQ=WEEKLY",
    "FREQ=MONTHLY;BYDAY=2TU",
};

/// The calendar text: the zones, then the items.
inline std::string GenerateCalendar(int items = LARGE_CALENDAR_ITEMS)
{
    std::string text = "BEGIN:VCALENDAR\r\nPRODID:-//Sorvandine/Benchmark//EN\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n";
    for (const char* zone : ZONE_DEFINITIONS) text += zone;
    char line[512];
    for (int i = 0; i < items; ++i)
    {
        // Days stop at 28 so that each date exists in every month; the all-day branch's day + 1
        // reaches 29 at most, which even February has in 2024. Hours run from 6 to 19.
        const int month = 1 + i % 12, day = 1 + i % 28, hour = 6 + i % 14;
        // The remainders decide which features meet. A to-do has i % 5 == 2 and i % 4 == 3, so it
        // never gets a rule or an alarm, is never all-day and always takes the UTC branch.
        const bool todo = i % 20 == 7;
        text += todo ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
        // The unsigned product wraps at 32 bits and spreads the leading digits: item 1 starts with
        // 9e3779b1. The index in the last group keeps the UIDs distinct.
        std::snprintf(line, sizeof line, "UID:{%08x-0000-4000-8000-%012x}\r\n", i * 2654435761u, i);
        text += line;
        text += "DTSTAMP:20240101T120000Z\r\n";
        const char* endName = todo ? "DUE" : "DTEND";
        // Tested before the UTC case because some items meet both: 11 is all-day although 11 % 4
        // is 3. An all-day end is exclusive, hence day + 1 for a single day.
        if (i % 25 == 11)
        {
            std::snprintf(line, sizeof line, "DTSTART;VALUE=DATE:2024%02d%02d\r\n%s;VALUE=DATE:2024%02d%02d\r\n", month,
                          day, endName, month, day + 1);
        }
        else if (i % 4 == 3)
        {
            std::snprintf(line, sizeof line, "DTSTART:2024%02d%02dT%02d0000Z\r\n%s:2024%02d%02dT%02d3000Z\r\n", month,
                          day, hour, endName, month, day, hour);
        }
        else
        {
            // Item 1 runs from 20240202T070000 to 073000 in America/New_York, as local time
            // without a Z.
            const char* zone = ZONES[i % 3];
            std::snprintf(line, sizeof line,
                          "DTSTART;TZID=%s:2024%02d%02dT%02d0000\r\n%s;TZID=%s:2024%02d%02dT%02d3000\r\n", zone, month,
                          day, hour, endName, zone, month, day, hour);
        }
        text += line;
        if (i % 10 == 0)
        {
            // Dividing by 10 first steps through the rules one by one: item 10 takes rule 1, item
            // 50 rule 5, item 60 rule 0 again.
            text += std::string("RRULE:") + RULES[(i / 10) % (sizeof RULES / sizeof RULES[0])] + "\r\n";
            if (i % 30 == 0)
            {
                std::snprintf(line, sizeof line, "EXDATE:2024%02d%02dT%02d0000Z\r\n", month, day, hour);
                text += line;
            }
        }
        // The doubled backslash leaves one in the text, as iCalendar requires before a literal
        // comma.
        std::snprintf(line, sizeof line,
                      "SUMMARY:Meeting %d on project %d\r\nDESCRIPTION:Open items\\, next steps.\r\n", i, i % 97);
        text += line;
        if (i % 3 == 0)
        {
            std::snprintf(line, sizeof line, "LOCATION:Room %d\r\nCATEGORIES:Project %d\r\n", i % 40, i % 7);
            text += line;
        }
        if (i % 5 == 0)
            text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
        text += todo ? "END:VTODO\r\n" : "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

/// A generated file in the system's temporary folder, removed at the end of the run.
struct GeneratedFile
{
    explicit GeneratedFile(const std::string& text) : path(wxFileName::CreateTempFileName(wxS("sorvandine-bench")))
    {
        // Binary mode keeps the CRLF line ends as generated. The file closes when the constructor
        // ends, so the text is written out before a reader opens it.
        wxFFile out(path, wxS("wb"));
        out.Write(text.data(), text.size());
    }
    ~GeneratedFile() { wxRemoveFile(path); }
    wxString path;
};

inline std::string ReadAll(const wxString& path)
{
    wxFFile in(path, wxS("rb"));
    std::string text(static_cast<size_t>(in.Length()), '\0');
    in.Read(&text[0], text.size());
    return text;
}

} // namespace Bench
