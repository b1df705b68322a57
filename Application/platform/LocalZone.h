// Platform layer: the local time zone as the C run-time sees it (TZ and the system's zone data), read
// afresh on every call so a changed TZ takes effect at once.
#pragma once

#include <ctime>

class CLocalZone
{
public:
    /// Seconds east of UTC of the local zone's winter time in the year of the moment: the lesser of its
    /// offsets in January and July (so a zone whose tzdata calls summer time "standard" still gives its
    /// winter offset). Without a moment, the current year.
    static long StandardOffset(time_t moment = std::time(nullptr));
    /// Seconds east of UTC that local time is at the moment (daylight saving included).
    static long OffsetAt(time_t moment);
    /// Seconds that local time is ahead of its winter time at the moment (0 outside daylight saving).
    static long DaylightShift(time_t moment) { return OffsetAt(moment) - StandardOffset(moment); }
};
