// Skin windows: CTrayIcon, the notification-area icon showing the day with the main menu.
#pragma once

#include <wx/string.h>
#include <wx/taskbar.h>

class CSkin;

class CTrayIcon : public wxTaskBarIcon
{
public:
    CTrayIcon();
    ~CTrayIcon() override;

    /// The skin whose element is the picture (not owned; null: none), set by the skin loading.
    void SetSkin(CSkin* skin) { m_Skin = skin; }
    CSkin* GetSkin() const { return m_Skin; }
    /// The name of the skin's bitmap element with one frame per day of the month.
    void SetElementName(const wxString& name) { m_ElementName = name; }
    const wxString& GetElementName() const { return m_ElementName; }

    /// Shows frame `day` of the skin's tray image as the icon (or removes the icon when it is off). Not
    /// built yet: with no skin tray image to show, it only removes an icon that is shown.
    void UpdateIcon(int day, bool unused);
    /// A screen point next to the icon, or (-1, -1) when there is none. Not built yet: always (-1, -1).
    wxPoint GetIconPosition() const;

    /// Pops the menu up on the command target (the hidden control window, which is realized for it:
    /// a menu needs a toolkit window on the display); every entry, submenus' included, comes back here
    /// and is forwarded to the target's queue, so it runs once the menu has closed. false without a
    /// target.
    bool PopupMenu(wxMenu* menu) override;

protected:
    wxMenu* CreatePopupMenu() override;
    void OnMenu(wxCommandEvent& event);

private:
    CSkin* m_Skin = nullptr;
    wxString m_ElementName;
};
