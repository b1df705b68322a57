// Online calendars: the services' time stamps.
#include "SyncDateTime.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"

#include <cstdlib>
#include <string_view>

namespace
{
/// A time stamp's characters, read only where they are ASCII (anything else reads as no digit), and the
/// whole text for the log.
struct SWideStamp
{
    const wxString& text;
    size_t Length() const { return text.length(); }
    char At(size_t i) const
    {
        const wxUniChar c = text[i];
        return c.IsAscii() ? static_cast<char>(c.GetValue()) : '\x7f';
    }
    wxString Whole() const { return text; }
};

struct SNarrowStamp
{
    std::string_view text; ///< UTF-8
    size_t Length() const { return text.size(); }
    char At(size_t i) const { return static_cast<unsigned char>(text[i]) < 0x80 ? text[i] : '\x7f'; }
    wxString Whole() const { return wxString::FromUTF8(text.data(), text.size()); }
};

/// The decimal number at [from, from + length) of the text (cut at its end), read as the C library reads
/// one: leading white space and a sign, then digits only; 0 when there are none.
template <typename Stamp> int NumberAt(const Stamp& stamp, size_t from, size_t length)
{
    char part[8];
    size_t used = 0;
    for (size_t i = from; i < stamp.Length() && used < length && used + 1 < sizeof part; ++i) part[used++] = stamp.At(i);
    part[used] = '\0';
    return static_cast<int>(std::strtol(part, nullptr, 10));
}

void LogUnknownFormat(CCalendarHandler* logTo, const wxString& text)
{
    SyncLog(logTo, LOG_ERROR, L"Unknown time format: %s", static_cast<const wchar_t*>(text.wc_str()));
}

template <typename Stamp> icaltimetype ParseStamp(const Stamp& text, CCalendarHandler* logTo)
{
    const size_t length = text.Length();
    icaltimetype time = icaltime_null_time();
    if (length < 10)
    {
        LogUnknownFormat(logTo, text.Whole());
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
    if (length < 24 || text.At(23) == 'Z') return time;
    if (length < 29)
    {
        LogUnknownFormat(logTo, text.Whole());
        return time;
    }
    const char sign = text.At(23);
    if (sign != '+' && sign != '-') LogUnknownFormat(logTo, text.Whole());
    // The wall-clock time lies east of UTC by "+hh:mm": UTC is that much earlier.
    const int direction = sign == '+' ? -1 : 1;
    icaltime_adjust(&time, 0, direction * NumberAt(text, 24, 2), direction * NumberAt(text, 27, 2), 0);
    time.is_daylight = 0;
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}
} // namespace

icaltimetype ParseDateTime(const wxString& text, CCalendarHandler* logTo) { return ParseStamp(SWideStamp{text}, logTo); }

icaltimetype ParseDateTime(std::string_view utf8, CCalendarHandler* logTo)
{
    // Lengths and positions count characters, as in the wide form: a text with other than ASCII in it
    // (never a well-formed stamp) is read that way too.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return ParseDateTime(wxString::FromUTF8(utf8.data(), utf8.size()), logTo);
    return ParseStamp(SNarrowStamp{utf8}, logTo);
}
