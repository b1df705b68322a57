// Application core: where the CUtil date and iCalendar helpers take their settings from.
#include "core/UtilSettings.h"

namespace
{
const UtilSettingValues* g_override = nullptr; // GUI thread only, like the settings themselves
} // namespace

UtilSettingValues GetUtilSettings()
{
    if (g_override) return *g_override;
    return UtilSettingValues();
}

UtilSettingsOverride::UtilSettingsOverride(const UtilSettingValues& values) : m_previous(g_override), m_values(values)
{
    g_override = &m_values;
}

UtilSettingsOverride::~UtilSettingsOverride()
{
    g_override = m_previous;
}
