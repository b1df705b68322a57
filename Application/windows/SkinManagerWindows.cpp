// Skin windows: the part of the skin manager that builds windows. The skin manager finds and reads
// skins; turning the active ones into a set of windows needs the windows, so it is defined here, above
// both, and the skin layer only declares it.
#include "skin/SkinManager.h"
#include "skin/Skin.h"
#include "skin/SkinInfo.h"
#include "windows/TrayIcon.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowSet.h"
#include "windows/WindowTooltip.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"

#include <wx/intl.h>

#include <memory>

namespace
{
// The reserved window ids of an active-window record (compared exactly).
const wxString ALARM_ID = wxS("Alarm");
const wxString TOOLTIP_ID = wxS("Tooltip");
const wxString TRAY_ICON_ID = wxS("TrayIcon");

/// Whether the records name a window of their own: not the alarm or the tooltip, and the tray icon
/// only while it is shown.
bool HasWindows(const CActiveWindowArray& records, bool showTrayIcon)
{
    for (const CActiveWindow* record : records)
        if (record && record->name != ALARM_ID && record->name != TOOLTIP_ID &&
            (record->name != TRAY_ICON_ID || showTrayIcon))
            return true;
    return false;
}
} // namespace

CWindowSet* CSkinManager::LoadSkins(const CActiveWindowArray& windows, CTrayIcon* trayIcon)
{
    CActiveWindowArray work = windows; // the settings' records, not owned
    // Records made for the fallback: the settings store copies of them.
    std::vector<std::unique_ptr<CActiveWindow>> made;

    size_t chosen = 0;
    bool found = false;
    for (const CActiveWindow* record : work)
    {
        const int index = record ? m_SkinNames.Index(record->skin, true) : wxNOT_FOUND;
        if (index != wxNOT_FOUND)
        {
            found = true;
            chosen = static_cast<size_t>(index);
            break;
        }
    }
    CConfig* config = CConfig::Get();
    const bool showTrayIcon = config ? config->ShowTrayIcon : true;

    wxString message;
    if (work.empty())
        message = _("Unable to find active skins.\nClick OK to load the first available skin.");
    else if (!found)
        message = _("The skin doesn't exist.\nClick OK to load the first available skin.");
    else if (!HasWindows(work, showTrayIcon))
        message = _("The skin doesn't have any active windows.\nThe default windows are used instead.");
    if (!message.empty())
    {
        CMessageFunnel::MessageBox(message, wxS("Sorvandine"), wxOK | wxCENTRE);
        work.clear();
        if (m_SkinNames.empty()) return nullptr;
        const wxString& skin = m_SkinNames[chosen];
        if (std::unique_ptr<CSkinInfo> info{GetSkinInfo(skin)})
        {
            wxArrayString ids;
            ids.Add(ALARM_ID);
            ids.Add(TOOLTIP_ID);
            ids.Add(TRAY_ICON_ID);
            for (const wxString& id : info->DefaultWindows.empty() ? info->WindowIds : info->DefaultWindows)
                ids.Add(id);
            for (const wxString& id : ids)
            {
                made.push_back(std::make_unique<CActiveWindow>());
                made.back()->skin = skin;
                made.back()->name = id;
                work.push_back(made.back().get());
            }
            // From here on the records given are gone: the settings hold copies of these instead.
            if (config) config->WriteActiveSkins(work);
        }
    }

    auto set = std::make_unique<CWindowSet>();
    // The tray icon takes its skin only once the set is sure to be used: a set that fails is deleted
    // with its skins, and the windows in use keep theirs.
    CSkin* traySkin = nullptr;
    for (const CActiveWindow* record : work)
    {
        if (!record) continue;
        CSkin* skin = nullptr;
        const auto loaded = set->Skins.find(record->skin);
        if (loaded != set->Skins.end())
            skin = loaded->second.get(); // null: it failed before and is not tried again
        else
        {
            std::unique_ptr<CSkin> read(LoadSkin(record->skin));
            skin = read.get();
            set->Skins[record->skin] = std::move(read);
        }
        if (!skin) continue;

        LogDebug(wxS("Creating window \"%s\"."), record->name);
        if (record->name == ALARM_ID)
            set->Alarm.reset(skin->CreateAlarm()); // a second record replaces (and deletes) the first window
        else if (record->name == TOOLTIP_ID)
            set->Tooltip.reset(skin->CreateTooltip());
        else if (record->name == TRAY_ICON_ID)
            traySkin = skin;
        else if (CWindowContainer* window = skin->CreateWindow(record->name))
            set->Windows.emplace_back(window);
    }
    if (set->Windows.empty())
    {
        LogError(wxS("The skin doesn't contain any windows."));
        return nullptr;
    }
    if (traySkin)
        traySkin->SetupTrayIcon(trayIcon);
    else if (trayIcon)
        trayIcon->SetSkin(nullptr);
    return set.release();
}
