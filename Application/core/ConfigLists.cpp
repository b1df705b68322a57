// Application core: the calendars (creating their handlers), hot keys, windows to show and skin
// variables in the settings file.
#include "core/Config.h"
#include "core/ConfigAccess.h"
#include "core/Log.h"
#include "platform/Process.h"

#include <wx/config.h>

namespace
{
// Keeps each list of the settings as a group with a Count and numbered item groups below it, such
// as Calendars/Calendar1. ReadCalendarsHotkeysAndWindows starts the calendars and fills
// CalendarIds, Hotkeys and ActiveWindows; WriteCalendars later compares CalendarIds with the list
// it is given to find the calendars that were removed. The list writers delete their whole group
// and write it anew from 1. Skin variables are not numbered: they lie under Variables by skin and
// window. All methods share one configuration object and its current path, so the order in which
// CConfigGroup guards open and close decides which keys a call reaches.
const wxString CALENDARS = wxS("Calendars");
const wxString HOTKEYS = wxS("Hotkeys");
const wxString ACTIVE_SKINS = wxS("ActiveSkins");
const wxString VARIABLES = wxS("Variables");

wxString Numbered(const wxChar* prefix, size_t number) { return wxString::Format(wxS("%s%zu"), prefix, number); }

/// Whether item number of a list (counted from 1) is to be read: within the list's Count, and its group
/// ("Calendar1", ...) exists below the current group. A Count beyond the groups written (a damaged or
/// hostile settings file says 2000000000) ends at the first missing group, so reading never runs on
/// empty items.
bool HasListItem(wxConfigBase* config, const wxChar* prefix, int number, int count)
{
    // With a Count of 3 but only Calendar1 and Calendar3 present, number 2 fails on HasGroup and
    // the list ends after one item. A zero or negative Count fails at number 1, so nothing is
    // read.
    return number <= count && config->HasGroup(Numbered(prefix, static_cast<size_t>(number)));
}

// The current path must already be the Calendars group, since the item's group is entered relative
// to it. Missing keys take the values given here, so an entry without Enabled counts as enabled.
// The record's handler, settings and hidden fields keep their initial values.
CCalendarInfo ReadCalendarEntry(wxConfigBase* config, int number)
{
    CConfigGroup group(config, Numbered(wxS("Calendar"), number));
    CCalendarInfo entry;
    entry.name = ConfigValue::Read(config, wxS("Name"), wxString());
    entry.plugin = ConfigValue::Read(config, wxS("Plugin"), wxString());
    entry.enabled = ConfigValue::Read(config, wxS("Enabled"), true);
    entry.readOnly = ConfigValue::Read(config, wxS("ReadOnly"), false);
    entry.suppressAlarms = ConfigValue::Read(config, wxS("SuppressAlarms"), false);
    entry.visualCategory = ConfigValue::Read(config, wxS("VisualCategory"), wxString());
    return entry;
}
} // namespace

void CConfig::ReadCalendarsHotkeysAndWindows()
{
    wxConfigBase* config = wxConfigBase::Get();

    // Count is read in a scope of its own, so that the path is back where it was before the first
    // handler is created.
    int count;
    {
        CConfigGroup group(config, CALENDARS);
        count = ConfigValue::Read(config, wxS("Count"), 0);
    }
    // Each calendar starts its handler (which may read a large file): a request to end stops here.
    for (int i = 1; i <= count && !Platform::TerminationRequested(); ++i)
    {
        // Declared outside the inner scope because it is used after the guard has left Calendars.
        // The group is entered again on each turn, as CreateCalendar has to run outside it.
        CCalendarInfo entry;
        {
            CConfigGroup group(config, CALENDARS);
            if (!HasListItem(config, wxS("Calendar"), i, count)) break;
            entry = ReadCalendarEntry(config, i);
        }
        // Created at the root: the plug-in reads its own group relative to it.
        if (!m_CalendarProvider || !m_CalendarProvider->CreateCalendar(entry))
        {
            LogWarning(wxS("Unable to create handler for \"%s\""), entry.name);
            // A calendar without a handler is not added to CalendarIds here, so WriteCalendars
            // does not take it for a removed one and delete its plug-in's settings.
            continue;
        }
        CalendarIds.Add(entry.name);
    }

    {
        CConfigGroup group(config, HOTKEYS);
        const int hotkeys = ConfigValue::Read(config, wxS("Count"), 0);
        // The condition looks for "Hotkey" groups below the current path. That works on every turn
        // because the item guard ends with the loop body and leaves the path at Hotkeys again.
        for (int i = 1; HasListItem(config, wxS("Hotkey"), i, hotkeys); ++i)
        {
            CConfigGroup item(config, Numbered(wxS("Hotkey"), i));
            auto hotkey = std::make_unique<CHotkeyInfo>();
            hotkey->keyCode = ConfigValue::Read(config, wxS("KeyCode"), 0);
            hotkey->modifiers = ConfigValue::Read(config, wxS("Modifier"), 0);
            hotkey->function = ConfigValue::Read(config, wxS("Function"), wxString());
            Hotkeys.push_back(std::move(hotkey));
        }
    }

    {
        CConfigGroup group(config, ACTIVE_SKINS);
        const int windows = ConfigValue::Read(config, wxS("Count"), 0);
        for (int i = 1; HasListItem(config, wxS("Window"), i, windows); ++i)
        {
            CConfigGroup item(config, Numbered(wxS("Window"), i));
            auto window = std::make_unique<CActiveWindow>();
            window->skin = ConfigValue::Read(config, wxS("Skin"), wxString());
            window->name = ConfigValue::Read(config, wxS("Name"), wxString());
            ActiveWindows.push_back(std::move(window));
        }
    }
}

// First drops the plug-in settings of calendars that are in CalendarIds but no longer in the list,
// then rewrites the list itself. The group names are relative, so the current path has to be the
// root on entry.
void CConfig::WriteCalendars(const std::vector<CCalendarInfo*>& calendars)
{
    wxConfigBase* config = wxConfigBase::Get();
    for (const wxString& id : CalendarIds)
    {
        // An empty id would name the plug-in's whole group, that is every calendar of the plug-in.
        if (id.empty()) continue;
        // The comparison ignores case as group names do: if "Work" became "work", deleting the
        // group of the old id would take the settings of the kept calendar.
        const bool kept = std::any_of(calendars.begin(), calendars.end(),
                                      [&](const CCalendarInfo* info) { return info->name.IsSameAs(id, false); });
        // Without a provider the plug-ins' names are unknown, so no plug-in settings are deleted.
        if (kept || !m_CalendarProvider) continue;
        // The removed calendar's own plug-in is not recorded with its id: every plug-in's group goes.
        for (const wxString& plugin : m_CalendarProvider->GetPluginNames()) config->DeleteGroup(plugin + wxS("/") + id);
    }

    // Going from three calendars to two would otherwise leave Calendar3 behind, and
    // WriteCalendarEnabled, which does not look at Count, would still find it.
    config->DeleteGroup(CALENDARS);
    CConfigGroup group(config, CALENDARS);
    ConfigValue::Write(config, wxS("Count"), static_cast<int>(calendars.size()));
    size_t number = 0;
    for (const CCalendarInfo* info : calendars)
    {
        // The number is raised before use, so the first item is Calendar1, where the readers
        // begin.
        CConfigGroup item(config, Numbered(wxS("Calendar"), ++number));
        ConfigValue::Write(config, wxS("Name"), info->name);
        ConfigValue::Write(config, wxS("Plugin"), info->plugin);
        ConfigValue::Write(config, wxS("Enabled"), info->enabled);
        ConfigValue::Write(config, wxS("ReadOnly"), info->readOnly);
        ConfigValue::Write(config, wxS("SuppressAlarms"), info->suppressAlarms);
        ConfigValue::Write(config, wxS("VisualCategory"), info->visualCategory);
    }
}

// Reads the stored records without creating handlers or touching CalendarIds. With no
// configuration object the result is empty.
std::vector<CCalendarInfo> CConfig::ReadCalendarEntries()
{
    wxConfigBase* config = wxConfigBase::Get();
    std::vector<CCalendarInfo> entries;
    if (!config) return entries;
    CConfigGroup group(config, CALENDARS);
    const int count = ConfigValue::Read(config, wxS("Count"), 0);
    for (int i = 1; HasListItem(config, wxS("Calendar"), i, count); ++i) entries.push_back(ReadCalendarEntry(config, i));
    return entries;
}

// Changes one key in place instead of rewriting the list. The id must match the stored name
// exactly, case included; an unknown id writes nothing.
void CConfig::WriteCalendarEnabled(const wxString& id, bool enabled)
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, CALENDARS);
    for (size_t number = 1;; ++number)
    {
        CConfigGroup item(config, Numbered(wxS("Calendar"), number));
        const wxString name = ConfigValue::Read(config, wxS("Name"), wxString());
        // The walk ends at the first item without a name, not at Count: with three calendars,
        // Calendar4 yields an empty name. It therefore relies on the numbers having no gaps.
        if (name.empty()) break;
        if (name == id)
        {
            ConfigValue::Write(config, wxS("Enabled"), enabled);
            break;
        }
    }
}

// Rewrites only the settings; the Hotkeys member stays as it is, unlike ActiveWindows in
// WriteActiveSkins.
void CConfig::WriteHotkeys(const std::vector<CHotkeyInfo*>& hotkeys)
{
    wxConfigBase* config = wxConfigBase::Get();
    config->DeleteGroup(HOTKEYS);
    CConfigGroup group(config, HOTKEYS);
    ConfigValue::Write(config, wxS("Count"), static_cast<int>(hotkeys.size()));
    size_t number = 0;
    for (const CHotkeyInfo* hotkey : hotkeys)
    {
        CConfigGroup item(config, Numbered(wxS("Hotkey"), ++number));
        ConfigValue::Write(config, wxS("KeyCode"), hotkey->keyCode);
        ConfigValue::Write(config, wxS("Modifier"), hotkey->modifiers);
        ConfigValue::Write(config, wxS("Function"), hotkey->function);
    }
}

void CConfig::WriteActiveSkins(const std::vector<CActiveWindow*>& windows)
{
    wxConfigBase* config = wxConfigBase::Get();
    config->DeleteGroup(ACTIVE_SKINS);
    ActiveWindows.clear();
    CConfigGroup group(config, ACTIVE_SKINS);
    ConfigValue::Write(config, wxS("Count"), static_cast<int>(windows.size()));
    size_t number = 0;
    for (const CActiveWindow* window : windows)
    {
        CConfigGroup item(config, Numbered(wxS("Window"), ++number));
        ConfigValue::Write(config, wxS("Skin"), window->skin);
        ConfigValue::Write(config, wxS("Name"), window->name);
        // The member gets its own copy of each record, so it does not depend on how long the
        // caller's objects live.
        ActiveWindows.push_back(std::make_unique<CActiveWindow>(*window));
    }
}

// The pointers still belong to ActiveWindows and hold only until that list is cleared, as
// WriteActiveSkins does.
std::vector<CActiveWindow*> CConfig::GetActiveWindowList() const
{
    std::vector<CActiveWindow*> list;
    for (const auto& window : ActiveWindows) list.push_back(window.get());
    return list;
}

// Reads the key from Variables/skin/window. An empty skin or window skips its level, because the
// guard then stays where it is. A variable that was never set gives an empty string, just like one
// stored empty.
wxString CConfig::GetVariable(const wxString& skin, const wxString& window, const wxString& name)
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup variables(config, VARIABLES);
    CConfigGroup skinGroup(config, skin);
    CConfigGroup windowGroup(config, window);
    return ConfigValue::Read(config, name, wxString());
}

void CConfig::SetVariable(const wxString& skin, const wxString& window, const wxString& name, const wxString& value)
{
    wxConfigBase* config = wxConfigBase::Get();
    // The same three guards as in GetVariable, in the same order, so that a value is found where
    // it was put. They end in reverse order, which walks the path back to where the caller had it.
    CConfigGroup variables(config, VARIABLES);
    CConfigGroup skinGroup(config, skin);
    CConfigGroup windowGroup(config, window);
    ConfigValue::Write(config, name, value);
}
