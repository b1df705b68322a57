// Window tests: the application as the skin windows see it, installed for a scope.
#pragma once

#include "windows/shell/WindowHost.h"

#include <wx/datetime.h>

#include <vector>

namespace WindowTest
{
/// A host with no scripts and no other windows; the displayed month, the tooltip window and the store are
/// what the test gives it, and it counts the full redraws asked for.
class ScopedHost : public CWindowHost
{
public:
    explicit ScopedHost(const wxDateTime& displayed = wxDateTime(1, wxDateTime::Dec, 2026),
                        CComponentStore* componentStore = nullptr)
        : store(componentStore), m_Date(displayed)
    {
        m_Previous = CWindowHost::Set(this);
    }
    ~ScopedHost() override { CWindowHost::Set(m_Previous); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

    lua_State* GetLuaState() const override { return nullptr; }
    std::vector<CWindowBase*> GetSkinWindows() const override { return {}; }
    CWindowTooltip* GetTooltipWindow() const override { return tooltip; }
    bool IsRedrawing() const override { return false; }
    void RedrawAll() override { ++redraws; }
    const wxDateTime& GetDisplayDate() const override { return m_Date; }
    void SetDisplayDate(const wxDateTime& date) override { m_Date = wxDateTime(1, date.GetMonth(), date.GetYear()); }
    CComponentStore* GetComponentStore() const override { return store; }

    CWindowTooltip* tooltip = nullptr;
    CComponentStore* store = nullptr;
    int redraws = 0;

private:
    wxDateTime m_Date;
    CWindowHost* m_Previous;
};
} // namespace WindowTest
