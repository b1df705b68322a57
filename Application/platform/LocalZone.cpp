// Platform layer: the local time zone through the C run-time (tzset, localtime_r, timegm).
#include "platform/LocalZone.h"

#include <algorithm>
#include <time.h>

long CLocalZone::StandardOffset(time_t moment)
{
    tzset();
    struct tm local = {};
    if (!localtime_r(&moment, &local)) return -static_cast<long>(timezone);
    // Noon UTC of 15 January and 15 July: away from every change day.
    struct tm winter = {};
    winter.tm_year = local.tm_year;
    winter.tm_mon = 0;
    winter.tm_mday = 15;
    winter.tm_hour = 12;
    struct tm summer = winter;
    summer.tm_mon = 6;
    return std::min(OffsetAt(timegm(&winter)), OffsetAt(timegm(&summer)));
}

long CLocalZone::OffsetAt(time_t moment)
{
    tzset();
    struct tm local = {};
    if (!localtime_r(&moment, &local)) return -static_cast<long>(timezone);
    return local.tm_gmtoff;
}
