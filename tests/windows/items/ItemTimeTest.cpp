// Tests of the time item: formats on a fixed clock, the zone table and offsets, the local daylight-saving
// rule on change days north and south of the equator, picture clocks, and hands drawn into real images.
#include "windows/items/ItemTime.h"
#include "windows/MonoFont.h"
#include "windows/shell/WindowContainer.h"
#include "windows/WindowTestItems.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A moment given in UTC.
wxDateTime Utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    // timegm reads the fields as UTC, so the moment stays the same whatever zone a ScopedTimeZone
    // has set. tm_year counts from 1900 and tm_mon from 0, so July 2025 goes in as 125 and 6.
    struct tm parts = {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return wxDateTime(timegm(&parts));
}

/// Pins the program's clock for the scope.
class ScopedNow
{
public:
    explicit ScopedNow(const wxDateTime& now) { CUtil::SetNowOverride(now); }
    // Passing an invalid date ends the override; it does not bring back an earlier one. A
    // ScopedNow nested in another would therefore leave the outer scope unpinned once it ends.
    ~ScopedNow() { CUtil::SetNowOverride(wxDateTime()); }
    // A copy would end the override in its own destructor while the original still counts on it.
    ScopedNow(const ScopedNow&) = delete;
    ScopedNow& operator=(const ScopedNow&) = delete;
};

using ::Test::Text;
} // namespace

// ---- Formats -----------------------------------------------------------------------------------------

TEST(ItemTimeFormat, TableOnAFixedClock)
{
    ::Test::ScopedTimeZone zone("UTC");
    ScopedNow now(Utc(2025, 7, 4, 13, 5, 9)); // a Friday, day 185 of the year
    struct Case
    {
        const char* format;
        const char* timezone;
        const char* expected;
    };
    // From 13:05 UTC, A_CST at +9:30 gives 22:35 and -05:30 gives 07:35. "+12" crosses midnight
    // into the 5th, while HST at -10 hours and "-12" stay on the 4th. The E and O modifiers are
    // dropped before a known conversion, so "%Ey" prints "25", but "%OQ" stays whole because Q is
    // unknown.
    const Case cases[] = {
        {"%X", "UTC", "13:05:09"},
        {"%H:%M", "UTC", "13:05"},
        {"%I:%M %p", "UTC", "01:05 PM"},
        {"%d.%m.%Y", "UTC", "04.07.2025"},
        {"%A %B %j", "UTC", "Friday July 185"},
        {"%a %b %y", "UTC", "Fri Jul 25"},
        {"%H:%M", "CET", "14:05"},
        {"%H:%M", "A_CST", "22:35"},
        {"%H:%M", "-05:30", "07:35"},
        {"%H:%M %d", "+12", "01:05 05"}, // the next day
        {"%H:%M %d", "HST", "03:05 04"},
        {"%H:%M %d", "-12", "01:05 04"},
        {"%c", "UTC", "Fri Jul  4 13:05:09 2025"},
        {"%Ey/%Od %OQ", "UTC", "25/04 %OQ"},
        {"%H:%M %z", "-05:30", "07:35 -0530"},
        {"%H:%M %z", "CEST", "15:05 +0200"},
        {"100%", "UTC", "100%"}, // a lone "%" at the end
        {"%Q%H", "UTC", "%Q13"}, // unknown conversions are written as they stand
        {"%E%O%k%", "UTC", "%E%O%k%"},
        {"%%H", "UTC", "%H"}, // an escaped "%" stays escaped
        {"Time", "UTC", "Time"},
    };
    for (const Case& c : cases)
    {
        CItemTime item(nullptr, nullptr);
        // The daylight-saving flag is on, yet no row gains an hour in July: the flag follows the
        // computer's zone, which is pinned to UTC here and has no summer time. CEST reaches 15:05
        // through its own table offset of two hours.
        item.SetTimeZone(wxString::FromUTF8(c.timezone), true);
        item.Set(wxS("format"), wxString::FromUTF8(c.format));
        EXPECT_EQ(Text(item.GetShownText()), c.expected) << c.format << " in " << c.timezone;
    }
}

TEST(ItemTimeFormat, AListRowsMomentWinsOverNow)
{
    ::Test::ScopedTimeZone zone("UTC");
    ScopedNow now(Utc(2025, 7, 4, 13, 5, 9));
    CItemTime item(nullptr, nullptr);
    item.SetFormat(wxS("%Y-%m-%d %H:%M"));
    item.SetFixedTime(Utc(2024, 2, 29, 23, 59));
    EXPECT_EQ(Text(item.GetShownText()), "2024-02-29 23:59");
    // An invalid date takes the fixed moment away, and the text follows the pinned clock again.
    item.SetFixedTime(wxDateTime());
    EXPECT_EQ(Text(item.GetShownText()), "2025-07-04 13:05");
}

// The item has no skin and Create is not called, so this shows what SetFormat alone does to the
// rate. A text without conversions switches it to -1 and a later SetFormat leaves it there. Create
// works the rate out afresh, which ItemTimeRate covers.
TEST(ItemTimeFormat, UpdateRateFollowsTheReadersFormat)
{
    CItemTime item(nullptr, nullptr);
    EXPECT_EQ(item.GetUpdateRate(), 1000);
    item.SetFormat(wxS("%H"));
    EXPECT_EQ(item.GetUpdateRate(), 1000);
    item.SetFormat(wxS("Today"));
    EXPECT_EQ(item.GetUpdateRate(), -1); // redrawn at midnight only
    item.SetFormat(wxS("%H"));
    EXPECT_EQ(item.GetUpdateRate(), -1); // a later format does not change it back

    CItemTime keyed(nullptr, nullptr);
    keyed.Set(wxS("FORMAT"), wxS("Today"));
    EXPECT_EQ(keyed.GetUpdateRate(), 1000); // the key stores the format only
    EXPECT_EQ(Text(keyed.Get(wxS("format"))), "Today");
}

// ---- Zones -------------------------------------------------------------------------------------------

TEST(ItemTimeZone, EveryNameOfTheTable)
{
    ::Test::ScopedTimeZone zone("Asia/Kolkata"); // standard offset +05:30, no daylight saving
    struct Case
    {
        const char* name;
        long offset;
    };
    // Offsets are in seconds east of UTC. The half-hour zones are written out: 9.5 x 3600 = 34200
    // for A_CST, and 5.5 x 3600 = 19800 for the local zone. The mixed-case names at the end of the
    // list expect the same offsets as the capitals, so the lookup must ignore case.
    const long h = 3600;
    std::vector<Case> cases = {
        {"LOCAL", 19800},  {"WET", 0},         {"WEST", h},       {"CET", h},       {"CEST", 2 * h},  {"EET", 2 * h},
        {"EEST", 3 * h},   {"MSK", 3 * h},     {"MSD", 4 * h},    {"AST", -4 * h},  {"ADT", -3 * h},  {"EST", -5 * h},
        {"EDT", -4 * h},   {"CST", -6 * h},    {"CDT", -5 * h},   {"MST", -7 * h},  {"MDT", -6 * h},  {"PST", -8 * h},
        {"PDT", -7 * h},   {"HST", -10 * h},   {"AKST", -9 * h},  {"AKDT", -8 * h}, {"A_WST", 8 * h}, {"A_CST", 34200},
        {"A_EST", 10 * h}, {"A_ESST", 11 * h}, {"UTC", 0},        {"GMT", 0},       {"Local", 19800}, {"local", 19800},
        {"cet", h},        {"Cet", h},         {"a_est", 10 * h},
    };
    // The cases hold bare pointers into these strings, so the vector is filled completely before
    // the first c_str() is taken. Adding a string later could move the strings and leave the
    // pointers dangling. Zero is spelled "0", without a sign.
    std::vector<std::string> wholeHours;
    for (int hours = -12; hours <= 12; ++hours)
        wholeHours.push_back(hours > 0 ? "+" + std::to_string(hours) : std::to_string(hours));
    // Index 0 is "-12", so the offset is (0 - 12) x 3600 = -43200. Index 12 is "0" with offset 0,
    // and index 24 is "+12" with 43200.
    for (size_t i = 0; i < wholeHours.size(); ++i)
        cases.push_back({wholeHours[i].c_str(), (static_cast<long>(i) - 12) * h});

    for (const Case& c : cases)
    {
        CItemTime item(nullptr, nullptr);
        item.SetTimeZone(wxS("+07:00"), true); // something no case gives
        ::Test::LogCapture log;
        // The false given here must read back as "0" below, after the call above had switched
        // daylight saving on.
        item.SetTimeZone(wxString::FromUTF8(c.name), false);
        EXPECT_EQ(item.GetZoneOffset(), c.offset) << c.name;
        EXPECT_FALSE(log.Has("Unknown timezone")) << c.name;
        EXPECT_EQ(Text(item.Get(wxS("dst"))), "0") << c.name;
    }
}

TEST(ItemTimeZone, OffsetsAndTextsThatAreNoZone)
{
    ::Test::ScopedTimeZone zone("UTC");
    struct Case
    {
        const char* zone;
        long offset;      ///< after starting from +01:00
        const char* text; ///< what Get("timezone") answers afterwards
        bool warned;
    };
    // An offset is worked out as sign x (hours x 3600 + minutes x 60): "+05:45" is 18000 + 2700 =
    // 20700, and a missing sign counts as plus. A row that expects 3600 is one where the starting
    // zone must survive. "5:3" fails because its minutes have a single digit, and a bare "1" fails
    // although the signed "+1" is a valid name.
    const Case cases[] = {
        {"-05:30", -19800, "-05:30", false},
        {"+05:45", 20700, "+05:45", false},
        {"09:30", 34200, "09:30", false},
        {"UTC+5:00 Islamabad", 18000, "UTC+5:00 Islamabad", false}, // found anywhere in the text
        {"EST", -18000, "+01:00", false},                           // a name keeps the last offset text
        {"", 3600, "+01:00", false},                                // empty: nothing changes
        {"1", 3600, "+01:00", true},
        {"Mars/Olympus", 3600, "+01:00", true},
        {"5:3", 3600, "+01:00", true},
    };
    for (const Case& c : cases)
    {
        CItemTime item(nullptr, nullptr);
        // The starting zone is set before the log is captured, so a warning found below comes from
        // the text under test. The second call spells the key differently to show that keys ignore
        // case.
        item.Set(wxS("timezone"), wxS("+01:00"));
        ::Test::LogCapture log;
        item.Set(wxS("TimeZone"), wxString::FromUTF8(c.zone));
        EXPECT_EQ(item.GetZoneOffset(), c.offset) << c.zone;
        // The offset and the text are kept apart: after "EST" the offset is -18000 while the key
        // still answers "+01:00". Code that needs the real shift has to ask GetZoneOffset, not the
        // key.
        EXPECT_EQ(Text(item.Get(wxS("timezone"))), c.text) << c.zone;
        EXPECT_EQ(log.Has("Unknown timezone: " + std::string(c.zone)), c.warned) << c.zone;
    }
}

// The shown time is the UTC moment plus the item's offset, plus one hour if dst is on and the
// computer's own zone is in summer time at that moment. For EST at 03:00 UTC that is 03:00 - 5 h =
// 22:00 on the 29th, and 23:00 with the hour added. The rule is judged by the moment itself and
// not by the date shown, which is still the day before the change.
TEST(ItemTimeZone, DaylightSavingOnChangeDaysNorthAndSouth)
{
    struct Case
    {
        const char* local; ///< the computer's zone
        const char* zone;  ///< the item's zone
        bool dst;
        wxDateTime moment;
        const char* expected;
    };
    // The pairs one second apart pin the exact instant of a change. For CET, 00:59:59 UTC + 1 h
    // gives 01:59:59, and one second later + 2 h gives 03:00:00. In October the shown time runs
    // back from 02:59:59 to 02:00:00. The January rows for Dublin expect nothing to be added or
    // taken off, so a zone that describes its winter as the deviation must not shift the clock.
    const Case cases[] = {
        // Berlin springs forward at 01:00 UTC on 30 March 2025.
        {"Europe/Berlin", "CET", true, Utc(2025, 3, 30, 0, 59, 59), "03-30 01:59:59"},
        {"Europe/Berlin", "CET", true, Utc(2025, 3, 30, 1, 0, 0), "03-30 03:00:00"},
        {"Europe/Berlin", "CET", false, Utc(2025, 3, 30, 1, 0, 0), "03-30 02:00:00"},
        {"Europe/Berlin", "LOCAL", true, Utc(2025, 3, 30, 1, 0, 0), "03-30 03:00:00"},
        // ... and the local rule applies to any zone, also hours after the change.
        {"Europe/Berlin", "EST", true, Utc(2025, 3, 30, 3, 0, 0), "03-29 23:00:00"},
        {"Europe/Berlin", "EST", false, Utc(2025, 3, 30, 3, 0, 0), "03-29 22:00:00"},
        // Berlin falls back at 01:00 UTC on 26 October 2025.
        {"Europe/Berlin", "CET", true, Utc(2025, 10, 26, 0, 59, 59), "10-26 02:59:59"},
        {"Europe/Berlin", "CET", true, Utc(2025, 10, 26, 1, 0, 0), "10-26 02:00:00"},
        {"Europe/Berlin", "+05:30", true, Utc(2025, 10, 26, 1, 0, 0), "10-26 06:30:00"},
        // Sydney springs forward at 16:00 UTC on 4 October 2025 (02:00 local on the 5th) ...
        {"Australia/Sydney", "A_EST", true, Utc(2025, 10, 4, 15, 59, 59), "10-05 01:59:59"},
        {"Australia/Sydney", "A_EST", true, Utc(2025, 10, 4, 16, 0, 0), "10-05 03:00:00"},
        {"Australia/Sydney", "A_EST", false, Utc(2025, 10, 4, 16, 0, 0), "10-05 02:00:00"},
        // ... and falls back at 16:00 UTC on 5 April 2025 (03:00 local on the 6th).
        {"Australia/Sydney", "A_EST", true, Utc(2025, 4, 5, 15, 59, 59), "04-06 02:59:59"},
        {"Australia/Sydney", "A_EST", true, Utc(2025, 4, 5, 16, 0, 0), "04-06 02:00:00"},
        {"Australia/Sydney", "UTC", true, Utc(2025, 1, 15, 12, 0, 0), "01-15 13:00:00"}, // southern summer
        {"Australia/Sydney", "UTC", true, Utc(2025, 7, 15, 12, 0, 0), "07-15 12:00:00"}, // southern winter
        {"Australia/Sydney", "LOCAL", true, Utc(2025, 7, 15, 12, 0, 0), "07-15 22:00:00"},
        // Dublin keeps summer time as its standard and turns its clocks back in winter.
        {"Europe/Dublin", "LOCAL", true, Utc(2025, 1, 15, 12, 0, 0), "01-15 12:00:00"},
        {"Europe/Dublin", "LOCAL", true, Utc(2025, 7, 15, 12, 0, 0), "07-15 13:00:00"},
        {"Europe/Dublin", "UTC", true, Utc(2025, 1, 15, 12, 0, 0), "01-15 12:00:00"},
    };
    for (const Case& c : cases)
    {
        ::Test::ScopedTimeZone local(c.local);
        CItemTime item(nullptr, nullptr);
        item.SetFormat(wxS("%m-%d %H:%M:%S"));
        item.SetTimeZone(wxString::FromUTF8(c.zone), c.dst);
        // With a fixed moment the item does not look at the current time, so no ScopedNow is
        // needed here.
        item.SetFixedTime(c.moment);
        EXPECT_EQ(Text(item.GetShownText()), c.expected)
            << c.local << " " << c.zone << " dst " << c.dst << " at " << Text(c.moment.FormatISOCombined());
    }
}

// ---- Keys --------------------------------------------------------------------------------------------

TEST(ItemTimeKeys, SetGetAndCloneCarryEveryValue)
{
    CItemTime item(nullptr, nullptr);
    const std::pair<const char*, const char*> values[] = {
        {"element", "Digits"},
        {"color", "10, 20, 30, 255"},
        {"effectcolor", "Shadowy"},
        {"align", "CENTER"},
        {"effect", "BORDER"},
        {"format", "%H:%M"},
        {"dst", "0"},
        {"antialias", "0"},
        {"remainder", "3600"},
        {"cx", "4"},
        {"cy", "-7"},
        {"timezone", "-03:30"},
    };
    // Keys are written in capitals and read back in lower case, so the round trip also covers
    // case-insensitive keys.
    for (const auto& [key, value] : values) item.Set(wxString::FromUTF8(key).Upper(), wxString::FromUTF8(value));
    // The copy is taken before x1 is set, and the loop compares both objects with the table rather
    // than with each other, so a value lost by both would still be noticed.
    std::unique_ptr<CItem> copy = item.Clone();
    for (const auto& [key, value] : values)
    {
        EXPECT_EQ(Text(item.Get(wxString::FromUTF8(key))), value) << key;
        EXPECT_EQ(Text(copy->Get(wxString::FromUTF8(key))), value) << key;
    }
    // -(3 x 3600 + 30 x 60) = -12600. The clone must carry the offset worked out from the text as
    // well as the text itself. The cast is needed because Clone returns the base type.
    EXPECT_EQ(static_cast<CItemTime*>(copy.get())->GetZoneOffset(), -12600);
    // Keys of every item still reach the base.
    item.Set(wxS("x1"), wxS("12"));
    EXPECT_EQ(Text(item.Get(wxS("X1"))), "12");
}

// ---- Pictures ----------------------------------------------------------------------------------------

namespace
{
/// A skin with a strip of 23 frames (2 x 2 each, red = 10 x frame number) and a hand: a 5 x 41 bar
/// pointing up from its pivot (2, 38), white with a blue tip.
class ClockSkin
{
public:
    ClockSkin() : skin(wxS("clock"))
    {
        auto* hours = new CElementBitmap(wxS("Hours"));
        // 23 frames of 2 pixels make the width of 46. Frame 13 takes columns 24 and 25 with red
        // 130, so a single pixel tells which frame was drawn. The largest value, 230, still fits
        // in a byte.
        wxImage strip = CUtil::CreateImage(46, 2, 255);
        for (int frame = 1; frame <= 23; ++frame)
            for (int x = 0; x < 2; ++x)
                for (int y = 0; y < 2; ++y) strip.SetRGB((frame - 1) * 2 + x, y, frame * 10, 0, 0);
        hours->SetSourceImage(strip);
        hours->SetFrameCount(23);
        // The raw pointer is kept so that the element's own methods can be called; from here on
        // the skin owns it.
        skin.AddElement(std::unique_ptr<CElement>(hours), false);

        auto* hand = new CElementBitmap(wxS("Hand"));
        wxImage bar = CUtil::CreateImage(5, 41, 255);
        // Rows 0 to 4 are the blue tip. Seen from the pivot at row 38 they lie 34 to 38 pixels
        // away, and rows 39 and 40 stick out behind it. The distances sampled in the hand test, 20
        // for the body and 35 for the tip, depend on these numbers.
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 5; ++x) bar.SetRGB(x, y, y < 5 ? 0 : 255, y < 5 ? 0 : 255, 255);
        hand->SetSourceImage(bar);
        skin.AddElement(std::unique_ptr<CElement>(hand), false);
    }
    // Items are built with a pointer to this member, so a ClockSkin has to be declared before the
    // items that use it and outlive them.
    CSkin skin;
};

/// A time item of the skin placed at the point (x, y).
std::unique_ptr<CItemTime> PlacedItem(CSkin* skin, const std::vector<std::pair<const wxChar*, wxString>>& values)
{
    auto item = std::make_unique<CItemTime>(skin, nullptr);
    // A default of plain UTC keeps the tests independent of the computer's zone; a "timezone" or
    // "dst" among the values still overrides it, because the values are applied afterwards.
    item->SetTimeZone(wxS("UTC"), false);
    for (const auto& [key, value] : values) item->Set(key, value);
    // Create comes after the keys because it works from the element and format they set. The calls
    // below then do by hand what a window's layout would do, with a parent area of 200 x 200 and
    // no window.
    item->Create();
    item->ResolveWidth();
    item->ResolveHeight();
    item->ResolveX(200, nullptr);
    item->ResolveY(200, nullptr);
    item->SetRect(wxSize(200, 200));
    return item;
}
} // namespace

// With a remainder of 0 the formatted text is read as a frame number that counts from 1: at 13:30
// "%H" gives "13", which picks the thirteenth frame with red 130. Midnight gives "00", for which
// there is no frame, so nothing is drawn and Draw returns an empty rectangle.
TEST(ItemTimePicture, TheHourChoosesTheFrame)
{
    ::Test::ScopedTimeZone zone("UTC");
    ClockSkin clock;
    struct Case
    {
        int hour;
        int red; ///< of the drawn pixel; -1: nothing drawn
    };
    const Case cases[] = {{1, 10}, {13, 130}, {23, 230}, {0, -1}};
    for (const Case& c : cases)
    {
        ScopedNow now(Utc(2025, 7, 4, c.hour, 30));
        auto item = PlacedItem(&clock.skin, {{wxS("element"), wxS("Hours")},
                                             {wxS("format"), wxS("%H")},
                                             {wxS("remainder"), wxS("0")},
                                             {wxS("x1"), wxS("7")},
                                             {wxS("y1"), wxS("9")}});
        EXPECT_EQ(item->Rect, wxRect(7, 9, 0, 0)); // a picture clock is a point
        wxImage target = CUtil::CreateImage(20, 20, 0);
        const wxRect drawn = item->Draw(target, true);
        if (c.red < 0)
        {
            EXPECT_TRUE(drawn.IsEmpty()) << c.hour;
            EXPECT_EQ(target.GetAlpha(7, 9), 0) << c.hour;
            continue;
        }
        // The returned rectangle has the size of the frame although the item's own Rect is empty,
        // so a caller has to go by the result of Draw to know what was painted.
        EXPECT_EQ(drawn, wxRect(7, 9, 2, 2)) << c.hour;
        // This is the bottom right pixel of the frame, so a frame that was cut short would be
        // noticed.
        EXPECT_EQ(target.GetAlpha(8, 10), 255) << c.hour;
        EXPECT_EQ(target.GetRed(8, 10), c.red) << c.hour;
    }
}

TEST(ItemTimeHand, PointsWhereTheClockSays)
{
    ::Test::ScopedTimeZone zone("UTC");
    ClockSkin clock;
    struct Case
    {
        int hour, minute;
        int remainder;
        double degrees; ///< clockwise from twelve o'clock
    };
    // The angle is the second of the day, modulo the remainder, as a share of a full turn. 9:30 is
    // second 34200, and 34200 / 43200 x 360 = 285. At 15:00 the value 54000 wraps to 10800, which
    // is 90 degrees, the same as at three in the morning. With 3600 the half hour leaves 1800,
    // which is 180.
    const Case cases[] = {
        {3, 0, 43200, 90},  {9, 30, 43200, 285}, {9, 30, 3600, 180}, {10, 0, 3600, 0},
        {10, 15, 3600, 90}, {15, 0, 43200, 90},  {10, 15, 60, 0},
    };
    for (const Case& c : cases)
    {
        ScopedNow now(Utc(2025, 7, 4, c.hour, c.minute));
        // Both ways of turning the picture must agree on where the hand points.
        for (const char* antialias : {"1", "0"})
        {
            // cx and cy name the pivot inside the bar picture, and x1 and y1 the point on the page
            // where that pivot comes to rest. The distances below are therefore measured from
            // (100, 100).
            auto item = PlacedItem(&clock.skin, {{wxS("element"), wxS("Hand")},
                                                 {wxS("remainder"), wxString::Format(wxS("%i"), c.remainder)},
                                                 {wxS("cx"), wxS("2")},
                                                 {wxS("cy"), wxS("38")},
                                                 {wxS("antialias"), wxString::FromUTF8(antialias)},
                                                 {wxS("x1"), wxS("100")},
                                                 {wxS("y1"), wxS("100")}});
            wxImage target = CUtil::CreateImage(200, 200, 0);
            const wxRect drawn = item->Draw(target, true);
            const auto at = [](double degrees, double length)
            {
                // The angle runs clockwise from the top while y grows downwards, hence sine for x
                // and minus cosine for y. At 90 degrees a length of 20 gives the point (120, 100).
                const double radians = degrees * M_PI / 180;
                return wxPoint(100 + std::lround(length * std::sin(radians)),
                               100 - std::lround(length * std::cos(radians)));
            };
            const std::string label = std::to_string(c.hour) + ":" + std::to_string(c.minute) + " turn " +
                                      std::to_string(c.remainder) + " antialias " + antialias;
            // Along the hand: white body, blue tip (interpolation may round a step off); across it and
            // behind it: nothing.
            const wxPoint body = at(c.degrees, 20), tip = at(c.degrees, 35);
            EXPECT_GE(target.GetAlpha(body.x, body.y), 250) << label;
            EXPECT_GE(target.GetRed(body.x, body.y), 250) << label;
            EXPECT_GE(target.GetAlpha(tip.x, tip.y), 250) << label;
            EXPECT_LE(target.GetRed(tip.x, tip.y), 5) << label;
            EXPECT_GE(target.GetBlue(tip.x, tip.y), 250) << label;
            // The bar reaches just 2 pixels to either side of the pivot and behind it, so 20
            // pixels away in these three directions the page must still be empty. The check at 180
            // degrees catches a hand drawn the wrong way round.
            for (double side : {90.0, 180.0, 270.0})
            {
                const wxPoint off = at(c.degrees + side, 20);
                EXPECT_EQ(target.GetAlpha(off.x, off.y), 0) << label << " side " << side;
            }
            // The returned rectangle has to cover the turned picture as far as its tip.
            EXPECT_TRUE(drawn.Contains(tip)) << label;
        }
    }
}

TEST(ItemTimeHand, MissingAndUnsupportedElementsDrawNothing)
{
    ::Test::ScopedTimeZone zone("UTC");
    ClockSkin clock;
    // A plain CElement can be found by name but is of no type the time item draws. That separates
    // the second message from the first, where the lookup itself fails.
    clock.skin.AddElement(std::make_unique<CElement>(wxS("Plain")), false);
    struct Case
    {
        const char* element;
        const char* message;
    };
    const Case cases[] = {
        {"Nowhere", "CItemTime::Draw(): Unable to find the element \"Nowhere\""},
        {"Plain", "CItemTime::Draw(): Unsupported element \"Plain\""},
    };
    for (const Case& c : cases)
    {
        ::Test::LogCapture log(-1);
        auto item =
            PlacedItem(&clock.skin,
                       {{wxS("element"), wxString::FromUTF8(c.element)}, {wxS("x1"), wxS("1")}, {wxS("y1"), wxS("1")}});
        wxImage target = CUtil::CreateImage(20, 20, 0);
        EXPECT_TRUE(item->Draw(target, true).IsEmpty()) << c.element;
        EXPECT_TRUE(log.Has(c.message)) << c.element;
    }
}

// ---- Redraws -----------------------------------------------------------------------------------------

TEST(ItemTimeRate, EverySecondOnlyWhereTheClockShowsTheSeconds)
{
    // Rates are in milliseconds. The element decides how the format counts: with a font or a
    // picture clock the rate follows the text, while a hand runs every second whatever its format
    // says. The remainder of 60 in the font rows has no effect, since "%R" still gets a whole
    // minute.
    ClockSkin clock;
    WindowTest::AddMonoFont(clock.skin, wxS("mono"), 9);
    struct Case
    {
        const wxChar* element;
        const wxChar* format;
        int remainder;
        int rate;
    };
    // A format needs the fast rate if any conversion in it prints seconds, including the combined
    // ones: %T, %r, %X and %c contain them without an S in sight. "%%" has to be consumed as a
    // pair, or the S after it would pass for a conversion.
    const Case cases[] = {
        {wxS("mono"), wxS("%R"), 60, 60000},
        {wxS("mono"), wxS("%H:%M"), 60, 60000},
        {wxS("mono"), wxS("%a %d %B %Y"), 60, 60000},
        {wxS("mono"), wxS("%H:%M:%S"), 60, 1000},
        {wxS("mono"), wxS("%T"), 60, 1000},
        {wxS("mono"), wxS("%X"), 60, 1000}, // the locale's time shows seconds
        {wxS("mono"), wxS("%c"), 60, 1000},
        {wxS("mono"), wxS("%r"), 60, 1000},
        {wxS("mono"), wxS("%OS"), 60, 1000},
        {wxS("mono"), wxS("%EX"), 60, 1000},
        {wxS("mono"), wxS("%%S %H"), 60, 60000}, // a "%" shown as written, then S
        {wxS("mono"), wxS("%Q%S"), 60, 1000},    // an unknown conversion, then the seconds
        {wxS("mono"), wxS("50%S"), 60, 1000},
        {wxS("Hours"), wxS("%H"), 0, 60000}, // a picture clock: its frame changes with the text
        {wxS("Hours"), wxS("%S"), 0, 1000},
        {wxS("Hand"), wxS("%H"), 3600, 1000}, // a hand turns with the seconds
        {wxS("Hand"), wxS("%H"), 43200, 1000},
    };
    for (const Case& c : cases)
    {
        CItemTime item(&clock.skin, nullptr);
        item.SetFormat(c.format);
        item.Set(wxS("element"), c.element);
        item.Set(wxS("remainder"), wxString::Format(wxS("%i"), c.remainder));
        // Create must follow the keys: the type of the element and the remainder take part in the
        // choice, and neither was set when SetFormat ran.
        item.Create();
        EXPECT_EQ(item.GetUpdateRate(), c.rate) << Text(c.format) << " " << Text(c.element);
    }

    // A format given by key counts from the next layout on; a text without conversions stays daily.
    CItemTime item(&clock.skin, nullptr);
    item.Set(wxS("element"), wxS("mono"));
    item.Set(wxS("format"), wxS("%R"));
    item.Create();
    EXPECT_EQ(item.GetUpdateRate(), 60000);
    item.Set(wxS("format"), wxS("%T"));
    item.Create();
    EXPECT_EQ(item.GetUpdateRate(), 1000);
    item.SetFormat(wxS("Today"));
    item.Create();
    EXPECT_EQ(item.GetUpdateRate(), -1);
}

namespace
{
/// A time item that keeps what each of its draws showed.
class ShownClock : public CItemTime
{
public:
    using CItemTime::CItemTime;
    // The copy has to be a ShownClock again, or draws made through a clone would not be recorded.
    // It takes along what has been recorded so far.
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<ShownClock>(*this); }
    wxRect Draw(wxImage& target, bool full) override
    {
        // The text is taken at the moment of the draw, under the clock the tick has pinned. A draw
        // is therefore noted with the time it showed, even if it painted nothing.
        shown.push_back(Text(GetShownText()));
        return CItemTime::Draw(target, full);
    }
    std::vector<std::string> shown;
};

/// One tick of the window's layer timer at the moment.
void TickLayersAt(CWindowContainer& window, const wxDateTime& moment)
{
    // The override stays in place after the call. The ScopedNow of the test clears it at the end.
    CUtil::SetNowOverride(moment);
    wxTimerEvent event;
    // The event is made without a timer, so its type and id are filled in by hand for the window's
    // handler to match it. ProcessEvent handles it before returning, so hours of ticks pass
    // without an event loop or any waiting.
    event.SetEventType(wxEVT_TIMER);
    event.SetId(ID_TIMER_LAYER_UPDATE);
    window.ProcessEvent(event);
}
} // namespace

TEST(ItemTimeRedraw, AMinutesClockIsDrawnWhenTheMinuteTurnsAndAfterASleepOrAClockSetBack)
{
    ::Test::ScopedTimeZone zone("UTC");
    WindowTest::ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    // The clock starts in the middle of a minute, so a redraw sixty seconds after the first draw
    // would fall at 10:01:20 and not at the turn of the minute.
    ScopedNow start(Utc(2026, 3, 2, 10, 0, 20));
    CSkin skin(wxS("clock"));
    WindowTest::AddMonoFont(skin, wxS("mono"), 9);
    CWindowContainer window(wxS("Main"), &skin);
    window.SetConfiguredSize(200, 40);
    auto clockOf = [&](const wxChar* format, const wxChar* y)
    {
        auto owned = std::make_unique<ShownClock>(&skin, &window);
        // The pointer is taken before ownership moves to the window. It is used for the recordings
        // below and is good for as long as the window keeps the item.
        ShownClock* item = owned.get();
        item->SetTimeZone(wxS("UTC"), false);
        for (const auto& [key, value] : {std::pair<const wxChar*, const wxChar*>{wxS("element"), wxS("mono")},
                                         {wxS("format"), format},
                                         {wxS("x1"), wxS("0")},
                                         {wxS("y1"), y}})
            item->Set(key, value);
        window.AddItem(std::move(owned));
        return item;
    };
    ShownClock* minutes = clockOf(wxS("%R"), wxS("0"));
    ShownClock* seconds = clockOf(wxS("%T"), wxS("20"));
    ASSERT_TRUE(window.Layout());
    // The first draw shows both items once, which is the state the steps start from.
    window.Draw(false);
    ASSERT_EQ(minutes->shown, std::vector<std::string>{"10:00"});
    ASSERT_EQ(window.GetLayers().size(), 2u) << "a layer per rate";

    struct Step
    {
        const char* what;
        int hour, minute, firstSecond, lastSecond; ///< a tick at each of these seconds
        std::vector<std::string> drawn;            ///< what the minutes clock showed at them
    };
    // The steps run on one window and build on each other, so their order matters. After the jump
    // to 11:30:25 a single draw shows the current minute; the next one comes at 11:31:00, not a
    // minute after the jump, and the minutes slept through are not made up. After the clock goes
    // back, waiting for the old due time would freeze the display for more than two hours, hence
    // the draw at once.
    const Step steps[] = {
        {"the rest of the first minute", 10, 0, 21, 59, {}},
        {"the minute turns", 10, 1, 0, 0, {"10:01"}},
        {"and not at its other seconds", 10, 1, 1, 59, {}},
        {"the next one", 10, 2, 0, 0, {"10:02"}},
        {"a sleep until 11:30:25: drawn at the first tick", 11, 30, 25, 25, {"11:30"}},
        {"then not once a tick to catch up", 11, 30, 26, 59, {}},
        {"but with the minute", 11, 31, 0, 0, {"11:31"}},
        {"the clock set back to 09:15:10: drawn at once", 9, 15, 10, 10, {"09:15"}},
        {"and then with the minute", 9, 15, 11, 59, {}},
        {"as before", 9, 16, 0, 0, {"09:16"}},
    };
    for (const Step& step : steps)
    {
        // Recordings are emptied per step, so the lists compared below hold the draws of this step
        // alone.
        minutes->shown.clear();
        seconds->shown.clear();
        for (int second = step.firstSecond; second <= step.lastSecond; ++second)
            TickLayersAt(window, Utc(2026, 3, 2, step.hour, step.minute, second));
        EXPECT_EQ(minutes->shown, step.drawn) << step.what;
        // The seconds clock proves that the ticks really arrive: seconds 21 to 59 must give 39
        // draws, so an empty list of the minutes clock means that its layer was left alone.
        EXPECT_EQ(seconds->shown.size(), static_cast<size_t>(step.lastSecond - step.firstSecond + 1))
            << step.what << ": the seconds clock at every tick";
    }
}

TEST(ItemTimeText, BitmapAndSystemFontsDrawTheFormattedTime)
{
    ::Test::ScopedTimeZone zone("UTC");
    ScopedNow now(Utc(2025, 7, 4, 13, 5, 9));
    CSkin skin(wxS("digital"));
    // Eleven 2 x 3 cells "0123456789:"; cell i has red 20 x (i + 1).
    auto* digits = new CElementBitmapFont(wxS("Digits"));
    wxImage strip = CUtil::CreateImage(22, 3, 255);
    for (int x = 0; x < 22; ++x)
        for (int y = 0; y < 3; ++y) strip.SetRGB(x, y, 20 * (x / 2 + 1), 0, 0);
    digits->SetSourceImage(strip);
    // The order of the alphabet has to match the order of the cells in the strip, since a
    // character's place here picks its cell.
    digits->SetAlphabet(wxS("0123456789:"));
    skin.AddElement(std::unique_ptr<CElement>(digits), false);
    CElementFont* font = WindowTest::AddMonoFont(skin, wxS("Mono"), 12);

    auto digital = PlacedItem(
        &skin,
        {{wxS("element"), wxS("Digits")}, {wxS("format"), wxS("%H:%M")}, {wxS("x1"), wxS("4")}, {wxS("y1"), wxS("5")}});
    wxImage target = CUtil::CreateImage(40, 20, 0);
    // Five characters of 2 pixels each make a width of 10, with the cell's height of 3.
    EXPECT_EQ(digital->Draw(target, true), wxRect(4, 5, 10, 3));
    // "1" is cell 1, so its red is 20 x 2 = 40, and ":" is cell 10 with 20 x 11 = 220. The loop
    // samples the left column of each character in the middle row.
    const int reds[] = {40, 80, 220, 20, 120}; // "1", "3", ":", "0", "5"
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target.GetRed(4 + 2 * i, 6), reds[i]) << i;

    auto text = PlacedItem(&skin, {{wxS("element"), wxS("Mono")},
                                   {wxS("format"), wxS("%H:%M")},
                                   {wxS("color"), wxS("0, 0, 255, 255")},
                                   {wxS("x1"), wxS("4")},
                                   {wxS("y1"), wxS("5")}});
    wxImage page = CUtil::CreateImage(100, 40, 0);
    const wxRect drawn = text->Draw(page, true);
    EXPECT_EQ(drawn.GetPosition(), wxPoint(4, 5));
    // Drawing and measuring must agree on the size, as a layout has nothing but the measured one
    // to go by.
    EXPECT_EQ(drawn.GetSize(), CItem::GetTextExtent(wxS("13:05"), font, nullptr));
    int blue = 0, outside = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
        {
            if (page.GetAlpha(x, y) == 0) continue;
            // Soft edge pixels may be any mix, so just the clearly blue ones are counted. The
            // limit of 20 below is a loose floor that does not depend on the exact shape of the
            // glyphs.
            blue += page.GetBlue(x, y) > 200 && page.GetRed(x, y) < 50;
            outside += !drawn.Contains(x, y);
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(outside, 0);
}

// ---- A whole clock -----------------------------------------------------------------------------------

namespace
{
/// An opaque bar of the colour, width x length, with its pivot near the bottom.
wxImage Bar(int width, int length, const wxColour& colour)
{
    // The picture itself stores no pivot; the cx and cy of the item supply it. The hour hand of
    // length 50, for example, turns about row 44 and reaches 44 pixels up from there.
    wxImage bar = CUtil::CreateImage(width, length, 255);
    for (int y = 0; y < length; ++y)
        for (int x = 0; x < width; ++x) bar.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
    return bar;
}

/// A round dial of the diameter with twelve dark marks.
wxImage Dial(int diameter)
{
    wxImage dial = CUtil::CreateImage(diameter, diameter, 0);
    const double r = diameter / 2.0;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x)
        {
            // Distances are taken from pixel centres, which keeps the dial symmetric. With a
            // diameter of 161 the radius is 80.5 and the centre is the middle of pixel 80.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r, distance = std::hypot(dx, dy);
            if (distance > r) continue;
            // Swapping the arguments and negating dy turns the usual angle into a clockwise one
            // from the top. A point to the right gives pi / 2, which is 3 hours, and one to the
            // left gives -3; the rounding below works for negative hours too.
            const double angle = std::atan2(dx, -dy) * 6 / M_PI; // in hours, 0 at the top
            // A mark fills the outer 10 pixels within 0.06 hours of a full hour, which is 1.8
            // degrees to either side.
            const bool mark = distance > r - 10 && std::fabs(angle - std::round(angle)) < 0.06;
            const unsigned char shade = distance > r - 2 || mark ? 60 : 235;
            dial.SetRGB(x, y, shade, shade, shade);
            dial.SetAlpha(x, y, 255);
        }
    return dial;
}
} // namespace

TEST(ItemTimeSample, AnalogueClock)
{
    ::Test::ScopedTimeZone zone("UTC");
    ScopedNow now(Utc(2025, 7, 4, 10, 8, 36));
    CSkin skin(wxS("analogue"));
    const std::pair<const char*, wxImage> pictures[] = {
        {"Dial", Dial(161)},
        {"HourHand", Bar(7, 50, wxColour(30, 30, 30))},
        {"MinuteHand", Bar(5, 72, wxColour(30, 30, 30))},
        {"SecondHand", Bar(2, 80, wxColour(220, 0, 0))},
    };
    for (const auto& [name, picture] : pictures)
    {
        auto* element = new CElementBitmap(wxString::FromUTF8(name));
        element->SetSourceImage(picture);
        skin.AddElement(std::unique_ptr<CElement>(element), false);
    }
    struct Layer
    {
        const char* element;
        const char* remainder;
        const char* cx;
        const char* cy;
    };
    // The order is the stacking order: the dial goes first, since a later picture covers the
    // earlier ones. Its remainder of 0 makes it an upright picture, and as no frame count was set
    // it is drawn although the text is "36". The hands turn in 12 hours, one hour and one minute.
    const Layer layers[] = {
        {"Dial", "0", "0", "0"},
        {"HourHand", "43200", "3", "44"},
        {"MinuteHand", "3600", "2", "66"},
        {"SecondHand", "60", "1", "66"},
    };
    wxImage target = CUtil::CreateImage(200, 200, 0);
    for (const Layer& layer : layers)
    {
        auto item = PlacedItem(&skin, {{wxS("element"), wxString::FromUTF8(layer.element)},
                                       {wxS("format"), wxS("%S")},
                                       {wxS("align"), wxS("CENTER")},
                                       {wxS("remainder"), wxString::FromUTF8(layer.remainder)},
                                       {wxS("cx"), wxString::FromUTF8(layer.cx)},
                                       {wxS("cy"), wxString::FromUTF8(layer.cy)},
                                       {wxS("x1"), wxS("100")},
                                       {wxS("y1"), wxS("100")}});
        EXPECT_FALSE(item->Draw(target, true).IsEmpty()) << layer.element;
    }
    const wxString path = wxString(SORVANDINE_TEST_BINARY_DIR) + wxS("/item-time-clock.png");
    // SaveFile needs a PNG handler, which another test may already have registered. wxImage takes
    // ownership of the new one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(target.SaveFile(path, wxBITMAP_TYPE_PNG));

    // 10:08:36: the hour hand just past ten, the minute hand near two, the second hand near seven.
    const auto colourAt = [&target](double hours, double length)
    {
        const double radians = hours * M_PI / 6;
        const int x = 100 + std::lround(length * std::sin(radians));
        const int y = 100 - std::lround(length * std::cos(radians));
        return wxColour(target.GetRed(x, y), target.GetGreen(x, y), target.GetBlue(x, y), target.GetAlpha(x, y));
    };
    // The samples lie where a single hand is visible. The hour hand stands at 36516 / 3600 = 10.14
    // hours. For the minute hand 8 min 36 s is 8.6 minutes, or 1.72 hours on the dial, and it is
    // checked at 55 pixels, beyond the 44 the hour hand reaches. The second hand stands at 36 / 5
    // = 7.2.
    EXPECT_EQ(colourAt((10 * 3600 + 8 * 60 + 36) / 3600.0, 30), wxColour(30, 30, 30));
    EXPECT_EQ(colourAt(8.6 / 5, 55), wxColour(30, 30, 30));
    EXPECT_EQ(colourAt(36 / 5.0, 60), wxColour(220, 0, 0));
    EXPECT_EQ(colourAt(3, 40), wxColour(235, 235, 235)); // the bare dial
    EXPECT_EQ(target.GetAlpha(2, 2), 0);                 // outside the dial
}
