// Skin windows: CTrayIcon, the notification-area icon showing the day with the main menu.
#pragma once

#include <wx/taskbar.h>

class CTrayIcon : public wxTaskBarIcon
{
public:
    CTrayIcon();
    ~CTrayIcon() override;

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
};
