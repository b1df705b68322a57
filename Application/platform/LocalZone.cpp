// Platform layer: the local time zone through the C run-time (tzset, localtime_r).
#include "platform/LocalZone.h"

#include <time.h>

long CLocalZone::StandardOffset()
{
    tzset();
    // timezone: seconds west of UTC of standard time.
    return -static_cast<long>(timezone);
}

long CLocalZone::OffsetAt(time_t moment)
{
    tzset();
    struct tm local = {};
    if (!localtime_r(&moment, &local)) return StandardOffset();
    return local.tm_gmtoff;
}

bool CLocalZone::IsDaylightSaving(time_t moment)
{
    tzset();
    struct tm local = {};
    return localtime_r(&moment, &local) && local.tm_isdst > 0;
}
