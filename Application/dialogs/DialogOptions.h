// Dialogs: CDialogOptions, the options dialog: a page bar (General, Calendars, Skins, Hotkeys, Advanced),
// one page shown at a time, and Help, Reset, OK and Cancel. Every change stays inside the dialog until
// OK, which writes all pages in a fixed order, flushes the settings and asks the program to refresh.
//
// The frame lives in DialogOptions.cpp; each page has a source file of its own
// (DialogOptionsGeneral.cpp, DialogOptionsCalendars.cpp, DialogOptionsSkins.cpp,
// DialogOptionsHotkeys.cpp) that builds the page from its layout, binds the page's handlers and writes
// the page on OK. The pages' layouts are the panels "GeneralPanel", "CalendarsPanel", "SkinsPanel" and
// "HotkeysPanel" of the layout archive options.xrs.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/hashmap.h>
#include <wx/image.h>
#include <wx/treebase.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CBitmapPanel;
class CCalendarInfo;
class CConfig;
class CHotkeyControl;
class CHotkeyInfo;
class CHoverButton;
class CHtmlWindow;
class CPluginManager;
class CSkinContext;
class CSkinInfo;
class CSkinManager;
class CSkinVariable;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxRadioBox;
class wxSlider;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

/// Window name by which the open options dialog is found.
#define DIALOG_NAME_OPTIONS wxS("Options")

/// What the options dialog works with. The composition root fills it; everything named outlives the
/// dialog. The settings, the component store, the script state and the target of the refresh command
/// are reached through the skin context.
struct COptionsServices
{
    const CSkinContext* context = nullptr;
    CPluginManager* plugins = nullptr; ///< the calendar types and their handlers (null: none)
    CSkinManager* skins = nullptr;     ///< the installed skins (null: none)
    int capabilities = -1;             ///< the window layer's capabilities (-1: as the display offers now)
};

/// Ids of the options dialog's own controls (the pages' controls are named by these numbers in their
/// layouts).
enum OptionsControlId
{
    ID_OPTIONS_PAGE_GENERAL = 109,
    ID_OPTIONS_PAGE_CALENDARS = 111,
    ID_OPTIONS_PAGE_SKINS = 112,
    ID_OPTIONS_PAGE_HOTKEYS = 113,
    ID_OPTIONS_PAGE_ADVANCED = 114,
    ID_OPTIONS_CALENDAR_GRID = 115,
    ID_OPTIONS_RESET = 1500,
    ID_OPTIONS_SEARCH = 1501,
};

/// The options dialog. Modeless; at most one is open (found by its window name "Options"). It deletes
/// itself through Destroy on OK, Cancel, close, Reset answered Yes, or when the program closes its
/// dialogs.
class CDialogOptions : public wxDialog
{
public:
    /// Builds the whole dialog; the caller shows it. services must outlive the dialog.
    explicit CDialogOptions(const COptionsServices& services);
    ~CDialogOptions() override;

    /// Releases the records the pages hold (handlers the dialog made, calendar, skin and hot-key
    /// records, variable copies), then lets the toolkit delete the window.
    bool Destroy() override;

    /// The pages in the order of the page bar.
    enum Page
    {
        PAGE_GENERAL,
        PAGE_CALENDARS,
        PAGE_SKINS,
        PAGE_HOTKEYS,
        PAGE_ADVANCED,
        PAGE_COUNT
    };
    /// The page shown now (PAGE_COUNT: none).
    Page GetShownPage() const;
    /// Shows page and hides the others, as its page button does.
    void ShowPage(Page page);
    /// The page's window (null before it is built).
    wxWindow* GetPage(Page page) const { return m_Pages[page]; }

    /// Sets enabled states and texts that depend on other controls (General and Hotkeys pages).
    void UpdateControls();

private:
    CConfig* Settings() const;

    // ---- Frame (DialogOptions.cpp) ----
    void CreateAdvancedPage();
    /// Gives the inside of the dialog at least the size the General page asked for at construction.
    void KeepFittingClientSize();
    void OnPageButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSearch(wxCommandEvent& event);
    /// "user/options.html" with the anchor of the page shown (none when no page is).
    wxString GetHelpPage() const;
    void OnHelp(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    COptionsServices m_Services;
    CBitmapPanel* m_PageBar = nullptr;
    wxWindow* m_Pages[PAGE_COUNT] = {};
    CHoverButton* m_PageButtons[PAGE_COUNT] = {};
    wxPropertyGrid* m_SettingsGrid = nullptr;
    wxStaticText* m_Warning = nullptr;
    wxTextCtrl* m_Search = nullptr;
    bool m_Destroyed = false;
    wxSize m_FittingClientSize; ///< the inside the General page needs

    // ---- General page (DialogOptionsGeneral.cpp) ----
public:
    /// One entry of the language choice: its text and its toolkit language.
    struct LanguageEntry
    {
        wxString name;
        int language;
    };
    /// The languages offered: "English" first, then one entry per catalog folder of programLocale (a
    /// language listed already is listed again), then those of userLocale not listed yet, folders in
    /// name order. A folder name the toolkit's language table does not know is logged as "Unsupported
    /// language: <name>" and left out; hidden folders and a folder that cannot be read add nothing.
    static std::vector<LanguageEntry> ListLanguages(const wxString& programLocale, const wxString& userLocale);

private:
    /// Builds the page from "GeneralPanel" and fills it from the settings.
    void CreateGeneralPage();
    /// OK's steps for the page: the settings in their order, then the autostart entry.
    void WriteGeneralPage();
    void UpdateGeneralControls();
    /// The window layer's capabilities (those of the services when they name them).
    int GetCapabilities() const;
    void OnWindowPosition(wxCommandEvent& event);
    void OnTransparencySlider(wxScrollEvent& event);

    wxChoice* m_FirstWeekday = nullptr;
    wxCheckBox* m_SmartWindows = nullptr;
    wxCheckBox* m_ClickThrough = nullptr;
    wxCheckBox* m_LockWindows = nullptr;
    wxCheckBox* m_Autostart = nullptr;
    wxChoice* m_Language = nullptr;
    wxRadioBox* m_WindowPosition = nullptr;
    wxCheckBox* m_EventsInTray = nullptr;
    wxCheckBox* m_AddYears = nullptr;
    wxSlider* m_Opacity = nullptr;
    wxStaticText* m_OpacityLabel = nullptr;
    wxSlider* m_OpacityHover = nullptr;
    wxStaticText* m_OpacityHoverLabel = nullptr;
    wxArrayInt m_LanguageIds; ///< the toolkit language of each entry of the language choice

    // ---- Calendars page (DialogOptionsCalendars.cpp) ----
    /// Builds the page from "CalendarsPanel" and fills the calendar records.
    void CreateCalendarsPage();
    /// OK's steps for the page: the calendar list, then each handler's settings.
    void WriteCalendarsPage();
    /// Releases the calendar records (and the handlers the dialog made for them).
    void ReleaseCalendars();
    /// Rebuilds the selected calendar's property rows and the buttons' states.
    void UpdateCalendarProperties();
    /// The rows' records in list order; withHidden puts the unseen records back at their places.
    std::vector<CCalendarInfo*> GetCalendarRecords(bool withHidden) const;
    CCalendarInfo* GetSelectedCalendar() const;
    void EnableCalendarButton(int id, bool enable);
    /// Moves the selected calendar by step rows (-1 up, 1 down).
    void MoveCalendar(int step);
    void OnCalendarSelected(wxCommandEvent& event);
    void OnAddCalendar(wxCommandEvent& event);
    void OnRemoveCalendar(wxCommandEvent& event);
    void OnCopyCalendar(wxCommandEvent& event);
    void OnCalendarUp(wxCommandEvent& event);
    void OnCalendarDown(wxCommandEvent& event);
    void OnCalendarPropertyChanged(wxPropertyGridEvent& event);

    wxListBox* m_CalendarList = nullptr;
    wxPropertyGrid* m_CalendarGrid = nullptr;
    wxImage m_UpArrow;
    wxImage m_DownArrow;
    std::vector<std::unique_ptr<CCalendarInfo>> m_Calendars; ///< in list order
    /// Calendars of the settings whose plug-in made no handler, with their place in the settings' list.
    std::vector<std::pair<size_t, std::unique_ptr<CCalendarInfo>>> m_HiddenCalendars;
    /// Translated category name -> stored name, for every known category.
    wxStringToStringHashMap m_CategoryMap;

    // ---- Skins page (DialogOptionsSkins.cpp) ----
public:
    /// Ids of the Skins page's controls in "SkinsPanel".
    enum SkinsPageId
    {
        ID_SKINS_TREE = 1400,
        ID_SKINS_ADD = 1401,
        ID_SKINS_REMOVE = 1402,
        ID_SKINS_ACTIVE_TREE = 1403,
        ID_SKINS_INFO = 1404,
        ID_SKINS_TOGGLE_ADVANCED = 1405,
        ID_SKINS_LINK_PLACE = 1406,
        ID_SKINS_SETTINGS = 1407,
    };
    /// The information page of a skin as the Skins page shows it: every text of the skin escaped, the
    /// screenshot only when it lies inside the skin, scaled to screenshotWidth pixels when that is above 0.
    static wxString SkinInfoPage(const wxString& name, const CSkinInfo& info, int screenshotWidth = 0);

private:
    /// Builds the page from "SkinsPanel", reads the installed skins and the active windows, and opens
    /// the page in the mode stored in AdvancedSkin.
    void CreateSkinsPage();
    /// OK's steps for the page: AdvancedSkin, then the active windows (with their settings in the
    /// advanced mode).
    void WriteSkinsPage();
    /// Releases the skin information records.
    void ReleaseSkins();
    void UpdateSkinInfo();
    /// Adds the window of a window item of the skins tree to the active windows.
    void AddActiveWindow(const wxTreeItemId& item);
    /// Copies of the visible variables of the window (an instance number is dropped for the lookup) with
    /// the value in force: the stored one, or the skin's default (always with defaultsOnly). An empty
    /// window gives the skin-wide variables.
    std::vector<CSkinVariable> GetWindowVariables(const wxString& skin, const wxString& window,
                                                  bool defaultsOnly) const;
    /// The tray window's stored mouse actions (six keys); empty for any other window.
    wxStringToStringHashMap GetMouseActions(const wxString& skin, const wxString& window) const;
    /// The distinct skins of the active windows, first appearance first.
    wxArrayString CollectActiveSkins() const;
    /// The active-windows group a window id belongs to.
    wxTreeItemId ActiveGroupOf(const wxString& windowId) const;
    /// The open skin settings dialog of that name, or null.
    wxWindow* FindSkinSettings(const wxString& name) const;
    void OnToggleAdvanced(wxCommandEvent& event);
    void OnSkinSettings(wxCommandEvent& event);
    void OnAddWindow(wxCommandEvent& event);
    void OnRemoveWindow(wxCommandEvent& event);
    void OnSkinTreeSelection(wxTreeEvent& event);
    void OnActiveWindowActivated(wxTreeEvent& event);
    /// Opens (or raises) the skin settings dialog for the active windows chosen.
    void OpenSkinSettings();
    void UpdateSkinButtons();

    wxTreeCtrl* m_SkinTree = nullptr;
    wxTreeCtrl* m_ActiveTree = nullptr;
    CHtmlWindow* m_SkinInfoView = nullptr;
    wxButton* m_AddWindowButton = nullptr;
    wxButton* m_RemoveWindowButton = nullptr;
    wxButton* m_AdvancedButton = nullptr;
    wxButton* m_SkinSettingsButton = nullptr;
    wxSizer* m_SkinsRow = nullptr; ///< the page's first sizer: skins, arrow buttons, active windows
    wxImage m_RightArrow;
    wxImage m_LeftArrow;
    bool m_AdvancedSkin = false;
    std::unordered_map<wxString, std::unique_ptr<CSkinInfo>> m_SkinInfos; ///< by skin name; null: unreadable
    wxTreeItemId m_AlarmGroup;
    wxTreeItemId m_TooltipGroup;
    wxTreeItemId m_TrayGroup;
    wxTreeItemId m_WindowsGroup;

    // ---- Hotkeys page (DialogOptionsHotkeys.cpp) ----
    /// Builds the page from "HotkeysPanel" and fills the hot-key records and the functions offered.
    void CreateHotkeysPage();
    /// OK's step for the page: the hot-key list.
    void WriteHotkeysPage();
    void UpdateHotkeyControls();
    void OnHotkeyText(wxCommandEvent& event);
    void OnHotkeySelected(wxListEvent& event);
    void OnChangeHotkey(wxCommandEvent& event);
    void OnAddHotkey(wxCommandEvent& event);
    void OnRemoveHotkey(wxCommandEvent& event);

    wxListCtrl* m_HotkeyList = nullptr;
    wxChoice* m_FunctionChoice = nullptr;
    CHotkeyControl* m_HotkeyField = nullptr;
    std::vector<std::unique_ptr<CHotkeyInfo>> m_Hotkeys; ///< one per list row, in row order
    wxArrayString m_HotkeyFunctions;                      ///< in the order of the function choice
};
