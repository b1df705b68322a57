// Skin windows: CTrayIcon, the notification-area icon showing the day with the main menu.
#pragma once

#include <wx/taskbar.h>

class CTrayIcon : public wxTaskBarIcon
{
public:
    CTrayIcon();
    ~CTrayIcon() override;

    /// Shows frame `day` of the skin's tray image as the icon (or removes the icon when it is off).
    void UpdateIcon(int day, bool unused);
    /// A screen point next to the icon, or (-1, -1) when there is none.
    wxPoint GetIconPosition() const;

protected:
    wxMenu* CreatePopupMenu() override;
    void OnMenu(wxCommandEvent& event);
};
