// Application core: CConfig, the settings object. Holds every setting of the settings file
// "sorvandine2.ini" in memory: the global values of "GlobalSettings", the per-window settings, the
// event and task templates, custom task positions and snoozed alarms. All access goes through the
// toolkit's global configuration object (wxConfigBase::Get()), on the GUI thread only; every
// operation starts and ends with the root as the current path.
#pragma once

#include "core/WindowSetting.h"
#include "core/ComponentTemplate.h"
#include "core/ConfigRecords.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>

class CSettingsGridSource;
class wxPropertyGrid;

// The per-window settings (type, key, built-in default) in the order a full write writes them.
// X_FORMAT marks a text whose "%" codes go to the formatting functions: it is read without the
// expansion of environment variables. Users that need no difference pass X twice.
#define SORVANDINE_WINDOW_SETTINGS(X, X_FORMAT)                                                                        \
    X(int, WeekendDays, 65) /* bit n: weekday n (0 Sunday) is a weekend day */                                         \
    X(int, WeekNumberDelta, 0)                                                                                         \
    X(int, FirstWeekday, 1) /* 0 Sunday */                                                                             \
    X(int, SnapDistance, 10)                                                                                           \
    X(bool, SnapCenter, false)                                                                                         \
    X(int, CalendarWheelScroll, 1)                                                                                     \
    X(int, ListWheelScroll, 10)                                                                                        \
    X(bool, ShowFullEventSummary, false)                                                                               \
    X(bool, ShowFullTodoSummary, false)                                                                                \
    X(bool, SaveWindowPosition, true)                                                                                  \
    X(bool, AddYears, true)                                                                                            \
    X(bool, SmartWindows, false)                                                                                       \
    X(bool, ClickThrough, false)                                                                                       \
    X(bool, LockWindows, false)                                                                                        \
    X(bool, GrowUpwards, false)                                                                                        \
    X(int, CombineCalendarIcons, 0)                                                                                    \
    X(bool, ShowTasksInCalendar, false)                                                                                \
    X(bool, DisableTextFormatting, false)                                                                              \
    X(bool, ShowTooltips, true)                                                                                        \
    X(bool, TooltipShowDescription, true)                                                                              \
    X(bool, AlarmShowStartTime, true)                                                                                  \
    X(bool, AlarmShowEndTime, true)                                                                                    \
    X(bool, AlarmShowLocation, true)                                                                                   \
    X(bool, AlarmShowCalendar, false)                                                                                  \
    X(bool, AlarmShowDueToEvent, true)                                                                                 \
    X(bool, AlarmSupportMozillaAlarms, true)                                                                           \
    X(bool, EventListShowStartTime, true)                                                                              \
    X(bool, EventListShowEndTime, true)                                                                                \
    X(bool, EventListShowLocation, true)                                                                               \
    X(bool, EventListShowCalendar, false)                                                                              \
    X(bool, EventListHideDismissed, false)                                                                             \
    X(bool, EventListAgeFromStartOfWeek, true)                                                                         \
    X(bool, EventListGroupMultidayEvents, false)                                                                       \
    X(int, EventListShowComingEvents, 7)                                                                               \
    X_FORMAT(wxString, EventListHeaderFormat, wxString())                                                              \
    X(bool, TodoListShowDueTime, true)                                                                                 \
    X(bool, TodoListShowLocation, true)                                                                                \
    X(bool, TodoListShowCalendar, false)                                                                               \
    X(int, TransparencyType, 2)                                                                                        \
    X(int, WindowPosition, 1)                                                                                          \
    X(int, TooltipFadeDuration, 250)                                                                                   \
    X(int, FadeDuration, 500)                                                                                          \
    X(int, FadeDelay, 0)                                                                                               \
    X(int, TransparencyNormal, 255)                                                                                    \
    X(int, TransparencyMouseOver, 255)                                                                                 \
    X(int, WindowScale, 100)                                                                                           \
    X(bool, WindowVisible, true)                                                                                       \
    X(bool, UseWindowNames, true)                                                                                      \
    X(int, WindowPositionX, -1) /* -1: not placed yet */                                                               \
    X(int, WindowPositionY, -1)                                                                                        \
    X(int, WindowSizeX, -1)                                                                                            \
    X(int, WindowSizeY, -1)                                                                                            \
    X(bool, WindowMaximized, false)                                                                                    \
    X(wxString, DefaultPath, wxString()) /* skin "Path", window = the file dialog's purpose */                         \
    X(wxString, LinkedWindow, wxString())                                                                              \
    X(int, LinkedScreenEdge, 0)                                                                                        \
    X(int, TodoListSorting, 0)                                                                                         \
    X(int, TodoListSorting2, 0)                                                                                        \
    X(bool, TodoListHideCompleted, false)                                                                              \
    X(bool, TodoListHideCanceled, false)                                                                               \
    X(bool, TodoListHideComing, true)                                                                                  \
    X(int, FontScale, 100)                                                                                             \
    X(wxString, CalendarFilter, wxString())                                                                            \
    X(wxString, IncludedCategories, wxString())                                                                        \
    X(wxString, ExcludedCategories, wxString())

// The global values of the group "GlobalSettings" besides FirstRun (type, key, default), in the
// order a full write writes them; X_FORMAT as above. This list is the only one of these keys: the
// fields, the defaults, the read and the write all come from it.
#define SORVANDINE_GLOBAL_SETTINGS(X, X_FORMAT)                                                                        \
    X(int, CopyTransparencySleepTime, 100)                                                                             \
    X(int, MaxTooltipWidth, 400)                                                                                       \
    X(int, MaxAlarmWidth, 400)                                                                                         \
    X(int, DefaultSizeX, 200)                                                                                          \
    X(int, DefaultSizeY, 200)                                                                                          \
    X(int, HideFromAlarmAfterDays, 7)                                                                                  \
    X(int, Language, 56) /* the settings file's language number (CConfig::ToToolkitLanguage) */                        \
    X(bool, AdvancedSkin, false)                                                                                       \
    X(bool, ShowTrayIcon, true)                                                                                        \
    X(bool, ShowDockIcon, true)                                                                                        \
    X(bool, FullMenus, false)                                                                                          \
    X(bool, DisableShortcuts, false)                                                                                   \
    X(bool, ReadSkinCategories, true)                                                                                  \
    X(bool, ShowInAllDesktops, true)                                                                                   \
    X(bool, EventsInTray, true)                                                                                        \
    X(bool, KeepOnScreen, true)                                                                                        \
    X(int, AutomaticBackupCount, 10) /* 0 switches automatic backups off */                                            \
    X(bool, ShowDeleteConfirmations, true)                                                                             \
    X(bool, CheckHiddenWindows, true)                                                                                  \
    X(bool, CreatePopupWindowsOnLinux, false)                                                                          \
    X(int, TrayShowDuration, 30000)                                                                                    \
    X(int, TooltipTodoItems, -1)                                                                                       \
    X(int, TooltipShowDelay, 1000)                                                                                     \
    X_FORMAT(wxString, DateFormat, wxString()) /* empty: the system's format */                                        \
    X_FORMAT(wxString, TooltipFormat, wxS("Sorvandine"))                                                               \
    X_FORMAT(wxString, TimeFormat, wxString()) /* empty: the system's format */                                        \
    X(wxString, SkinLanguage, wxString())                                                                              \
    X(wxString, DefaultEventTemplate, wxString())                                                                      \
    X(wxString, DefaultTodoTemplate, wxString())                                                                       \
    X(wxString, DefaultAlarmFile, wxS("resources/alarm.wav"))                                                          \
    X(int, AlarmDefaultSnoozeTime, 60)                                                                                 \
    X(bool, KeepAlarmOnTop, true)                                                                                      \
    X(wxString, Categories, wxString(CConfig::DEFAULT_CATEGORIES))                                                     \
    X(wxString, SnoozeTimes, wxS("1;5;10;30;60;120")) /* minutes */                                                    \
    X(wxString, SelectedCategories, wxString())                                                                        \
    X(wxString, SelectedCalendars, wxString())                                                                         \
    X(wxString, PreviousLocations, wxString())                                                                         \
    X(wxString, ManagerEventColumns, wxS("0,1,2,3,4,5,6,7,8"))                                                         \
    X(wxString, ManagerEventColumnSizes, wxString())                                                                   \
    X(wxString, ManagerTodoColumns, wxS("0,1,2,3,4,5,6,7,8,9,10"))                                                     \
    X(wxString, ManagerTodoColumnSizes, wxString())                                                                    \
    X(wxString, ProxyServer, wxString())                                                                               \
    X(wxString, ProxyUser, wxString())                                                                                 \
    X(wxString, ProxyPassword, wxString()) /* stored encoded; CConfig never decodes it */                              \
    X(int, ProxyType, 0)                   /* 0 HTTP, 1 SOCKS4, 2 SOCKS5 */                                            \
    X(bool, RetryIfProxyFails, false)                                                                                  \
    X(int, CheckForUpdates, 0)                                           /* 0 none, 1 releases, 2 betas */             \
    X(int, ResumeDelay, 3000)                                            /* milliseconds */                            \
    X(wxString, UpdateServer, wxS("http://download.sorvandine.invalid")) /* the version check asks it */

/// The proxy values of the settings as one set (ProxyServer, ProxyUser, ProxyPassword as stored, ProxyType,
/// RetryIfProxyFails).
struct ProxySettings
{
    wxString server;
    wxString user;
    wxString password;
    int type = 0;
    bool retryDirect = false;
};

class CConfig
{
public:
    /// The settings file's name in the configuration folder.
    static constexpr const char* FILE_NAME = "sorvandine2.ini";
    /// The 34 default categories, in their (unsorted) default order.
    static constexpr const wxChar* DEFAULT_CATEGORIES =
        wxS("Anniversary;Birthday;Business;Calls;Clients;Competition;Customer;Default;Exam;Favorites;Follow Up;")
            wxS("Game;Gifts;Health;Holidays;Ideas;Important;Issues;Miscellaneous;Party;Personal;Projects;")
                wxS("Public Holiday;School;Sport;Status;Suppliers;Travel;Trip;Urgent;TV;Vacation;Work;Medical");

    using TemplateMap = std::unordered_map<wxString, std::unique_ptr<CComponentTemplate>>;
    using CategorySet = std::unordered_set<wxString>;

    /// Built-in defaults everywhere, FirstRun true, nothing pending.
    CConfig();
    /// Writes nothing.
    ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    /// The settings object in force: the one the application installed (Install), else null.
    /// GUI thread only, like the settings themselves.
    static CConfig* Get();
    /// Makes config the one in force (null: none); returns the previous one.
    static CConfig* Install(CConfig* config);
    /// Who makes the calendars the settings list (null: reading the list creates none).
    void SetCalendarProvider(CCalendarProvider* provider) { m_CalendarProvider = provider; }
    /// What the advanced settings grid asks of the skins, the display and the password cipher (null:
    /// no skin languages, no display capabilities, and a password typed into the grid is not stored).
    void SetSettingsGridSource(const CSettingsGridSource* source) { m_GridSource = source; }

    // ---- The whole set ----------------------------------------------------------------------------
    /// Every per-window setting and global value back to its built-in default; the lists, the
    /// category set, the snooze minutes and the templates emptied. FirstRun, the pending writes, the
    /// task positions and the snooze times stay (a later read merges the file's entries into them).
    void SetDefaultValues();
    /// Reads the whole file into memory (after SetDefaultValues); nothing pending afterwards.
    void ReadSettings();
    /// now: writes every per-window setting and global value (FirstRun as false) and flushes the
    /// file, so everything written into the configuration object so far reaches the disk; nothing is
    /// pending afterwards. Otherwise only counts one more deferred request.
    void WriteSettings(bool now);
    /// The heartbeat's part of the deferred write, once per second: when requests are pending and
    /// none arrived since the previous tick (the count equals lastPendingWrites), writes at once and
    /// remembers 0; otherwise remembers the count. true when it wrote.
    bool OnHeartbeat(int& lastPendingWrites);
    /// Performs a deferred write that is still pending (shut-down).
    void WritePendingSettings();
    /// Number of deferred requests since the last full write.
    int GetPendingWrites() const { return m_PendingWrites; }
    /// Deletes every setting and the file, recreates the file empty in the configuration folder and
    /// sets the application's FirstRun. Reads and writes nothing else.
    static void ResetSettings();

    /// Replaces what the toolkit's configuration object holds in memory by the content of the settings
    /// file at path (the object stays: plug-ins hold its pointer), so that a file written by someone
    /// else (a restore) is not written over by the next flush. False when the file cannot be read.
    static bool ReloadFromFile(const wxString& path);
    /// The crash marker of Refresh, straight from the file (0 when missing).
    static int GetRefreshStep();
    /// Writes the crash marker and flushes the file at once.
    static void SetRefreshStep(int step);
    /// The language number stored in the file (56, English, when missing); touches no field.
    static int GetLanguage();
    /// The toolkit's wxLanguage for a language number of the settings file (wxLANGUAGE_DEFAULT for
    /// numbers it does not know), and the reverse (the English number for languages it lacks).
    static int ToToolkitLanguage(int number);
    static int FromToolkitLanguage(int language);

    /// Logs the settings file line by line at verbose level when the debug bit of the log mask is
    /// set; the values of keys that name a password, token, frob or secret are masked.
    static void DumpSettings(const wxString& path);

    /// The proxy values as the last ReadSettings or WriteSettings of a settings object found them (the
    /// built-in defaults before any), as a copy of the caller's own. Any thread: a change under way on
    /// the GUI thread is seen whole once it asks for its write, never in part.
    static ProxySettings GetProxySettings();

    /// Shows only the grid's rows whose label or value text contains text (ignoring case); an empty
    /// text shows every row. Category rows stay as they are.
    static void FilterPropertyGrid(wxPropertyGrid* grid, const wxString& text);

    // ---- The advanced settings grid ------------------------------------------------------------------
    /// Appends the eight categories of the advanced settings and their rows (72, or 73 where the window
    /// layer can show windows on all desktops) to an empty grid, each row showing the current value. Row
    /// names are the settings' keys ("WeekendDays"), labels their translated texts; per-window rows show
    /// the value of windows without an override. Rebuilds SkinLanguages. Writes nothing.
    void FillPropertyGrid(wxPropertyGrid* grid);
    /// Copies back every row of a grid that FillPropertyGrid filled whose value differs from what it
    /// showed; a row left as it was (or changed back) leaves its setting exactly as it is. categoryMap
    /// takes translated category names back to their stored form. A value that cannot be stored (a
    /// number beyond the setting's range) leaves the setting as it was. Neither writes the file nor
    /// asks for a write: the caller does (WriteSettings(true)).
    void ReadPropertyGrid(wxPropertyGrid* grid, wxStringToStringHashMap& categoryMap);

    /// The category names of Categories, as a set.
    const CategorySet& GetCategories() const { return m_Categories; }

    // ---- Per-window helpers (none writes the file) -------------------------------------------------
    wxPoint GetWindowPosition(const wxString& skin, const wxString& window) const;
    void SetWindowPosition(const wxString& skin, const wxString& window, const wxPoint& position);
    wxSize GetWindowSize(const wxString& skin, const wxString& window) const;
    void SetWindowSize(const wxString& skin, const wxString& window, const wxSize& size);
    int GetTodoListSorting(const wxString& skin, const wxString& window, bool primary) const;
    void SetTodoListSorting(const wxString& skin, const wxString& window, int order, bool primary);
    /// The last folder of a file dialog by purpose ("AlarmFile", "CalendarFile").
    wxString GetDefaultPath(const wxString& purpose) const;
    void SetDefaultPath(const wxString& purpose, const wxString& folder);

    // ---- Calendars, hot keys, active windows, variables ------------------------------------------------
    /// Deletes the plug-in groups of calendars no longer listed (for every plug-in), then rewrites the
    /// Calendars group from the list. The calendar ids in memory stay until the next read.
    void WriteCalendars(const std::vector<CCalendarInfo*>& calendars);
    /// The entries of the Calendars group as the file holds them now, in order (handlers not made).
    static std::vector<CCalendarInfo> ReadCalendarEntries();
    /// Writes Enabled of the listed calendar whose Name equals id exactly.
    void WriteCalendarEnabled(const wxString& id, bool enabled);
    /// Rewrites Hotkeys; the list in memory changes only with the next read.
    void WriteHotkeys(const std::vector<CHotkeyInfo*>& hotkeys);
    /// Rewrites ActiveSkins and replaces the list in memory with copies (windows must not be that list).
    void WriteActiveSkins(const std::vector<CActiveWindow*>& windows);
    /// A skin variable's stored value (empty when absent); an empty window reads the skin's own group.
    static wxString GetVariable(const wxString& skin, const wxString& window, const wxString& name);
    static void SetVariable(const wxString& skin, const wxString& window, const wxString& name, const wxString& value);
    /// The active windows as the skin manager takes them.
    std::vector<CActiveWindow*> GetActiveWindowList() const;

    // ---- Templates ---------------------------------------------------------------------------------
    /// A new template from the keys of the current group (missing keys give the template defaults).
    CComponentTemplate* ReadTemplate();
    /// Writes the template into Templates/Event or Templates/Todo, in a group named by its Name.
    void WriteTemplate(const CComponentTemplate& tmpl, bool task);
    /// Takes ownership; replaces a template of the same name (ignoring case) and writes it.
    void AddTemplate(CComponentTemplate* tmpl, bool task);
    /// Removes the template from memory and file and flushes; a warning when there is none.
    void DeleteTemplate(wxString name, bool task);
    /// The Name of every template of that kind, sorted by character codes.
    wxArrayString GetTemplateNames(bool task) const;

    // ---- Custom task positions (UIDs lose trailing white space) ------------------------------------
    /// The position, -1 when none.
    int GetCustomTodoPosition(const wxString& uid) const;
    /// Sets the position, moving every position at or above it up by one; -1 puts the task after
    /// all others. Writes nothing.
    void SetCustomTodoPosition(int position, wxString uid);
    /// Removes the position from memory and file; false when there was none.
    bool RemoveCustomTodoPosition(wxString uid);
    /// Writes every position into the configuration object.
    void WriteCustomTodoPositions();

    // ---- Snoozed alarms ----------------------------------------------------------------------------
    /// The time until which the alarm is snoozed; invalid when it is not.
    wxDateTime GetAlarmSnoozeTime(wxString uid) const;
    /// Stores a valid time; an invalid time cancels an existing snooze. false when nothing was stored.
    bool SetAlarmSnoozeTime(const wxDateTime& time, wxString uid);
    /// Writes every snooze time (seconds since 1970, -1 outside 32 bits) and deletes the keys of
    /// cancelled ones.
    void WriteAlarmSnoozeTimes();

    // ---- Values --------------------------------------------------------------------------------------
    /// true in a new object and after ResetSettings; then as read from the file.
    bool FirstRun = true;

#define SORVANDINE_DECLARE_GLOBAL(type, name, fallback) type name;
    SORVANDINE_GLOBAL_SETTINGS(SORVANDINE_DECLARE_GLOBAL, SORVANDINE_DECLARE_GLOBAL)
#undef SORVANDINE_DECLARE_GLOBAL

#define SORVANDINE_DECLARE_WINDOW_SETTING(type, name, fallback) CWindowSetting<type> name;
    SORVANDINE_WINDOW_SETTINGS(SORVANDINE_DECLARE_WINDOW_SETTING, SORVANDINE_DECLARE_WINDOW_SETTING)
#undef SORVANDINE_DECLARE_WINDOW_SETTING

    /// The minutes offered for snoozing, from SnoozeTimes (a piece that is no number gives 0).
    wxArrayInt SnoozeMinutes;
    /// Ids of the calendars whose handlers the last read created, in the order of the file.
    wxArrayString CalendarIds;
    /// The hot keys and the windows to show, as the last read found them (owned).
    std::vector<std::unique_ptr<CHotkeyInfo>> Hotkeys;
    std::vector<std::unique_ptr<CActiveWindow>> ActiveWindows;
    /// The skin languages the advanced grid offers: the translated "Default", then the loaded skins'
    /// language names, sorted and each once. FillPropertyGrid rebuilds it; SetDefaultValues empties it.
    wxArrayString SkinLanguages;
    /// Templates by lower-cased name.
    TemplateMap EventTemplates;
    TemplateMap TodoTemplates;

private:
    /// Hands the proxy values to GetProxySettings.
    void PublishProxySettings() const;
    /// Where the calendars (with their handlers), the hot keys and the active windows are read, in
    /// this order, between the global values and the task positions.
    void ReadCalendarsHotkeysAndWindows();
    void ReadCustomTodoPositions();
    void ReadAlarmSnoozeTimes();
    void ReadTemplates();
    TemplateMap& Templates(bool task) { return task ? TodoTemplates : EventTemplates; }

    /// m_Categories and SnoozeMinutes from Categories and SnoozeTimes.
    void DeriveCategoriesAndSnoozeMinutes();

    CCalendarProvider* m_CalendarProvider = nullptr;
    const CSettingsGridSource* m_GridSource = nullptr;
    int m_PendingWrites = 0;
    CategorySet m_Categories;
    std::unordered_map<wxString, int> m_CustomTodoPositions;
    /// An invalid time marks a cancelled snooze (its key goes at the next write).
    std::unordered_map<wxString, wxDateTime> m_AlarmSnoozeTimes;
};
