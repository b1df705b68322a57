// Platform layer: the local time zone as the C run-time sees it (TZ and the system's zone data), read
// afresh on every call so a changed TZ takes effect at once.
#pragma once

#include <ctime>

class CLocalZone
{
public:
    /// Seconds east of UTC of the local zone's standard (winter) time.
    static long StandardOffset();
    /// Seconds east of UTC that local time is at the moment (daylight saving included).
    static long OffsetAt(time_t moment);
    /// Whether daylight saving is in effect at the moment in the local zone.
    static bool IsDaylightSaving(time_t moment);
};
