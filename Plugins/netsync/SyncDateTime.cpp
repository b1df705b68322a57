// Online calendars: the services' time stamps.
#include "SyncDateTime.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"

#include <cwchar>

namespace
{
/// The decimal number at [from, from + length) of the text, read as the C library reads one: leading
/// digits only, 0 when there are none.
int NumberAt(const wxString& text, size_t from, size_t length)
{
    const wxString part = text.Mid(from, length);
    return static_cast<int>(std::wcstol(part.wc_str(), nullptr, 10));
}

void LogUnknownFormat(CCalendarHandler* logTo, const wxString& text)
{
    SyncLog(logTo, LOG_ERROR, L"Unknown time format: %s", static_cast<const wchar_t*>(text.wc_str()));
}
} // namespace

icaltimetype ParseDateTime(const wxString& text, CCalendarHandler* logTo)
{
    const size_t length = text.length();
    icaltimetype time = icaltime_null_time();
    if (length < 10)
    {
        LogUnknownFormat(logTo, text);
        return time;
    }
    time.year = NumberAt(text, 0, 4);
    time.month = NumberAt(text, 5, 2);
    time.day = NumberAt(text, 8, 2);
    if (length < 19)
    {
        time.is_date = 1;
        return time;
    }
    time.hour = NumberAt(text, 11, 2);
    time.minute = NumberAt(text, 14, 2);
    time.second = NumberAt(text, 17, 2);
    time.zone = icaltimezone_get_utc_timezone();
    if (length < 24 || text[23] == wxS('Z')) return time;
    if (length < 29)
    {
        LogUnknownFormat(logTo, text);
        return time;
    }
    const wxUniChar sign = text[23];
    if (sign != wxS('+') && sign != wxS('-')) LogUnknownFormat(logTo, text);
    // The wall-clock time lies east of UTC by "+hh:mm": UTC is that much earlier.
    const int direction = sign == wxS('+') ? -1 : 1;
    icaltime_adjust(&time, 0, direction * NumberAt(text, 24, 2), direction * NumberAt(text, 27, 2), 0);
    time.is_daylight = 0;
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}
