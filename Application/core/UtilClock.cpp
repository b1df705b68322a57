// Application core: the overridable clock behind CUtil::Now.
#include "core/Util.h"

#include <ctime>
#include <mutex>

namespace
{
std::mutex g_clockLock;
wxDateTime g_nowOverride; // invalid: the real clock
} // namespace

wxDateTime CUtil::Now()
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    // The same whole second as wxDateTime::Now(), without its round trip through the local broken-down
    // time (mktime reads the zone again at every call, and clocks ask every second).
    return g_nowOverride.IsValid() ? g_nowOverride : wxDateTime(time(nullptr));
}

void CUtil::SetNowOverride(const wxDateTime& now)
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    g_nowOverride = now;
}
