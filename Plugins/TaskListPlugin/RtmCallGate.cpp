// Task list plug-in: the plug-in-wide spacing of calls.
#include "RtmCallGate.h"

#include <algorithm>
#include <chrono>

namespace
{
// How often a waiting caller asks whether it should give up.
constexpr auto RTM_GATE_POLL = std::chrono::milliseconds(50);

// Made when the library is loaded, so that the first call is spaced from the load as well.
CRtmCallGate g_rtmCallGate;
} // namespace

CRtmCallGate& CRtmCallGate::Get() { return g_rtmCallGate; }

CRtmCallGate::CRtmCallGate() : m_LastEndMs(NowMs()) {}

int64_t CRtmCallGate::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool CRtmCallGate::Enter(const std::function<bool()>& giveUp, int& waitedMs)
{
    waitedMs = 0;
    std::unique_lock<std::mutex> lock(m_Lock);
    bool measured = false;
    for (;;)
    {
        if (!m_Busy)
        {
            const int64_t elapsed = NowMs() - m_LastEndMs;
            // The clock is monotonic: only the spacing itself makes a caller wait.
            if (elapsed < 0 || elapsed >= SPACING_MS) break;
            if (!measured) waitedMs = static_cast<int>(SPACING_MS - elapsed);
            measured = true;
            m_Free.wait_for(lock, std::min(RTM_GATE_POLL, std::chrono::milliseconds(SPACING_MS - elapsed)));
        }
        else
            m_Free.wait_for(lock, RTM_GATE_POLL);
        if (giveUp && giveUp()) return false;
    }
    m_Busy = true;
    return true;
}

void CRtmCallGate::Leave()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Busy = false;
        m_LastEndMs = NowMs();
    }
    m_Free.notify_all();
}
