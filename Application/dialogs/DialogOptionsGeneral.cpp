// Dialogs: the options dialog's General page: the first weekday, the program's language, starting
// with the desktop session, the skin windows' position, opacity and behaviours. Per-window values are
// those of windows without an override of their own; overrides stay as they are.
#include "dialogs/DialogOptions.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/HyperLink.h"
#include "platform/Autostart.h"
#include "platform/DisplayInfo.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowImplWin32.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <cmath>

namespace
{
/// Ids of the General page's controls in "GeneralPanel".
enum GeneralControlId
{
    // The page finds its controls by these numbers alone. A number that differs from the layout
    // gives a null control, which is then neither filled nor written on OK, with no message.
    ID_GENERAL_FIRST_WEEKDAY = 1001,
    ID_GENERAL_SMART_WINDOWS = 1003,
    ID_GENERAL_CLICK_THROUGH = 1004,
    ID_GENERAL_LOCK_WINDOWS = 1005,
    ID_GENERAL_AUTOSTART = 1006,
    ID_GENERAL_LANGUAGE = 1007,
    ID_GENERAL_WINDOW_POSITION = 1008,
    ID_GENERAL_EVENTS_IN_TRAY = 1009,
    ID_GENERAL_ADD_YEARS = 1010,
    ID_GENERAL_OPACITY = 1101,
    ID_GENERAL_OPACITY_LABEL = 1102,
    ID_GENERAL_OPACITY_HOVER = 1103,
    ID_GENERAL_OPACITY_HOVER_LABEL = 1104,
};

/// TransparencyType of native per-pixel alpha: the only one with an opacity and click-through.
constexpr int GENERAL_NATIVE_TRANSPARENCY = 2;

/// Where "Get more languages..." leads.
const wxString GENERAL_LANGUAGES_PAGE = wxS("http://www.sorvandine.invalid/languages");

/// The percentage a slider's label shows: value of 255, no decimals.
wxString GeneralOpacityPercent(int value) { return wxString::Format(wxS("%.0f%%"), value / 255.0 * 100.0); }

/// The names of the sub-folders of folder, hidden ones left out (none when it cannot be read).
wxArrayString GeneralLanguageFolders(const wxString& folder)
{
    wxArrayString names;
    // A missing folder counts as one without languages, so a user without catalogs of their own
    // still gets the program's list.
    if (!wxDir::Exists(folder)) return names;
    wxDir dir(folder);
    if (!dir.IsOpened()) return names;
    wxString name;
    // The flag wxDIR_DIRS alone leaves out plain files, hidden folders and the entries "." and
    // "..". The names come back without their path, as the language lookup needs them.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name)) names.Add(name);
    // The file system promises no order, so sorting keeps the choice the same from one opening to
    // the next.
    names.Sort();
    return names;
}
} // namespace

std::vector<CDialogOptions::LanguageEntry> CDialogOptions::ListLanguages(const wxString& programLocale,
                                                                         const wxString& userLocale)
{
    std::vector<LanguageEntry> entries;
    // English must stay at index 0: CreateGeneralPage selects that entry when the running language
    // is not in the list, and the list is never empty because of it.
    entries.push_back({wxS("English"), wxLANGUAGE_ENGLISH});
    // Compares language ids, not texts. It looks at the growing list through a reference, so the
    // second pass also sees the languages that pass itself has added.
    const auto listed = [&entries](int language)
    {
        for (const LanguageEntry& entry : entries)
            if (entry.language == language) return true;
        return false;
    };
    // The program's catalogs are all listed (English again too); the user's add only what is missing.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const wxString& name : GeneralLanguageFolders(pass == 0 ? programLocale : userLocale))
        {
            // Takes a locale name such as "de_DE" as well as a language's English name. The result
            // is null for a folder named otherwise.
            const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
            if (!info)
            {
                LogWarning(wxS("Unsupported language: %s"), name);
                continue;
            }
            // With "de" in both folders, the program's pass adds German and the user's pass finds
            // its id listed and skips it. An "en" folder of the program does add a second English,
            // since pass 0 makes no such test.
            if (pass == 1 && listed(info->Language)) continue;
            entries.push_back({info->Description, info->Language});
        }
    }
    return entries;
}

void CDialogOptions::CreateGeneralPage()
{
    // LoadPanel returns null when the layout cannot be loaded. An empty panel then stands in, so
    // the page's slot is filled either way; all lookups below give null and each later use tests
    // for that.
    wxPanel* page = wxXmlResource::Get()->LoadPanel(this, wxS("GeneralPanel"));
    if (!page)
        page =
            new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    m_Pages[PAGE_GENERAL] = page;
    // wxDynamicCast also gives null when the control exists but is of another class, so a changed
    // layout loses that one setting instead of being used through a wrong type.
    m_FirstWeekday = wxDynamicCast(page->FindWindow(ID_GENERAL_FIRST_WEEKDAY), wxChoice);
    m_SmartWindows = wxDynamicCast(page->FindWindow(ID_GENERAL_SMART_WINDOWS), wxCheckBox);
    m_ClickThrough = wxDynamicCast(page->FindWindow(ID_GENERAL_CLICK_THROUGH), wxCheckBox);
    m_LockWindows = wxDynamicCast(page->FindWindow(ID_GENERAL_LOCK_WINDOWS), wxCheckBox);
    m_Autostart = wxDynamicCast(page->FindWindow(ID_GENERAL_AUTOSTART), wxCheckBox);
    m_Language = wxDynamicCast(page->FindWindow(ID_GENERAL_LANGUAGE), wxChoice);
    m_WindowPosition = wxDynamicCast(page->FindWindow(ID_GENERAL_WINDOW_POSITION), wxRadioBox);
    m_EventsInTray = wxDynamicCast(page->FindWindow(ID_GENERAL_EVENTS_IN_TRAY), wxCheckBox);
    m_AddYears = wxDynamicCast(page->FindWindow(ID_GENERAL_ADD_YEARS), wxCheckBox);
    m_Opacity = wxDynamicCast(page->FindWindow(ID_GENERAL_OPACITY), wxSlider);
    m_OpacityLabel = wxDynamicCast(page->FindWindow(ID_GENERAL_OPACITY_LABEL), wxStaticText);
    m_OpacityHover = wxDynamicCast(page->FindWindow(ID_GENERAL_OPACITY_HOVER), wxSlider);
    m_OpacityHoverLabel = wxDynamicCast(page->FindWindow(ID_GENERAL_OPACITY_HOVER_LABEL), wxStaticText);

    if (m_Language)
        if (wxSizer* row = m_Language->GetContainingSizer())
        {
            // A sibling of the choice: inside a box the row's controls are children of the box.
            CHyperLink* link =
                new CHyperLink(m_Language->GetParent(), wxID_ANY, _("Get more languages..."), GENERAL_LANGUAGES_PAGE);
            // Position 2 is behind the row's first two items, so the layout's row must hold at
            // least two before the link goes in.
            row->Insert(2, link, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        }

    const CConfig* settings = Settings();
    // Stands in when there are no settings, so that the code below can read values without
    // testing. It has to live as long as the reference bound to it, which is to the end of this
    // method.
    const CConfig defaults;
    const CConfig& values = settings ? *settings : defaults;
    const wxString none; // the value of windows without an override
    const int capabilities = GetCapabilities();
    const bool native = values.TransparencyType.Get(none, none) == GENERAL_NATIVE_TRANSPARENCY;

    if (m_EventsInTray) m_EventsInTray->SetValue(values.EventsInTray);
    if (m_AddYears) m_AddYears->SetValue(values.AddYears.Get(none, none));
    if (m_SmartWindows) m_SmartWindows->SetValue(values.SmartWindows.Get(none, none));
    if (m_WindowPosition)
    {
        // The stored number is used directly as the index of a radio button, so the layout must
        // list the positions in the order of the WINDOW_POSITION constants. A number outside the
        // box leaves the layout's own selection.
        const int position = values.WindowPosition.Get(none, none);
        if (position >= 0 && position < static_cast<int>(m_WindowPosition->GetCount()))
            m_WindowPosition->SetSelection(position);
        // Positions the window layer cannot keep are not offered.
        if (!(capabilities & CAPABILITY_ON_BOTTOM)) m_WindowPosition->Enable(WINDOW_POSITION_ON_BOTTOM, false);
        // Only the button is disabled; the selection is not moved. A stored position that is not
        // offered here stays selected, and OK writes it back unchanged.
        if (!(capabilities & CAPABILITY_ON_DESKTOP)) m_WindowPosition->Enable(WINDOW_POSITION_ON_DESKTOP, false);
        m_WindowPosition->Bind(wxEVT_RADIOBOX, &CDialogOptions::OnWindowPosition, this);
    }
    if (m_LockWindows) m_LockWindows->SetValue(values.LockWindows.Get(none, none));
    if (m_ClickThrough)
    {
        if (native && (capabilities & CAPABILITY_CLICK_THROUGH))
            m_ClickThrough->SetValue(values.ClickThrough.Get(none, none));
        else
            m_ClickThrough->Disable();
    }
    // The tick shows the state the platform reports, not a stored setting, so a change made
    // outside the program is seen here.
    if (m_Autostart) m_Autostart->SetValue(Platform::IsAutostartOn());

    if (m_FirstWeekday)
    {
        m_FirstWeekday->Clear();
        // The entry's index is the day number that the settings store, 0 to 6, so the order of the
        // entries must not change.
        for (int day = 0; day < 7; ++day) m_FirstWeekday->Append(CUtil::GetWeekdayName(day, false, false, true));
        const int first = values.FirstWeekday.Get(none, none);
        // SetSelection needs a valid index: a stored 7 or -1 falls back to entry 0.
        m_FirstWeekday->SetSelection(first >= 0 && first < 7 ? first : 0);
    }

    for (wxSlider* slider : {m_Opacity, m_OpacityHover})
    {
        if (!slider) continue;
        // The range is set before the value, because a slider keeps its value within its current
        // range. Normal opacity starts at 1, so a window cannot be made wholly invisible at rest,
        // while the hover opacity may go down to 0.
        slider->SetRange(slider == m_Opacity ? 1 : 0, 255);
        slider->SetValue(
            (slider == m_Opacity ? values.TransparencyNormal : values.TransparencyMouseOver).Get(none, none));
        // Every scroll event, dragging included, so that the percentage follows the thumb.
        slider->Bind(wxEVT_SCROLL_THUMBTRACK, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_CHANGED, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_LINEUP, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_LINEDOWN, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_PAGEUP, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_PAGEDOWN, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_TOP, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SCROLL_BOTTOM, &CDialogOptions::OnTransparencySlider, this);
        slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { UpdateControls(); });
    }
    if (!native)
        for (wxWindow* control :
             std::initializer_list<wxWindow*>{m_Opacity, m_OpacityLabel, m_OpacityHover, m_OpacityHoverLabel})
            if (control) control->Disable();

    // Entry n of the choice belongs to id n of this array. Both are emptied and filled together,
    // and WriteGeneralPage relies on the match to turn the selection into a language.
    m_LanguageIds.Clear();
    if (m_Language)
    {
        m_Language->Clear();
        for (const LanguageEntry& entry :
             ListLanguages(CProgramPaths::Get(PATH_LOCALE), CProgramPaths::Get(PATH_USER_LOCALE)))
        {
            m_Language->Append(entry.name);
            m_LanguageIds.Add(entry.language);
        }
        // The selection follows the locale in use now, not the stored language. Index returns the
        // first match, so with English, English, German in the list a running English selects 0
        // and German selects 2.
        const wxLocale* locale = wxGetLocale();
        const int current = locale ? locale->GetLanguage() : static_cast<int>(wxLANGUAGE_UNKNOWN);
        const int index = m_LanguageIds.Index(current);
        m_Language->SetSelection(index == wxNOT_FOUND ? 0 : index);
    }
}

int CDialogOptions::GetCapabilities() const
{
    // Zero is a valid answer that means no capabilities at all, so only a negative number leads to
    // asking the window layer.
    return m_Services.capabilities >= 0 ? m_Services.capabilities : CWindowImplWin32::GetCapabilities();
}

void CDialogOptions::UpdateGeneralControls()
{
    // The page has no control for the transparency type, so it is read from the settings on each
    // call. Without settings the type counts as native.
    const CConfig* settings = Settings();
    const wxString none;
    const int type = settings ? settings->TransparencyType.Get(none, none) : GENERAL_NATIVE_TRANSPARENCY;
    const bool native = type == GENERAL_NATIVE_TRANSPARENCY;
    if (m_ClickThrough)
    {
        const bool usable = native && (GetCapabilities() & CAPABILITY_CLICK_THROUGH);
        m_ClickThrough->Enable(usable);
        if (!usable) m_ClickThrough->SetValue(false);
    }
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_Opacity, m_OpacityLabel, m_OpacityHover, m_OpacityHoverLabel})
        if (control) control->Enable(native);
    // Without native alpha the windows are opaque: what OK stores says so.
    if (!native)
        for (wxSlider* slider : {m_Opacity, m_OpacityHover})
            if (slider) slider->SetValue(255);
    // The labels come after the sliders may have been set to 255, so they show the final value:
    // 255 gives "100%", 128 gives 50.2 and so "50%", and 1 gives "0%".
    if (m_Opacity && m_OpacityLabel) m_OpacityLabel->SetLabel(GeneralOpacityPercent(m_Opacity->GetValue()));
    if (m_OpacityHover && m_OpacityHoverLabel)
        m_OpacityHoverLabel->SetLabel(GeneralOpacityPercent(m_OpacityHover->GetValue()));
}

void CDialogOptions::OnTransparencySlider(wxScrollEvent& event)
{
    UpdateControls();
    // Skip lets the event go on to other handlers, so the slider's normal processing still takes
    // place.
    event.Skip();
}

void CDialogOptions::OnWindowPosition(wxCommandEvent& event)
{
    // The choice stays made whatever is said here.
    if (event.GetSelection() != WINDOW_POSITION_ON_DESKTOP || !m_Services.context) return;
    const CDisplayInfo& displays = m_Services.context->Displays();
    // Counting starts at 1 because display 0 is taken as the primary one; with a single display
    // the loop does not run.
    for (unsigned display = 1; display < displays.GetCount(); ++display)
    {
        // A display whose left edge is at -1920 leads to the message, one at 1920 is passed over.
        if (displays.GetGeometry(display).GetLeft() >= 0) continue;
        CDialogMessage::ShowInformation(
            this, _("The 'On Desktop' setting is incompatible with multiple monitors."),
            _("The window position cannot be set correctly if the secondary monitor is on the negative (i.e. left) "
              "side of the primary monitor. It is not adviced to use this setting."));
        // One message is enough, however many displays lie to the left.
        break;
    }
}

void CDialogOptions::WriteGeneralPage()
{
    // Without settings the values are skipped, but the autostart entry below is still written, as
    // it does not depend on them.
    CConfig* settings = Settings();
    if (settings)
    {
        const wxString none;
        if (m_AddYears) settings->AddYears.Set(none, none, m_AddYears->GetValue());
        // This setting is a plain value for the whole program, so it takes no skin or window names
        // as its neighbours do.
        if (m_EventsInTray) settings->EventsInTray = m_EventsInTray->GetValue();
        if (m_SmartWindows) settings->SmartWindows.Set(none, none, m_SmartWindows->GetValue());
        // A disabled box is unticked: click-through is stored off where it cannot work.
        if (m_ClickThrough) settings->ClickThrough.Set(none, none, m_ClickThrough->GetValue());
        if (m_LockWindows) settings->LockWindows.Set(none, none, m_LockWindows->GetValue());
        // With nothing selected the index would be -1, so the stored weekday is left as it is.
        if (m_FirstWeekday && m_FirstWeekday->GetSelection() != wxNOT_FOUND)
            settings->FirstWeekday.Set(none, none, m_FirstWeekday->GetSelection());
        if (m_Language)
        {
            const int index = m_Language->GetSelection();
            if (index >= 0 && index < static_cast<int>(m_LanguageIds.size()))
                settings->Language = CConfig::FromToolkitLanguage(m_LanguageIds[index]);
        }
        // Where transparency is not native, UpdateGeneralControls has put both sliders at 255, and
        // that is what gets stored here.
        if (m_Opacity) settings->TransparencyNormal.Set(none, none, m_Opacity->GetValue());
        if (m_OpacityHover) settings->TransparencyMouseOver.Set(none, none, m_OpacityHover->GetValue());
        if (m_WindowPosition && m_WindowPosition->GetSelection() != wxNOT_FOUND)
            settings->WindowPosition.Set(none, none, m_WindowPosition->GetSelection());
    }

    if (!m_Autostart) return;
    // The entry is written on each OK, even if the tick did not change, so an existing one is
    // renewed with the present path of the program. A failure is only logged and does not hold up
    // OK.
    const bool written =
        m_Autostart->GetValue() ? Platform::SetAutostartOn(CUtil::GetExecutablePath()) : Platform::SetAutostartOff();
    if (!written)
        LogWarning(wxS("CDialogOptions::WriteGeneralPage(): Unable to change the autostart entry %s"),
                   Platform::AutostartEntryPath());
}
