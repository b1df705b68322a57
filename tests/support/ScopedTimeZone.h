// Test support: running code under a fixed time zone, and the fixture that repeats a date test in
// each of the zones every date test must pass in.
#pragma once

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace Test
{
/// Sets TZ (and tzset) for the scope and restores the previous value afterwards.
/// The toolkit caches the zone's standard offset at its first use and applies it, without daylight
/// saving, to dates outside 1970-2037: tests of such dates compare round trips, not UTC offsets.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_HadPrevious = previous != nullptr;
        if (previous) m_Previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_HadPrevious)
            setenv("TZ", m_Previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_HadPrevious = false;
    std::string m_Previous;
};

/// A local date and time from plain numbers (month 1 = January).
inline wxDateTime Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year, wxDateTime::wxDateTime_t(hour),
                      wxDateTime::wxDateTime_t(minute), wxDateTime::wxDateTime_t(second), wxDateTime::wxDateTime_t(ms));
}

/// The spring-forward and fall-back days of 2025 in a zone of DATE_TEST_ZONES; in both zones the gap
/// and the repeated hour lie between 02:00 and 03:00.
struct ChangeDays
{
    int springMonth, springDay, fallMonth, fallDay;
};

/// One zone east of UTC with European daylight-saving rules, one west with American rules.
constexpr const char* DATE_TEST_ZONES[] = {"Europe/Berlin", "America/New_York"};

/// Fixture of a test that runs once per zone of DATE_TEST_ZONES (instantiate it with
/// INSTANTIATE_TEST_SUITE_P(Zones, <suite>, ::testing::ValuesIn(Test::DATE_TEST_ZONES))).
class ZonedTest : public ::testing::TestWithParam<const char*>
{
protected:
    bool InBerlin() const { return std::string(GetParam()) == "Europe/Berlin"; }
    ChangeDays Changes() const { return InBerlin() ? ChangeDays{3, 30, 10, 26} : ChangeDays{3, 9, 11, 2}; }

private:
    ScopedTimeZone m_Zone{GetParam()};
};

/// Readable test names for the zones ("Europe_Berlin").
inline std::string ZoneName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}
} // namespace Test
