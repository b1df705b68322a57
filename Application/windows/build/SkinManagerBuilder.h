// Skin windows: CSkinManagerBuilder, the skin manager that also loads the active skins into a window set:
// each skin read once as the builder of its kind (CSkinXMLBuilder, CSkinIniBuilder), the windows of the
// settings' records made from them, and the fallbacks when they name nothing usable.
#pragma once

#include "skin/SkinManager.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class CActiveWindow;
class CTrayIcon;
class CWindowSet;

using CActiveWindowArray = std::vector<CActiveWindow*>;

class CSkinManagerBuilder : public CSkinManager
{
public:
    /// Builds the windows of the active list (records of the settings) into a new set, which the caller
    /// takes into a unique_ptr at once (the design's signature keeps the plain pointer). When the list names no installed skin, or no window but the alarm, tooltip and tray
    /// records, the user is told (a message box) and the first installed skin, or the skin found, is
    /// loaded with its default windows instead; that list replaces the settings' active windows, which
    /// deletes the records of windows. When the skins named make no window at all (a skin that does not
    /// read), the first skin that does, fallbackSkin first, is shown with its default windows: the user is
    /// told once per broken skin and session, and the settings keep their active windows, so the broken
    /// skin is shown again once it reads. The tray icon gets the skin of a "TrayIcon" record, or none.
    /// Null when no skin window could be made at all, or the program is asked to end (logged); the caller
    /// keeps its windows then.
    CWindowSet* LoadSkins(const CActiveWindowArray& windows, CTrayIcon* trayIcon,
                          const wxString& fallbackSkin = wxString());

    /// A new builder of the file's kind, not read yet: CSkinXMLBuilder for a ".zvskin"
    /// archive or a "skin.xml" (endings compared ignoring case), CSkinIniBuilder for a path ending in "ini";
    /// anything else null.
    static std::unique_ptr<CSkin> CreateSkin(const wxString& path, const wxString& name);

protected:
    /// CreateSkin's builder: the skins LoadSkin reads make windows.
    std::unique_ptr<CSkin> NewSkin(const wxString& path, const wxString& name) const override;

private:
    /// Records of the alarm, tooltip and tray icon and of the default windows (else every window) of the
    /// skin, made into made; empty when the skin's description does not read.
    CActiveWindowArray DefaultRecords(const wxString& skin, std::vector<std::unique_ptr<CActiveWindow>>& made);
    /// The windows of the records, each skin read once, in a new set; its window list is empty when none
    /// could be made. The tray icon is set up only for a set with windows. Null once the program is asked
    /// to end.
    std::unique_ptr<CWindowSet> BuildSet(const CActiveWindowArray& records, CTrayIcon* trayIcon);

    /// The broken skins the user was told about (once each).
    wxArrayString m_ReportedBroken;
};
