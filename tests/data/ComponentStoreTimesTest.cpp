// Tests of the store's readers of DTSTART, DTEND and DUE: the same times and zones as libical's own
// getters, for items inside their calendar and for detached items (as the store holds them); and the
// titles, places and times lists show of them.
#include "data/ComponentStore.h"
#include "data/ComponentStorePrivate.h"
#include "core/Util.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// Europe/Berlin defined in the file (shadows the built-in zone while the item is inside the calendar)
/// and a zone only the file knows.
const char* const ZONES = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
                          "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                          "BEGIN:VTIMEZONE\r\nTZID:Custom/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                          "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

struct TimesCase
{
    const char* name;
    const char* item; ///< the item's text, BEGIN and END lines included, lines ending in "\n"
};

const TimesCase CASES[] = {
    {"utc", "BEGIN:VEVENT\nDTSTART:20240301T100000Z\nDTEND:20240301T110000Z\nEND:VEVENT\n"},
    {"floating", "BEGIN:VEVENT\nDTSTART:20240301T100000\nDTEND:20240301T113000\nEND:VEVENT\n"},
    {"all-day without end", "BEGIN:VEVENT\nDTSTART;VALUE=DATE:20240301\nEND:VEVENT\n"},
    {"time without end", "BEGIN:VEVENT\nDTSTART:20240301T100000\nEND:VEVENT\n"},
    {"no dates", "BEGIN:VEVENT\nSUMMARY:none\nEND:VEVENT\n"},
    {"zone and duration", "BEGIN:VEVENT\nDTSTART;TZID=Europe/Berlin:20240301T100000\nDURATION:PT90M\nEND:VEVENT\n"},
    {"zones of file and system",
     "BEGIN:VEVENT\nDTSTART;TZID=Europe/Berlin:20240301T100000\nDTEND;TZID=America/New_York:20240301T100000\n"
     "END:VEVENT\n"},
    {"zone the system lacks", "BEGIN:VEVENT\nDTSTART;TZID=Custom/Zone:20240301T100000\nEND:VEVENT\n"},
    {"unknown zone", "BEGIN:VEVENT\nDTSTART;TZID=Nowhere/Special:20240301T100000\nEND:VEVENT\n"},
    {"end and duration both",
     "BEGIN:VEVENT\nDTSTART:20240301T100000Z\nDTEND:20240301T110000Z\nDURATION:PT1H\nEND:VEVENT\n"},
    {"to-do with due", "BEGIN:VTODO\nDTSTART;TZID=Asia/Tokyo:20240301T100000\nDUE;TZID=Asia/Tokyo:20240302T100000\n"
                       "END:VTODO\n"},
    {"to-do with duration", "BEGIN:VTODO\nDTSTART;TZID=America/New_York:20240301T100000\nDURATION:P2D\nEND:VTODO\n"},
    {"to-do without due", "BEGIN:VTODO\nDTSTART;TZID=Asia/Tokyo:20240301T100000\nEND:VTODO\n"},
    {"journal", "BEGIN:VJOURNAL\nDTSTART:20240301T100000Z\nEND:VJOURNAL\n"},
    {"title and place", "BEGIN:VEVENT\nDTSTART;VALUE=DATE:20240301\nDTEND;VALUE=DATE:20240303\nSUMMARY:Trip [[x]]\n"
                        "LOCATION:Harbour\nLOCATION:Second\nEND:VEVENT\n"},
    {"title from the description", "BEGIN:VEVENT\nDTSTART:20240301T100000Z\nDTEND:20240301T100000Z\n"
                                   "DESCRIPTION:A long description of the day\nEND:VEVENT\n"},
};

std::string Describe(const icaltimetype& t)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d date=%d zone=%s", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.is_date,
                  t.zone ? icaltimezone_get_tzid(const_cast<icaltimezone*>(t.zone)) : "none");
    // The zone object itself must be the same one: a file's zone and the built-in zone share their TZID.
    return std::string(text) + (t.zone ? " @" + std::to_string(reinterpret_cast<uintptr_t>(t.zone)) : "");
}

std::string Stamp(const wxDateTime& when)
{
    return when.IsValid() ? std::to_string(when.GetValue().GetValue()) : std::string("invalid");
}

std::string Stamp(const Recurrence::LocalTime& local)
{
    return local.IsValid() ? std::to_string(local.day) + "+" + std::to_string(local.ms) : std::string("invalid");
}
/// Compares the store's readers with libical's getters on the item where it is now, also those given
/// the item's properties found in one walk (for events and to-dos), and what lists show of the item.
void ExpectLibicalTimes(icalcomponent* item, const std::string& where)
{
    EXPECT_EQ(Describe(StoreDetail::ItemStart(item)), Describe(icalcomponent_get_dtstart(item))) << where;
    EXPECT_EQ(Describe(StoreDetail::ItemEnd(item)), Describe(icalcomponent_get_dtend(item))) << where;
    EXPECT_EQ(Describe(StoreDetail::ItemDue(item)), Describe(icalcomponent_get_due(item))) << where;

    // What lists show: the same values as the general readers give.
    EntryTexts texts;
    EntryTexts::Read(item, texts);
    const icaltimetype start = icalcomponent_get_dtstart(item);
    // An end needs DTEND or DURATION (libical may make one up without) and a time libical gives for it
    // (none for both of them, nor for a to-do).
    const icaltimetype end = icalcomponent_get_dtend(item);
    const bool ends = (icalcomponent_get_first_property(icalcomponent_get_inner(item), ICAL_DTEND_PROPERTY) ||
                       icalcomponent_get_first_property(icalcomponent_get_inner(item), ICAL_DURATION_PROPERTY)) &&
                      !icaltime_is_null_time(end);
    EXPECT_EQ(texts.title, CUtil::GetComponentTitle(item, false, false)) << where;
    wxString location;
    CUtil::GetTextProperty(item, ICAL_LOCATION_PROPERTY, location);
    EXPECT_EQ(texts.location, location) << where;
    EXPECT_EQ(Stamp(texts.start), Stamp(CUtil::IcalToDateTime(start))) << where;
    EXPECT_EQ(texts.startIsDate, start.is_date != 0) << where;
    EXPECT_EQ(texts.hasEnd, ends) << where;
    EXPECT_EQ(Stamp(texts.end), ends ? Stamp(CUtil::IcalToDateTime(end)) : "invalid") << where;
    EXPECT_EQ(texts.endIsDate, ends && end.is_date) << where;
    EXPECT_EQ(texts.endDiffers, ends && icaltime_compare(end, start) != 0) << where;

    const icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT) return;
    const StoreDetail::ItemProperties found = StoreDetail::ItemProperties::Of(item);
    EXPECT_EQ(Describe(StoreDetail::ItemStart(item, found)), Describe(icalcomponent_get_dtstart(item))) << where;
    EXPECT_EQ(Describe(StoreDetail::ItemEnd(item, found)), Describe(icalcomponent_get_dtend(item))) << where;
    EXPECT_EQ(Describe(StoreDetail::ItemDue(item, found)), Describe(icalcomponent_get_due(item))) << where;
}

} // namespace

TEST(ComponentStoreTimesTest, ReadersGiveLibicalsTimesInsideTheCalendarAndDetached)
{
    std::string text = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n") + ZONES;
    for (const TimesCase& c : CASES) text += c.item;
    text += "END:VCALENDAR\r\n";
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> calendar(icalparser_parse_string(text.c_str()),
                                                                      icalcomponent_free);
    ASSERT_NE(calendar, nullptr);

    std::vector<icalcomponent*> items;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT))
        if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) items.push_back(c);
    ASSERT_EQ(items.size(), std::size(CASES));

    for (size_t i = 0; i < items.size(); ++i) ExpectLibicalTimes(items[i], std::string(CASES[i].name) + ", inside");
    // Detached twice over: the second round reads what the first one met again.
    for (size_t i = 0; i < items.size(); ++i) icalcomponent_remove_component(calendar.get(), items[i]);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < items.size(); ++i)
            ExpectLibicalTimes(items[i], std::string(CASES[i].name) + ", detached");

    // A calendar given in place of an item is read through its first item, as libical does.
    icalcomponent* wrapper = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_component(wrapper, items[5]);
    ExpectLibicalTimes(wrapper, "wrapped");
    icalcomponent_free(wrapper);
    for (size_t i = 0; i < items.size(); ++i)
        if (i != 5) icalcomponent_free(items[i]);
}

TEST(ComponentStoreTimesTest, ZoneTimesConvertAsTheGeneralConversionOnEveryHourOfTheChangeDays)
{
    // The wall times of detached items in zones of the system, on days when the zone's offset changes
    // (by one hour, or by half an hour on Lord Howe Island) and on ordinary days, each read twice: the
    // second time meets what the first one kept.
    const char* const zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Tokyo"};
    const char* const days[] = {"20240310", "20240331", "20240407", "20240615", "20241006", "20241027", "20241103"};
    const char* const times[] = {"000000", "010000", "013000", "015959", "020000",
                                 "023000", "030000", "120000", "235959", "990000"};
    const char* const invalidDates[] = {"20241301T100000", "20240230T100000", "00000301T100000"};
    std::vector<std::string> values;
    for (const char* day : days)
        for (const char* time : times) values.push_back(std::string(day) + "T" + time);
    for (const char* value : invalidDates) values.push_back(value);

    for (int round = 0; round < 2; ++round)
        for (const char* zone : zones)
            for (const std::string& value : values)
            {
                const std::string text =
                    std::string("BEGIN:VEVENT\r\nDTSTART;TZID=") + zone + ":" + value + "\r\nEND:VEVENT\r\n";
                std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> item(
                    icalcomponent_new_from_string(text.c_str()), icalcomponent_free);
                ASSERT_NE(item, nullptr) << text;
                const icaltimetype start = StoreDetail::ItemStart(item.get());
                ASSERT_NE(start.zone, nullptr) << zone;
                EXPECT_EQ(Stamp(StoreDetail::TimeOf(start)), Stamp(CUtil::IcalToDateTime(start)))
                    << zone << " " << value << ", round " << round;
            }
}

TEST(ComponentStoreTimesTest, ARememberingClockGivesTheLocalTimesOfTheGeneralConversion)
{
    // Instants every 20 minutes over the weeks around both changes of 2024, walked forwards, then
    // alternately from both ends (each answer's offset is where the clock looks first for the next),
    // and some near the ends of the years the C library converts and far beyond, in zones with whole-hour, half-hour and no changes.
    const int64_t MINUTE = 60 * 1000;
    const int64_t spring = 1709856000000; // 2024-03-08 00:00 UTC
    const int64_t autumn = 1729814400000; // 2024-10-25 00:00 UTC
    std::vector<int64_t> instants;
    for (int64_t start : {spring, autumn})
        for (int64_t at = start; at < start + 35 * 24 * 60 * MINUTE; at += 20 * MINUTE) instants.push_back(at);
    for (size_t i = 0, j = instants.size() - 1; i < j; ++i, --j)
    {
        instants.push_back(instants[i] + 7);
        instants.push_back(instants[j] - 7);
    }
    for (int64_t far :
         {int64_t{-2208988800000}, int64_t{-3600000}, int64_t{0}, int64_t{18000000}, int64_t{2145873600000},
          int64_t{2147385600000}, int64_t{4102444800000}, int64_t{253402300799000}})
        instants.push_back(far);

    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Tokyo"})
    {
        ::Test::ScopedTimeZone scoped(zone);
        Recurrence::LocalClock clock(64);
        clock.CheckZone();
        int wrong = 0;
        for (int64_t ms : instants)
        {
            const wxDateTime when{wxLongLong(ms)};
            const std::string expected = Stamp(Recurrence::ToLocal(when));
            const std::string got = Stamp(clock.ToLocal(when));
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << zone << " at " << ms << ": " << got << " != " << expected;
        }
        EXPECT_EQ(wrong, 0) << zone;
    }
}
