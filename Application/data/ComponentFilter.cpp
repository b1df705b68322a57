// Calendar data: the filter a window's settings ask for.
#include "data/ComponentFilter.h"
#include "core/Config.h"
#include "core/Util.h"

// Builds a filter from three per-window strings, each looked up separately, so one can come from
// an override and another from its default. "a;;b" gives the two entries a and b.
ComponentFilter ComponentFilter::FromSettings(const CConfig& config, const wxString& skin, const wxString& window)
{
    ComponentFilter filter;
    filter.calendars = CUtil::StringToArray(config.CalendarFilter.Get(skin, window), wxS(";"));
    filter.excludedCategories = CUtil::StringToArray(config.ExcludedCategories.Get(skin, window), wxS(";"));
    filter.includedCategories = CUtil::StringToArray(config.IncludedCategories.Get(skin, window), wxS(";"));
    return filter;
}
