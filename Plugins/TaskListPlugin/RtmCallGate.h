// Task list plug-in: CRtmCallGate, the spacing of the service's calls. The service wants at least a
// second between one call and the next from one program: every call of the plug-in, from any calendar's
// worker or from an authorization on the GUI thread, passes this one gate, which lets one call run at a
// time and starts it no sooner than 1000 ms after the previous one ended. The library's gate counts its
// load as the end of a call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CRtmCallGate
{
public:
    /// The plug-in library's gate.
    static CRtmCallGate& Get();

    CRtmCallGate();

    /// Waits until no call runs and the spacing has passed, and takes the gate. waitedMs receives the
    /// pause the spacing asked for (0 when none). giveUp is asked now and then while waiting: when it says
    /// true, the gate is not taken and the result is false.
    bool Enter(const std::function<bool()>& giveUp, int& waitedMs);
    /// Ends the call: its end is the time the next call is spaced from.
    void Leave();

    /// The monotonic clock in milliseconds.
    static int64_t NowMs();

    /// The least time between the end of one call and the start of the next.
    static constexpr int SPACING_MS = 1000;

private:
    std::mutex m_Lock;
    std::condition_variable m_Free;
    bool m_Busy = false;
    int64_t m_LastEndMs; ///< when the last call ended
};
