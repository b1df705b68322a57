// Platform layer: resume detection from the boot-time and monotonic clocks.
#include "platform/PowerMonitor.h"

#include <time.h>

namespace
{
/// A suspend shorter than this is not told apart from scheduling noise.
constexpr int64_t RESUME_THRESHOLD_MS = 2000;

int64_t Millis(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
} // namespace

CResumeDetector::CResumeDetector(ClockGap gap) : m_Gap(gap ? std::move(gap) : ClockGap(SystemClockGap))
{
    m_LastGap = m_Gap();
}

int64_t CResumeDetector::SystemClockGap() { return Millis(CLOCK_BOOTTIME) - Millis(CLOCK_MONOTONIC); }

bool CResumeDetector::CheckResumed()
{
    const int64_t gap = m_Gap();
    const bool resumed = gap - m_LastGap > RESUME_THRESHOLD_MS;
    m_LastGap = gap;
    return resumed;
}
