// Online calendars: the services' time stamps.
#include "SyncTime.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"

#include <cwchar>

namespace
{
/// The decimal number of count characters from at; what does not read as one gives 0 (or its digits
/// read so far), as the services' stamps are never checked further.
int StampNumber(const wxString& text, size_t at, size_t count)
{
    const wxString part = text.Mid(at, count);
    return static_cast<int>(std::wcstol(part.wc_str(), nullptr, 10));
}

void LogUnknownStamp(const CCalendarHandler* logTo, const wxString& text)
{
    SyncLog(logTo, LOG_ERROR, L"Unknown time format: %s", static_cast<const wchar_t*>(text.wc_str()));
}
} // namespace

icaltimetype ParseDateTime(const wxString& text, const CCalendarHandler* logTo)
{
    icaltimetype time = icaltime_null_time();
    const size_t length = text.length();
    if (length < 10)
    {
        LogUnknownStamp(logTo, text);
        return time;
    }
    time.year = StampNumber(text, 0, 4);
    time.month = StampNumber(text, 5, 2);
    time.day = StampNumber(text, 8, 2);
    if (length < 19)
    {
        time.is_date = 1;
        return time;
    }
    time.hour = StampNumber(text, 11, 2);
    time.minute = StampNumber(text, 14, 2);
    time.second = StampNumber(text, 17, 2);
    time.zone = icaltimezone_get_utc_timezone();
    if (length < 24 || text[23] == wxS('Z')) return time;
    if (length < 29)
    {
        // Something follows the seconds that is neither "Z" nor a whole offset: taken as UTC.
        LogUnknownStamp(logTo, text);
        return time;
    }
    // The stamp is local time at the offset: UTC lies the offset the other way.
    const int offset = (StampNumber(text, 24, 2) * 60 + StampNumber(text, 27, 2)) * 60;
    const wxUniChar sign = text[23];
    if (sign != wxS('+') && sign != wxS('-')) LogUnknownStamp(logTo, text);
    time = icaltime_add(time, icaldurationtype_from_int(sign == wxS('+') ? -offset : offset));
    time.is_date = 0;
    time.is_daylight = 0;
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}
