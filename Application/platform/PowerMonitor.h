// Platform layer: noticing that the computer resumed from suspend. The toolkit has no resume event
// on this platform; the boot-time clock keeps counting through a suspend while the monotonic clock
// stops, so a growing gap between them means the machine slept.
#pragma once

#include <cstdint>
#include <functional>

class CResumeDetector
{
public:
    /// Milliseconds that the boot-time clock is ahead of the monotonic clock.
    using ClockGap = std::function<int64_t()>;

    /// With no clock source the system clocks are used.
    explicit CResumeDetector(ClockGap gap = nullptr);

    /// True once for every suspend seen since the previous call (a gap that grew by more than the
    /// threshold).
    bool CheckResumed();

    static int64_t SystemClockGap();

private:
    ClockGap m_Gap;
    int64_t m_LastGap;
};
