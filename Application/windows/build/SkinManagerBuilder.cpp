// Skin windows: loading the active skins into a window set (CSkinManagerBuilder).
#include "windows/build/SkinManagerBuilder.h"
#include "skin/Skin.h"
#include "skin/SkinInfo.h"
#include "windows/build/SkinIniBuilder.h"
#include "windows/build/SkinWindowMaker.h"
#include "windows/build/SkinXMLBuilder.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowTooltip.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "platform/Process.h"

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

CWindowSet* CSkinManagerBuilder::LoadSkins(const CActiveWindowArray& windows, CTrayIcon* trayIcon,
                                           const wxString& fallbackSkin)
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
    CConfig* config = GetContext() ? GetContext()->Settings() : nullptr;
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
        CMessageFunnel::MessageBox(message, wxOK | wxICON_WARNING);
        if (m_SkinNames.empty()) return nullptr;
        work = DefaultRecords(m_SkinNames[chosen], made);
        // From here on the records given are gone: the settings hold copies of these instead.
        if (config && !work.empty()) config->WriteActiveSkins(work);
    }

    std::unique_ptr<CWindowSet> set = BuildSet(work, trayIcon);
    if (!set || !set->Windows.empty()) return set.release();
    LogError(wxS("The skin doesn't contain any windows."));
    if (Platform::TerminationRequested()) return nullptr;

    // Not one window of the active skins could be made (a skin that does not read, say): rather than
    // leave the user without any, the first skin that loads is shown with its default windows, the default
    // skin first. The settings keep naming the active skins, so they come back once they load again.
    wxArrayString failed;
    for (const auto& skin : set->Skins)
        if (!skin.second) failed.Add(skin.first);
    wxArrayString candidates;
    if (!fallbackSkin.empty() && m_SkinNames.Index(fallbackSkin, true) != wxNOT_FOUND) candidates.Add(fallbackSkin);
    for (const wxString& name : m_SkinNames)
        if (candidates.Index(name, true) == wxNOT_FOUND) candidates.Add(name);
    for (const wxString& name : candidates)
    {
        if (failed.Index(name, true) != wxNOT_FOUND || Platform::TerminationRequested()) continue;
        std::vector<std::unique_ptr<CActiveWindow>> fallbackRecords;
        const CActiveWindowArray records = DefaultRecords(name, fallbackRecords);
        std::unique_ptr<CWindowSet> fallback = records.empty() ? nullptr : BuildSet(records, trayIcon);
        if (!fallback || fallback->Windows.empty()) continue;
        const wxString broken = wxJoin(failed, ',');
        LogWarning(wxS("The active windows could not be made (skins that did not load: %s): the skin \"%s\" is "
                       "shown instead."),
                   broken, name);
        if (m_ReportedBroken.Index(broken) == wxNOT_FOUND)
        {
            m_ReportedBroken.Add(broken);
            const wxString text =
                failed.empty()
                    ? wxString::Format(_("The active skins have no window to show.\nThe skin \"%s\" is shown "
                                         "instead."),
                                       name)
                    : wxString::Format(_("Unable to load the skin \"%s\". Check the log for more details.\nThe skin "
                                         "\"%s\" is shown instead; the settings keep \"%s\", which comes back once "
                                         "it loads again."),
                                       broken, name, broken);
            CMessageFunnel::MessageBox(text, wxOK | wxICON_WARNING);
        }
        return fallback.release();
    }
    return nullptr;
}

CActiveWindowArray CSkinManagerBuilder::DefaultRecords(const wxString& skin,
                                                       std::vector<std::unique_ptr<CActiveWindow>>& made)
{
    CActiveWindowArray records;
    std::unique_ptr<CSkinInfo> info = GetSkinInfo(skin);
    if (!info) return records;
    wxArrayString ids;
    ids.Add(ALARM_ID);
    ids.Add(TOOLTIP_ID);
    ids.Add(TRAY_ICON_ID);
    for (const wxString& id : info->DefaultWindows.empty() ? info->WindowIds : info->DefaultWindows) ids.Add(id);
    for (const wxString& id : ids)
    {
        made.push_back(std::make_unique<CActiveWindow>());
        made.back()->skin = skin;
        made.back()->name = id;
        records.push_back(made.back().get());
    }
    return records;
}

std::unique_ptr<CWindowSet> CSkinManagerBuilder::BuildSet(const CActiveWindowArray& records, CTrayIcon* trayIcon)
{
    auto set = std::make_unique<CWindowSet>();
    // The tray icon takes its skin only once the set is sure to be used: a set that fails is deleted
    // with its skins, and the windows in use keep theirs.
    CSkin* traySkin = nullptr;
    for (const CActiveWindow* record : records)
    {
        if (!record) continue;
        if (Platform::TerminationRequested()) return nullptr;
        CSkin* skin = nullptr;
        const auto loaded = set->Skins.find(record->skin);
        if (loaded != set->Skins.end())
            skin = loaded->second.get(); // null: it failed before and is not tried again
        else
        {
            std::unique_ptr<CSkin> read = LoadSkin(record->skin);
            skin = read.get();
            set->Skins[record->skin] = std::move(read);
        }
        if (!skin) continue;
        // NewSkin makes builders; a skin of another kind makes no window.
        auto* maker = dynamic_cast<CSkinWindowMaker*>(skin);

        LogDebug(wxS("Creating window \"%s\"."), record->name);
        if (record->name == TRAY_ICON_ID)
            traySkin = skin;
        else if (!maker)
            continue;
        else if (record->name == ALARM_ID)
            set->Alarm = maker->CreateAlarm(); // a second record replaces (and deletes) the first window
        else if (record->name == TOOLTIP_ID)
            set->Tooltip = maker->CreateTooltip();
        else if (std::unique_ptr<CWindowContainer> window = maker->CreateWindow(record->name))
            set->Windows.push_back(std::move(window));
    }
    if (set->Windows.empty()) return set;
    if (traySkin)
        traySkin->SetupTrayIcon(trayIcon);
    else if (trayIcon)
        trayIcon->SetSkin(nullptr);
    return set;
}

std::unique_ptr<CSkin> CSkinManagerBuilder::NewSkin(const wxString& path, const wxString& name) const
{
    return CreateSkin(path, name);
}

std::unique_ptr<CSkin> CSkinManagerBuilder::CreateSkin(const wxString& path, const wxString& name)
{
    // The same choice as the reader's (CSkinManager::CreateSkin), by the same endings.
    const wxString lower = path.Lower();
    if (lower.EndsWith(wxS("zvskin"))) return std::make_unique<CSkinXMLBuilder>(path, name, true);
    if (lower.EndsWith(wxS("xml"))) return std::make_unique<CSkinXMLBuilder>(path, name, false);
    if (lower.EndsWith(wxS("ini"))) return std::make_unique<CSkinIniBuilder>(path, name);
    return nullptr;
}
