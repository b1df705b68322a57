// Composition root: the skin windows of the current set on the screen: finding them by the names scripts
// use, placing and redrawing them in link order, recomputing their links after a move; and the small
// application operations around windows: closing the dialogs, the displayed month, the extra languages.
#include "app/Sorvandine.h"
#include "app/ControlWindow.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/Dialogs.h"
#include "platform/DisplayInfo.h"
#include "windows/lists/ItemListTooltip.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowPlacement.h"
#include "windows/shell/WindowTooltip.h"

#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace
{
/// Separates the skin name from the window id in a window name ("skin::id").
const wxString SKIN_SEPARATOR = wxS("::");

/// The question asked when no window and no icon is left visible; the header is not translated.
const wxString EVERYTHING_HIDDEN_HEADER = wxS("Everything is hidden.");

/// The program's extra languages: the settings file's language number (the first custom number of the
/// toolkit's older numbering), canonical name and description; all written left to right.
struct CustomLanguage
{
    int number;
    const char* canonicalName;
    const char* description;
};
constexpr int FIRST_CUSTOM_LANGUAGE = 230;
const CustomLanguage CUSTOM_LANGUAGES[] = {
    {230, "bs", "Bosnian"},    {231, "ast_ES", "Asturian"}, {232, "chr", "Cherokee"},
    {233, "fil", "Filipino"},  {234, "l33t", "Leet-Speak"}, {235, "de_DE2", "German (Sonnabend)"},
    {236, "cv_RU", "Chuvash"},
};

/// The top-level windows with that name that are not on their way out already.
std::vector<wxWindow*> OpenWindowsNamed(const wxString& name)
{
    std::vector<wxWindow*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == name && !window->IsBeingDeleted() && !wxPendingDelete.Member(window))
            found.push_back(window);
    return found;
}
} // namespace

int CSorvandine::CustomLanguageId(int number)
{
    return static_cast<int>(wxLANGUAGE_USER_DEFINED) + 1 + (number - FIRST_CUSTOM_LANGUAGE);
}

void CSorvandine::AddCustomLanguages()
{
    for (const CustomLanguage& language : CUSTOM_LANGUAGES)
    {
        const int id = CustomLanguageId(language.number);
        if (wxLocale::GetLanguageInfo(id)) continue; // registered by an earlier call
        wxLanguageInfo info;
        info.Language = id;
        info.CanonicalName = wxString::FromAscii(language.canonicalName);
        info.LocaleTag = info.CanonicalName;
        info.Description = wxString::FromAscii(language.description);
        info.DescriptionNative = info.Description;
        info.LayoutDirection = wxLayout_LeftToRight;
        wxLocale::AddLanguage(info);
    }
}

void CSorvandine::SetDisplayDate(const wxDateTime& date)
{
    if (!date.IsValid()) return;
    wxDateTime day = date;
    day.ResetTime();
    // A day that a clock change moved to 23:00 of the day before counts as the next day.
    if (date.GetHour() == 23 && date.GetMillisecond() == 0) day += wxTimeSpan::Hours(24);
    day.SetDay(1);
    m_DisplayDate = day;
}

void CSorvandine::CloseDialogs()
{
    if (m_ControlWindow) m_ControlWindow->MessageDialog = nullptr;
    CDialogMessage::CloseAll();
    for (const wxChar* name : {DIALOG_NAME_ABOUT, DIALOG_NAME_MANAGER, DIALOG_NAME_OPTIONS})
        for (wxWindow* window : OpenWindowsNamed(name)) window->Destroy();
    // The editors go at once, each exactly once: one already on its way out is left to the toolkit.
    for (const wxChar* name : {DIALOG_NAME_EVENT, DIALOG_NAME_TODO})
        for (wxWindow* window : OpenWindowsNamed(name)) delete window;
    if (m_HelpController)
    {
        if (wxHtmlHelpFrame* frame = m_HelpController->GetFrame(); frame && frame->IsShown()) frame->Hide();
        if (wxHtmlHelpDialog* dialog = m_HelpController->GetDialog(); dialog && dialog->IsShown()) dialog->Hide();
    }
}

std::vector<CWindowBase*> CSorvandine::FindWindows(const wxString& name) const
{
    std::vector<CWindowBase*> found;
    if (!m_WindowSet) return found;
    wxString skin, window = name;
    const int separator = name.Find(SKIN_SEPARATOR);
    if (separator != wxNOT_FOUND && static_cast<size_t>(separator) + SKIN_SEPARATOR.length() < name.length())
    {
        skin = name.Left(static_cast<size_t>(separator));
        window = name.Mid(static_cast<size_t>(separator) + SKIN_SEPARATOR.length());
    }
    wxString base;
    int instance = 0;
    CUtil::SplitNameNumber(window, base, &instance);
    for (CWindowContainer* candidate : m_WindowSet->GetWindows())
    {
        if (!candidate) continue;
        if (!skin.empty() && candidate->GetSkinName().CmpNoCase(skin) != 0) continue;
        const bool matches = instance < 1 ? CUtil::CompareNamesWithoutNumber(candidate->Id, base) == 0
                                          : candidate->Id.CmpNoCase(window) == 0;
        if (matches) found.push_back(candidate);
    }
    return found;
}

std::vector<CWindowBase*> CSorvandine::GetSkinWindows() const
{
    std::vector<CWindowBase*> windows;
    if (!m_WindowSet) return windows;
    for (CWindowContainer* window : m_WindowSet->GetWindows())
        if (window) windows.push_back(window);
    return windows;
}

CWindowTooltip* CSorvandine::GetTooltipWindow() const { return m_WindowSet ? m_WindowSet->Tooltip.get() : nullptr; }

void CSorvandine::SetTrayIcon(CTrayIcon* icon) { m_TrayIcon.reset(icon); }

CWindowBase* CSorvandine::GetLinkedWindow(const std::vector<CWindowBase*>& windows, CWindowBase* window) const
{
    if (!window || !m_Config) return nullptr;
    const wxString link = m_Config->LinkedWindow.Get(window->GetSkinName(), window->Id);
    if (link.empty()) return nullptr;
    for (CWindowBase* candidate : windows)
        if (candidate && candidate->GetSkinName() + SKIN_SEPARATOR + candidate->Id == link) return candidate;
    return nullptr;
}

void CSorvandine::Redraw(bool refreshBackground)
{
    if (!m_WindowSet) return;
    CConfig* config = m_Config.get();
    m_Redrawing = true;
    ++m_RedrawsBegun;
    CWindowTooltip* tooltip = m_WindowSet->Tooltip.get();
    // Whether the tray tip showed is read before disabling, which hides it: afterwards it never shows.
    const bool tipShowed = tooltip && tooltip->GetState() == WINDOW_STATE_SHOWN;
    if (tooltip) tooltip->Disable();
    if (m_WindowSet->Alarm) m_WindowSet->Alarm->Update(true);

    bool anyVisible = false;
    bool tipWasVisible = false;
    if (m_TrayIcon)
    {
        const wxDateTime today = wxDateTime::Today();
        m_TrayIcon->UpdateIcon(today.GetDay(), false);
        anyVisible = config && (config->ShowTrayIcon || config->ShowDockIcon);
        if (tooltip)
        {
            tipWasVisible = tipShowed;
            std::vector<ComponentEntry*> events;
            if (m_ComponentStore && m_ComponentStore->GetItems(events, today, EVENTS_OF_DAY, nullptr))
                tooltip->SetTrayTooltip(CItemListTooltip::CreateTooltip(tooltip, events, nullptr, wxRect(), today));
            else
                tooltip->SetTrayTooltip(std::make_unique<CTooltip>());
        }
    }

    // Each window after the one it hangs below: follow the links from the first window not placed yet to
    // the end of its chain (or back to a window of the chain already seen) and place that one.
    std::vector<CWindowBase*> pending = GetSkinWindows();
    const bool anyWindow = !pending.empty();
    wxPoint nextPosition(0, 0);
    while (!pending.empty())
    {
        CWindowBase* window = pending.front();
        std::set<CWindowBase*> chain{window};
        while (CWindowBase* target = GetLinkedWindow(pending, window))
        {
            if (!chain.insert(target).second) break;
            window = target;
        }
        if (PlaceWindow(window, refreshBackground, &nextPosition)) anyVisible = true;
        pending.erase(std::find(pending.begin(), pending.end(), window));
    }

    if (!anyVisible && anyWindow && config && config->CheckHiddenWindows)
    {
        const int answer = CDialogMessage::AskYesNo(
            m_ControlWindow.get(), EVERYTHING_HIDDEN_HEADER,
            _("It looks like all the windows and the trayicon have been hidden. Was this your purpose?\n\nClick "
              "'Yes' if you want to keep everything hidden and never see this dialog again. Click 'No' to make "
              "all windows visible again."));
        if (answer == wxID_YES)
        {
            config->CheckHiddenWindows = false;
            config->WriteSettings(false);
        }
        else
        {
            for (CWindowBase* window : GetSkinWindows())
            {
                config->WindowVisible.Set(window->GetSkinName(), window->Id, true);
                window->Show();
            }
        }
    }

    if (tooltip) tooltip->Enable(true);
    m_Redrawing = false;

    if (m_TrayIcon && tooltip && tipWasVisible && config)
    {
        const wxPoint icon = m_TrayIcon->GetIconPosition();
        if (icon != wxPoint(-1, -1)) tooltip->OpenAt(icon.x, icon.y, config->TrayShowDuration);
    }
}

void CSorvandine::UpdateWindowLinks()
{
    if (!m_Config) return;
    CConfig& config = *m_Config;
    const CDisplayInfo& displays = m_SkinContext.Displays();
    const std::vector<CWindowBase*> windows = GetSkinWindows();
    const auto isVisible = [&config](const CWindowBase* window)
    { return config.WindowVisible.Get(window->GetSkinName(), window->Id); };
    for (CWindowBase* window : windows)
    {
        if (!isVisible(window)) continue;
        const wxRect moved(window->GetPosition(), window->GetSize());

        // Hangs below the last visible window whose bottom edge its top edge touches.
        wxString link;
        for (const CWindowBase* other : windows)
        {
            if (other == window || !isVisible(other)) continue;
            if (WindowPlacement::HangsBelow(moved, wxRect(other->GetPosition(), other->GetSize())))
                link = other->GetSkinName() + SKIN_SEPARATOR + other->Id;
        }
        config.LinkedWindow.Set(window->GetSkinName(), window->Id, link);

        // The screen edges it touches, on the display of its bottom-right pixel.
        config.LinkedScreenEdge.Set(window->GetSkinName(), window->Id, WindowPlacement::ScreenEdges(moved, displays));
    }
}

bool CSorvandine::PlaceWindow(CWindowBase* window, bool refreshBackground, wxPoint* nextPosition)
{
    if (!window) return false;
    const wxString skin = window->GetSkinName();
    const wxString& id = window->Id;
    if (auto* container = dynamic_cast<CWindowContainer*>(window)) container->Layout();
    const wxSize size = window->GetSize();
    const CDisplayInfo& displays = m_SkinContext.Displays();

    wxPoint position(0, 0);
    if (m_Config && m_Config->WindowPositionX.IsSet(skin, id))
    {
        position = WindowPlacement::FromStored(m_Config->GetWindowPosition(skin, id), size,
                                               m_Config->GrowUpwards.Get(skin, id));
        if (m_Config->KeepOnScreen)
            position = WindowPlacement::KeepToEdges(position, size, m_Config->LinkedScreenEdge.Get(skin, id), displays);
    }
    else if (nextPosition)
    {
        // Never placed: centred horizontally, stacked below the ones placed before.
        position = WindowPlacement::Stack(size, *nextPosition, displays);
    }

    if (m_WindowSet)
    {
        const std::vector<CWindowContainer*> containers = m_WindowSet->GetWindows();
        const std::vector<CWindowBase*> all(containers.begin(), containers.end());
        if (CWindowBase* target = GetLinkedWindow(all, window))
            position.y = target->GetPosition().y + target->GetSize().y;
    }
    position = CUtil::KeepOnScreen(m_SkinContext.Displays(), wxRect(position, size), size.x, size.y, false);
    window->Move(position.x, position.y, false);
    window->Redraw(true, refreshBackground);

    const bool visible = !m_Config || m_Config->WindowVisible.Get(skin, id);
    CWindowImplWin32* impl = window->GetImpl();
    const bool shown = impl && impl->IsVisible();
    if (visible && !shown && window->GetState() != WINDOW_STATE_EMPTY)
        window->Show();
    else if (!visible && shown)
        window->Hide(false);
    if (impl)
    {
        if (m_Config) impl->SetZOrder(m_Config->WindowPosition.Get(skin, id));
        impl->Refresh(true, nullptr);
    }
    return visible;
}
