// Test support for the component store: components from iCalendar lines, local dates, pinned settings
// and clock, a searchable log capture and a handler that does nothing.
#pragma once

#include "CalendarHandler.h"
#include "core/Log.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "core/UtilSettings.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "core/CoreTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filename.h>

#include <algorithm>
#include <string>
#include <vector>

namespace StoreTest
{
/// Number of day slots in which the store's day queries find the entry: those of the day index that
/// hold it, and all of them for an event it keeps among the events of every day.
inline int DaySlotsHolding(const CComponentStore& store, const ComponentEntry* entry)
{
    const CComponentStore::DaySlot& everyDay = store.GetEveryDayEvents();
    int slots = static_cast<int>(std::count(everyDay.begin(), everyDay.end(), entry)) * CComponentStore::DAY_SLOTS;
    for (int s = 0; s < CComponentStore::DAY_SLOTS; ++s)
        slots += static_cast<int>(std::count(store.GetDaySlot(s).begin(), store.GetDaySlot(s).end(), entry));
    return slots;
}

/// A component of the kind from property lines separated by "\n" (no BEGIN/END lines).
inline icalcomponent* Make(const char* kind, const std::string& lines)
{
    std::string text = std::string("BEGIN:") + kind + "\r\n";
    size_t start = 0;
    while (start < lines.size())
    {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) text += lines.substr(start, end - start) + "\r\n";
        start = end + 1;
    }
    text += std::string("END:") + kind + "\r\n";
    icalcomponent* comp = icalcomponent_new_from_string(text.c_str());
    EXPECT_NE(comp, nullptr) << text;
    return comp;
}
inline icalcomponent* Event(const std::string& lines) { return Make("VEVENT", lines); }
inline icalcomponent* Todo(const std::string& lines) { return Make("VTODO", lines); }

/// Local date and time (month 1 = January).
using ::Test::Local;

using ::Test::Text;

/// "2024-03-01 10:00" in local time, or "invalid".
inline std::string Text(const wxDateTime& when)
{
    return when.IsValid() ? std::string(when.Format(wxS("%Y-%m-%d %H:%M")).utf8_str()) : std::string("invalid");
}

/// The value of the component's RRULE as text.
inline std::string RuleText(icalcomponent* comp)
{
    icalproperty* p = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY);
    if (!p) return std::string();
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    return icalrecurrencetype_as_string(&rule);
}

/// Sets the RRULE's INTERVAL to 0, which libical's parser does not accept from text.
inline icalcomponent* WithZeroInterval(icalcomponent* comp)
{
    icalproperty* p = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY);
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    rule.interval = 0;
    icalproperty_set_rrule(p, rule);
    return comp;
}

/// Pins the store's settings for the scope.
class ScopedStoreSettings
{
public:
    explicit ScopedStoreSettings(const StoreSettings& settings)
        : m_Previous(CComponentStore::SetSettingsSource([settings] { return settings; }))
    {
    }
    ~ScopedStoreSettings() { CComponentStore::SetSettingsSource(m_Previous); }

private:
    std::function<StoreSettings()> m_Previous;
};

/// Pins CUtil::Now for the scope.
class ScopedNow
{
public:
    explicit ScopedNow(const wxDateTime& now) { CUtil::SetNowOverride(now); }
    ~ScopedNow() { CUtil::SetNowOverride(wxDateTime()); }
};

/// Captures every level of the log for the scope.
class LogCapture : public ::Test::LogCapture
{
public:
    LogCapture() : ::Test::LogCapture(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_VERBOSE | LOG_DEBUG) {}
};

/// The fixture plug-in "Fixture" (it reads and writes) installed in the plugins folder and loaded by
/// the application's plug-in manager for the scope, so that calendars of that plug-in name have write
/// support. Holds the plugins folder's lock meanwhile.
class ScopedWritablePlugin : public ::Test::ScopedPlugins
{
public:
    ScopedWritablePlugin() : ScopedPlugins(Files{{wxS("FixtureValid.so"), wxS("fixture.so")}}) {}
};

/// A calendar that keeps nothing (the base behaviour).
class NullHandler : public CCalendarHandler
{
public:
    explicit NullHandler(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Test") {}
};

inline std::vector<CCalendarHandler*> Calendars(std::initializer_list<CCalendarHandler*> handlers)
{
    return std::vector<CCalendarHandler*>(handlers);
}

/// Every test of the store runs in Berlin (UTC+1, +2 in summer) with the default weekend.
class StoreFixture : public ::testing::Test
{
protected:
    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    UtilSettingsOverride utilSettings{UtilSettingValues()};
};
} // namespace StoreTest
