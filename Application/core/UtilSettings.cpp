// Application core: where the CUtil date and iCalendar helpers take their settings from: the
// application's settings object (global values; no skin, no window), or a pinned set.
#include "core/UtilSettings.h"
#include "core/Config.h"

namespace
{
const UtilSettingValues* g_override = nullptr; // GUI thread only, like the settings themselves
} // namespace

UtilSettingValues GetUtilSettings()
{
    if (g_override) return *g_override;
    UtilSettingValues values;
    if (const CConfig* config = CConfig::Get())
    {
        values.dateFormat = config->DateFormat;
        values.timeFormat = config->TimeFormat;
        values.weekendDays = config->WeekendDays.Get(wxEmptyString, wxEmptyString);
        values.alarmSupportMozillaAlarms = config->AlarmSupportMozillaAlarms.Get(wxEmptyString, wxEmptyString);
    }
    return values;
}

UtilSettingsOverride::UtilSettingsOverride(const UtilSettingValues& values) : m_Previous(g_override), m_Values(values)
{
    g_override = &m_Values;
}

UtilSettingsOverride::~UtilSettingsOverride() { g_override = m_Previous; }
