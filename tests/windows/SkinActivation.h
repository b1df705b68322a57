// Window tests: a skin of the test's own folders activated in the settings and loaded as the program
// loads its windows.
#pragma once

#include "windows/special/TrayIcon.h"
#include "windows/build/SkinManagerBuilder.h"
#include "windows/build/WindowSet.h"
#include "windows/WindowTestItems.h"
#include "core/ConfigRecords.h"
#include "skin/SkinManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace WindowTest
{
/// Scans the skins of the folder's "program" and "user" folders, makes the skin's window the only active
/// one and loads it into the application's window set: that window, or null (a failure of the test). The
/// window works with the manager's context, else with the settings' one.
inline CWindowContainer* LoadOnlyWindow(const ::Test::TempDir& dir, ScopedSettings& settings,
                                        CSkinManagerBuilder& manager, CTrayIcon& tray, const wxString& skin,
                                        const wxString& name)
{
    wxFileName::Mkdir(dir / wxS("program"), 0755, wxPATH_MKDIR_FULL);
    if (!manager.GetContext()) manager.SetContext(&settings.context);
    if (!manager.ScanSkins(dir / wxS("program"), dir / wxS("user")))
    {
        ADD_FAILURE() << "no skin found";
        return nullptr;
    }
    CActiveWindow active;
    active.skin = skin;
    active.name = name;
    settings.Config().WriteActiveSkins({&active});
    wxGetApp().SetWindowSet(manager.LoadSkins(settings.Config().GetActiveWindowList(), &tray));
    CWindowSet* set = wxGetApp().GetWindowSet();
    if (!set || set->Windows.size() != 1)
    {
        ADD_FAILURE() << "the skin's window was not loaded alone";
        return nullptr;
    }
    return set->Windows[0].get();
}
} // namespace WindowTest
