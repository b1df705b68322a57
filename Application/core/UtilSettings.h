// Application core: the few settings that the CUtil date and iCalendar helpers read, in one place,
// so those helpers stay free of the settings object's layout.
#pragma once

#include <wx/string.h>

struct UtilSettingValues
{
    /// GlobalSettings DateFormat: a strftime pattern; empty for the locale's long date.
    wxString dateFormat;
    /// GlobalSettings TimeFormat: a strftime pattern; empty for the locale's time without seconds.
    wxString timeFormat;
    /// Global value of the per-window setting WeekendDays: bit n set = weekday n (0 = Sunday).
    int weekendDays = 65;
    /// Global value of the per-window setting AlarmSupportMozillaAlarms.
    bool alarmSupportMozillaAlarms = true;
};

/// The values in force: the pinned ones while a UtilSettingsOverride lives, else the global values of
/// the application's settings object (CConfig), else (before it exists) the built-in defaults.
UtilSettingValues GetUtilSettings();

/// Pins the values for its scope (tests and previews); the previous state returns when it ends.
class UtilSettingsOverride
{
public:
    explicit UtilSettingsOverride(const UtilSettingValues& values);
    ~UtilSettingsOverride();
    UtilSettingsOverride(const UtilSettingsOverride&) = delete;
    UtilSettingsOverride& operator=(const UtilSettingsOverride&) = delete;

private:
    const UtilSettingValues* m_Previous;
    UtilSettingValues m_Values;
};
