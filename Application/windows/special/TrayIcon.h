// Skin windows: CTrayIcon, the notification-area icon: one frame (the day of the month) of the skin's tray
// picture, a tooltip text in a date format, the tray tip on hover, the skin's click actions and the main
// menu.
#pragma once

#include "platform/StatusIcon.h"

#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/taskbar.h>

#include <memory>

class CSkin;
class CSkinContext;

class CTrayIcon : public wxTaskBarIcon, private Platform::CStatusIconListener
{
public:
    /// The icon of the window set working with context (which outlives the icon).
    explicit CTrayIcon(const CSkinContext& context);
    /// Takes the icon out of the notification area.
    ~CTrayIcon() override;

    /// The skin whose element is the picture (not owned; null: none), set by the skin loading.
    void SetSkin(CSkin* skin) { m_Skin = skin; }
    CSkin* GetSkin() const { return m_Skin; }
    /// The name of the skin's bitmap element with one frame per day of the month.
    void SetElementName(const wxString& name) { m_ElementName = name; }
    const wxString& GetElementName() const { return m_ElementName; }

    /// Shows the skin's tray frame of the day (1 to 31) with the tooltip text; removes the icon while
    /// ShowTrayIcon is off. A missing element or frame leaves the icon as it was.
    void UpdateIcon(int day, bool unused = false);
    /// The icon's tooltip text: TooltipFormat "Sorvandine" gives the program name and version, an
    /// empty one nothing, any other is a date format for now.
    wxString GetTooltipText() const;
    /// The tooltip text for a format at a time.
    static wxString FormatTooltip(const wxString& format, const wxDateTime& now);
    /// A screen point on the icon, where the tray tip opens; (-1, -1) while the icon is not shown in a
    /// notification area.
    wxPoint GetIconPosition() const;

    /// Shows the picture with the tooltip (the notification area's own icon, not the toolkit's).
    bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxString()) override;
    bool RemoveIcon() override;
    /// Whether the icon is meant to be shown; IsEmbedded: whether a notification area holds it now.
    bool IsInstalled() const { return m_Icon->IsShown(); }
    bool IsEmbedded() const { return m_Icon->IsEmbedded(); }
    /// The picture last installed (no pixels before the first) and the tooltip text in force.
    const wxImage& GetPicture() const { return m_Picture; }
    wxString GetShownTooltip() const { return m_Icon->GetTooltip(); }

    /// Pops the menu up on the command target (the hidden control window, which is realized for it:
    /// a menu needs a toolkit window on the display); every entry, submenus' included, comes back here
    /// and is forwarded to the target's queue, so it runs once the menu has closed. false without a
    /// target.
    bool PopupMenu(wxMenu* menu) override;

    // What the mouse on the icon does.
    /// LeftClickAction, else raises every shown skin window.
    void OnLeftDown();
    /// RightClickAction, else forgets the day of the last item menu (the main menu follows on release).
    void OnRightDown();
    /// DoubleClickAction, else DoubleLeftClickAction.
    void OnLeftDClick();
    /// DoubleRightClickAction.
    void OnRightDClick();
    /// Hands the cursor's screen position to the tooltip window (the tray tip after the show delay).
    void OnMouseMove(const wxPoint& screen);

protected:
    wxMenu* CreatePopupMenu() override;
    void OnMenu(wxCommandEvent& event);

private:
    void OnStatusIconPress(int button, bool doubleClick) override;
    void OnStatusIconRelease(int button) override;
    void OnStatusIconMotion(const wxPoint& screen) override;
    /// Posts the skin variable key of the window "TrayIcon" as an action; false when it is empty.
    bool RunAction(const wxString& key) const;

    const CSkinContext& m_Context;
    CSkin* m_Skin = nullptr;
    wxString m_ElementName;
    wxImage m_Picture;
    std::unique_ptr<Platform::CStatusIcon> m_Icon;
};
