// Application core: the overridable clock behind CUtil::Now.
#include "core/Util.h"

#include <mutex>

namespace
{
std::mutex g_clockLock;
wxDateTime g_nowOverride; // invalid: the real clock
} // namespace

wxDateTime CUtil::Now()
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    return g_nowOverride.IsValid() ? g_nowOverride : wxDateTime::Now();
}

void CUtil::SetNowOverride(const wxDateTime& now)
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    g_nowOverride = now;
}
