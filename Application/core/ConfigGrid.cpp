// Application core: the settings object's advanced settings grid: which settings it shows, by category,
// with which editor, and how an edited value goes back into the settings.
#include "core/Config.h"
#include "core/SettingsGridSource.h"
#include "core/Util.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/propgrid/propgrid.h>

#include <climits>
#include <set>

namespace
{
using RowGetter = wxVariant (*)(const CConfig&);
/// Stores the value; false when it does not fit the setting (which then keeps its value).
using RowSetter = bool (*)(CConfig&, const wxVariant&);

// The kind decides which fields of a GridRow may be used: get and set are null unless the row is
// plain, so both grid methods test the kind before they call them.
enum RowKind
{
    ROW_CATEGORY, ///< a category heading; the rows after it belong to it
    ROW_PLAIN,    ///< a yes/no, whole-number or text setting shown as it is
    ROW_SPECIAL,  ///< a setting with an editor of its own (MakeSpecialRow, ReadSpecialRow)
};

// Both grid methods walk the same table, and the key is the only link between them:
// FillPropertyGrid names the property with it and ReadPropertyGrid looks the property up by it.
// Keys and category names therefore have to be unique within the table and plain ASCII.
struct GridRow
{
    RowKind kind;
    const char* label; ///< untranslated; translated at fill time
    const char* key;   ///< the setting's key, which is also the row's name
    RowGetter get;     ///< plain rows only
    RowSetter set;     ///< plain rows only
};

// The type of the setting picks the overload, and the overload accepts only variants of the
// matching type. The target is written as the last step, so a refused value leaves it as it was.
bool StoreVariant(bool& target, const wxVariant& value)
{
    if (value.GetType() != wxS("bool")) return false;
    target = value.GetBool();
    return true;
}

/// The integer editor keeps numbers beyond long's range as long long: both are taken when they fit an int.
bool StoreVariant(int& target, const wxVariant& value)
{
    wxLongLong_t number;
    if (value.GetType() == wxS("long"))
        number = value.GetLong();
    else if (value.GetType() == wxS("longlong"))
        number = value.GetLongLong().GetValue();
    else
        return false;
    // Checked in the wide type before the cast: 2147483647 is stored, while 2147483648 is refused
    // and the setting keeps its old number.
    if (number < INT_MIN || number > INT_MAX) return false;
    target = static_cast<int>(number);
    return true;
}

bool StoreVariant(wxString& target, const wxVariant& value)
{
    if (value.GetType() != wxS("string")) return false;
    target = value.GetString();
    return true;
}

/// The value of windows without an override of their own, which the grid shows and sets.
template <typename T> T DefaultOf(const CWindowSetting<T>& setting) { return setting.Get(wxString(), wxString()); }

// Works on a copy of the current default and calls Set only once StoreVariant has accepted the
// value, so a refused value never reaches the setting. The two empty names are the same ones
// DefaultOf reads with, which makes the grid write back to the value it showed.
template <typename T> bool StoreDefault(CWindowSetting<T>& setting, const wxVariant& value)
{
    T stored = DefaultOf(setting);
    if (!StoreVariant(stored, value)) return false;
    setting.Set(wxString(), wxString(), stored);
    return true;
}

// The untranslated label doubles as the row's name, so the name stays the same in every interface
// language. There is no getter or setter to call.
#define CATEGORY(label)                                                                                                \
    {                                                                                                                  \
        ROW_CATEGORY, label, label, nullptr, nullptr                                                                   \
    }
// The name is used both as the member of CConfig and, through #name, as the key text, so renaming
// a member renames its row too. The member's type settles the rest: a bool makes a "bool" variant,
// an int a "long" one and a text a "string" one, and the setter resolves to the StoreVariant
// overload for that type. The lambdas capture nothing, which lets them convert to the plain
// function pointers of GridRow.
#define GLOBAL(label, name)                                                                                            \
    {                                                                                                                  \
        ROW_PLAIN, label, #name, [](const CConfig& c) { return wxVariant(c.name); },                                   \
            [](CConfig& c, const wxVariant& v) { return StoreVariant(c.name, v); }                                     \
    }
// Like GLOBAL, but the member is a CWindowSetting, so reading and writing go through DefaultOf and
// StoreDefault instead of touching the member directly.
#define PER_WINDOW(label, name)                                                                                        \
    {                                                                                                                  \
        ROW_PLAIN, label, #name, [](const CConfig& c) { return wxVariant(DefaultOf(c.name)); },                        \
            [](CConfig& c, const wxVariant& v) { return StoreDefault(c.name, v); }                                     \
    }
// The table holds only the label and key of such a row. Its key needs a branch in
// FillPropertyGrid, without which no row appears, and one in ReadPropertyGrid, without which an
// edit is dropped.
#define SPECIAL(label, name)                                                                                           \
    {                                                                                                                  \
        ROW_SPECIAL, label, #name, nullptr, nullptr                                                                    \
    }

/// The grid in its order. The labels of categories are shown as written ("TodoList", "EventList").
const GridRow GRID_ROWS[] = {
    CATEGORY(wxTRANSLATE("General")),
    GLOBAL(wxTRANSLATE("Time format"), TimeFormat),
    GLOBAL(wxTRANSLATE("Date format"), DateFormat),
    SPECIAL(wxTRANSLATE("Weekend days"), WeekendDays),
    PER_WINDOW(wxTRANSLATE("Week number delta"), WeekNumberDelta),
    SPECIAL(wxTRANSLATE("Default categories"), Categories),
    GLOBAL(wxTRANSLATE("Show categories from the skin"), ReadSkinCategories),
    PER_WINDOW(wxTRANSLATE("Snap distance"), SnapDistance),
    PER_WINDOW(wxTRANSLATE("Snap center"), SnapCenter),
    PER_WINDOW(wxTRANSLATE("Save window position"), SaveWindowPosition),
    GLOBAL(wxTRANSLATE("Show tray icon"), ShowTrayIcon),
    GLOBAL(wxTRANSLATE("Keep on screen"), KeepOnScreen),
    GLOBAL(wxTRANSLATE("Always show full menus"), FullMenus),
    GLOBAL(wxTRANSLATE("Disable keyboard shortcuts"), DisableShortcuts),
    SPECIAL(wxTRANSLATE("Show in all desktops"), ShowInAllDesktops),
    PER_WINDOW(wxTRANSLATE("List wheel scroll"), ListWheelScroll),
    SPECIAL(wxTRANSLATE("Transparency type"), TransparencyType),
    GLOBAL(wxTRANSLATE("Copy transparency sleep time"), CopyTransparencySleepTime),
    PER_WINDOW(wxTRANSLATE("Fade delay"), FadeDelay),
    PER_WINDOW(wxTRANSLATE("Fade duration"), FadeDuration),
    PER_WINDOW(wxTRANSLATE("Font scale"), FontScale),
    SPECIAL(wxTRANSLATE("Skin language"), SkinLanguage),
    GLOBAL(wxTRANSLATE("Number of stored backups"), AutomaticBackupCount),
    GLOBAL(wxTRANSLATE("Show delete confirmations"), ShowDeleteConfirmations),
    PER_WINDOW(wxTRANSLATE("Disable text formatting"), DisableTextFormatting),
    PER_WINDOW(wxTRANSLATE("Use window names"), UseWindowNames),
    SPECIAL(wxTRANSLATE("Check for updates"), CheckForUpdates),
    GLOBAL(wxTRANSLATE("Reload delay after resume"), ResumeDelay),

    CATEGORY(wxTRANSLATE("Network")),
    GLOBAL(wxTRANSLATE("Proxy server"), ProxyServer),
    GLOBAL(wxTRANSLATE("Proxy user"), ProxyUser),
    SPECIAL(wxTRANSLATE("Proxy password"), ProxyPassword),
    SPECIAL(wxTRANSLATE("Proxy type"), ProxyType),
    GLOBAL(wxTRANSLATE("Try direct connection if proxy fails"), RetryIfProxyFails),

    CATEGORY(wxTRANSLATE("Calendar")),
    SPECIAL(wxTRANSLATE("Combine icons in the calendar"), CombineCalendarIcons),
    PER_WINDOW(wxTRANSLATE("Calendar wheel scroll"), CalendarWheelScroll),
    PER_WINDOW(wxTRANSLATE("Show tasks in calendar"), ShowTasksInCalendar),

    CATEGORY(wxTRANSLATE("Tooltip")),
    PER_WINDOW(wxTRANSLATE("Show tooltips"), ShowTooltips),
    GLOBAL(wxTRANSLATE("Max tooltip window width"), MaxTooltipWidth),
    PER_WINDOW(wxTRANSLATE("Show description in tooltip"), TooltipShowDescription),
    SPECIAL(wxTRANSLATE("Todo items in tooltip"), TooltipTodoItems),
    GLOBAL(wxTRANSLATE("Traytip show duration"), TrayShowDuration),
    PER_WINDOW(wxTRANSLATE("Tooltip fade duration"), TooltipFadeDuration),
    GLOBAL(wxTRANSLATE("Tooltip show delay"), TooltipShowDelay),
    GLOBAL(wxTRANSLATE("Tooltip format"), TooltipFormat),

    CATEGORY(wxTRANSLATE("TodoList")),
    PER_WINDOW(wxTRANSLATE("Show full task summary"), ShowFullTodoSummary),
    PER_WINDOW(wxTRANSLATE("Show task due time"), TodoListShowDueTime),
    PER_WINDOW(wxTRANSLATE("Show task location"), TodoListShowLocation),
    PER_WINDOW(wxTRANSLATE("Show task calendar"), TodoListShowCalendar),
    SPECIAL(wxTRANSLATE("Default task template"), DefaultTodoTemplate),

    CATEGORY(wxTRANSLATE("EventList")),
    PER_WINDOW(wxTRANSLATE("Show full event summary"), ShowFullEventSummary),
    PER_WINDOW(wxTRANSLATE("Show event start time"), EventListShowStartTime),
    PER_WINDOW(wxTRANSLATE("Show event end time"), EventListShowEndTime),
    PER_WINDOW(wxTRANSLATE("Show event location"), EventListShowLocation),
    PER_WINDOW(wxTRANSLATE("Show event calendar"), EventListShowCalendar),
    PER_WINDOW(wxTRANSLATE("Hide dismissed events"), EventListHideDismissed),
    PER_WINDOW(wxTRANSLATE("Number of days the list shows"), EventListShowComingEvents),
    PER_WINDOW(wxTRANSLATE("Header format"), EventListHeaderFormat),
    PER_WINDOW(wxTRANSLATE("Age from start of the week"), EventListAgeFromStartOfWeek),
    SPECIAL(wxTRANSLATE("Default event template"), DefaultEventTemplate),
    PER_WINDOW(wxTRANSLATE("Group multiday events"), EventListGroupMultidayEvents),

    CATEGORY(wxTRANSLATE("Alarm")),
    PER_WINDOW(wxTRANSLATE("Show alarm start time"), AlarmShowStartTime),
    PER_WINDOW(wxTRANSLATE("Show alarm end time"), AlarmShowEndTime),
    PER_WINDOW(wxTRANSLATE("Show alarm location"), AlarmShowLocation),
    PER_WINDOW(wxTRANSLATE("Show alarm calendar"), AlarmShowCalendar),
    PER_WINDOW(wxTRANSLATE("Show due to the event"), AlarmShowDueToEvent),
    PER_WINDOW(wxTRANSLATE("Support Mozilla alarms"), AlarmSupportMozillaAlarms),
    GLOBAL(wxTRANSLATE("Keep alarm always on top"), KeepAlarmOnTop),
    GLOBAL(wxTRANSLATE("Default snooze time"), AlarmDefaultSnoozeTime),
    GLOBAL(wxTRANSLATE("Max alarm window width"), MaxAlarmWidth),
    GLOBAL(wxTRANSLATE("Hide from alarm after days"), HideFromAlarmAfterDays),
    GLOBAL(wxTRANSLATE("Default alarm file"), DefaultAlarmFile), // plain text: a path or a URL the player checks
    SPECIAL(wxTRANSLATE("Snooze times"), SnoozeTimes),

    CATEGORY(wxTRANSLATE("Manager")),
    GLOBAL(wxTRANSLATE("Manager event columns"), ManagerEventColumns),
    GLOBAL(wxTRANSLATE("Manager todo columns"), ManagerTodoColumns),
};

#undef CATEGORY
#undef GLOBAL
#undef PER_WINDOW
#undef SPECIAL

/// What a row showed when the grid was filled: a row whose value is still this was not edited, and its
/// setting is left exactly as it is (no translation, normalisation or list lookup on the way back).
class CFilledRow : public wxClientData
{
public:
    // The variant is kept as a member of its own, so later edits of the property do not change
    // what ReadPropertyGrid compares with.
    explicit CFilledRow(const wxVariant& value) : Shown(value) {}
    wxVariant Shown;
    /// Default categories: the stored name of each translated name shown.
    wxStringToStringHashMap StoredNames;
};

// The value, not the position in the array, is what goes into the setting, so entries can be
// reordered but a changed value gives stored settings another meaning.
struct Choice
{
    const char* label;
    int value;
};

// Each day is one bit and the setting is their sum: Sunday and Saturday together are 1 + 64 = 65.
// The flags row combines the bits, so every value has to stay a separate power of two.
const Choice WEEKEND_DAY_CHOICES[] = {{wxTRANSLATE("Sunday"), 1},    {wxTRANSLATE("Monday"), 2},
                                      {wxTRANSLATE("Tuesday"), 4},   {wxTRANSLATE("Wednesday"), 8},
                                      {wxTRANSLATE("Thursday"), 16}, {wxTRANSLATE("Friday"), 32},
                                      {wxTRANSLATE("Saturday"), 64}};
// Bits again, not positions: start, due and status together are 1 + 2 + 8 = 11.
const Choice TOOLTIP_TODO_ITEMS[] = {{wxTRANSLATE("Start"), 1},
                                     {wxTRANSLATE("Due"), 2},
                                     {wxTRANSLATE("Priority"), 4},
                                     {wxTRANSLATE("Status"), 8},
                                     {wxTRANSLATE("Category"), 16}};
// In this table and the two after it the values exclude each other; they feed enum rows, which
// store the single number picked.
const Choice UPDATE_CHANNELS[] = {{wxTRANSLATE("Off"), 0}, {wxTRANSLATE("Normal"), 1}, {wxTRANSLATE("Beta"), 2}};
const Choice PROXY_TYPES[] = {{wxTRANSLATE("HTTP"), 0}, {wxTRANSLATE("SOCKS4"), 1}, {wxTRANSLATE("SOCKS5"), 2}};
const Choice CALENDAR_ICONS[] = {{wxTRANSLATE("Show all icons"), 0},
                                 {wxTRANSLATE("Show one icon per type"), 1},
                                 {wxTRANSLATE("Show only one icon"), 2}};

// Looks the text up at the time of the call, so the tables can be constant data while each fill of
// the grid uses the language active then.
wxString GridText(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

/// Fills result (which the grid's choice rows take by reference) and returns it.
template <size_t N> wxPGChoices& TranslatedChoices(wxPGChoices& result, const Choice (&choices)[N])
{
    for (const Choice& choice : choices) result.Add(GridText(choice.label), choice.value);
    return result;
}

/// Choices whose values are their positions, labels shown as they are.
wxPGChoices& PositionChoices(wxPGChoices& result, const wxArrayString& labels)
{
    // The position is the value of the entry, so it means something only together with this list.
    // ReadPropertyGrid therefore turns the number back into a label through PickedName instead of
    // storing it.
    for (size_t i = 0; i < labels.size(); ++i) result.Add(labels[i], static_cast<int>(i));
    return result;
}

/// The position of the first entry equal to text (exactly), or 0.
int PositionOf(const wxArrayString& list, const wxString& text)
{
    // The second argument makes the comparison case-sensitive. Position 0 is the "Default" or
    // "<None>" entry in the lists passed here, so an empty setting, or a name that is no longer
    // listed, shows as that entry.
    const int found = list.Index(text, true);
    return found == wxNOT_FOUND ? 0 : found;
}

/// The items of an array row joined with ";", empty items left out.
wxString JoinItems(const wxArrayString& items)
{
    // Blank lines left in the array editor would otherwise become empty items between separators:
    // "5", "" and "10" are joined as "5;10".
    wxArrayString kept;
    for (const wxString& item : items)
        if (!item.empty()) kept.Add(item);
    return CUtil::ArrayToString(kept);
}

/// The name chosen in a row of names after a first entry that stands for none ("Default", "<None>"):
/// empty for that entry or a value that is no entry.
wxString PickedName(const wxPGProperty* row, const wxVariant& value)
{
    int position = 0;
    // The variant carries the number of the entry. One of another type, or out of int range,
    // counts as nothing picked.
    if (!StoreVariant(position, value)) return wxString();
    const wxPGChoices& choices = row->GetChoices();
    // Searches by value and gives the entry's index, or a negative number when no entry has it.
    // The test for 1 or more thus covers both the first entry and a missing one. With "<None>",
    // "Home" and "Work", the value 2 gives "Work" and the value 0 gives an empty name.
    const int index = choices.Index(position);
    return index >= 1 ? choices.GetLabel(index) : wxString();
}

// Gives null for a row that carries no CFilledRow. ReadPropertyGrid then has nothing to compare
// with and treats the row as edited.
const CFilledRow* FilledRowOf(const wxPGProperty* property)
{
    return dynamic_cast<const CFilledRow*>(property->GetClientObject());
}
} // namespace

// Builds one property for each table row that applies and attaches a snapshot of what it shows, on
// which ReadPropertyGrid depends to tell edited rows from untouched ones. Rows are only appended
// and nothing is removed first, so the grid passed in should be empty.
void CConfig::FillPropertyGrid(wxPropertyGrid* grid)
{
    // Without a grid source no capability bit is set: the row for all desktops is left out, the
    // transparency row gets no entries, and the skin languages consist of "Default" alone.
    const int capabilities = m_GridSource ? m_GridSource->GetWindowCapabilities() : 0;

    // Skin languages: each name once (names that differ in case are different languages), sorted by
    // character codes, after "Default".
    SkinLanguages.clear();
    if (m_GridSource)
    {
        std::set<wxString> unique;
        for (const wxString& language : m_GridSource->GetSkinLanguages()) unique.insert(language);
        for (const wxString& language : unique) SkinLanguages.Add(language);
    }
    // Inserted after the sorted names are in, so that it has position 0 whatever the languages are
    // called. PositionOf falls back to that position and PickedName reads it as no name.
    SkinLanguages.Insert(_("Default"), 0);

    for (const GridRow& row : GRID_ROWS)
    {
        const wxString label = GridText(row.label);
        const wxString name = wxString::FromAscii(row.key);
        wxPGProperty* property = nullptr;
        wxStringToStringHashMap storedNames;
        // A named object because the property constructors take the choices by non-const
        // reference, and a new one for each row so that entries of one row do not turn up in the
        // next.
        wxPGChoices choices;
        if (row.kind == ROW_CATEGORY)
        {
            // Appending a category makes it the current one, and the properties appended after it
            // go under it. The order of the table is therefore what groups the rows.
            grid->Append(new wxPropertyCategory(label, name));
            continue;
        }
        if (row.kind == ROW_PLAIN)
        {
            // The variant's type alone picks the editor: bool gives a yes/no row, long a number
            // row, and what remains is shown as text.
            const wxVariant value = row.get(*this);
            if (value.GetType() == wxS("bool"))
                property = new wxBoolProperty(label, name, value.GetBool());
            else if (value.GetType() == wxS("long"))
            {
                property = new wxIntProperty(label, name, value.GetLong());
                // The settings are ints: the editor refuses (with its message) what would not fit.
                property->SetAttribute(wxPG_ATTR_MIN, static_cast<long>(INT_MIN));
                property->SetAttribute(wxPG_ATTR_MAX, static_cast<long>(INT_MAX));
            }
            else
                property = new wxStringProperty(label, name, value.GetString());
        }
        else if (name == wxS("WeekendDays"))
            property = new wxFlagsProperty(label, name, TranslatedChoices(choices, WEEKEND_DAY_CHOICES),
                                           DefaultOf(WeekendDays));
        else if (name == wxS("Categories"))
        {
            wxArrayString shown;
            for (const wxString& category : CUtil::StringToArray(Categories, wxS(";")))
            {
                // A category without a translation comes back unchanged, so names the user made up
                // are shown as they were typed.
                const wxString translated = wxGetTranslation(category);
                shown.Add(translated);
                // Kept so that an edited list can be written back with the stored names. When two
                // stored names translate to the same text, the first one is remembered for it.
                if (storedNames.find(translated) == storedNames.end()) storedNames[translated] = category;
            }
            property = new wxArrayStringProperty(label, name, shown);
        }
        else if (name == wxS("ShowInAllDesktops"))
        {
            // With no row in the grid, ReadPropertyGrid finds no property under this name and
            // leaves the setting alone.
            if (!(capabilities & CSettingsGridSource::ALL_DESKTOPS)) continue;
            property = new wxBoolProperty(label, name, ShowInAllDesktops);
        }
        else if (name == wxS("TransparencyType"))
        {
            // The numbers are the stored values and must not be replaced by positions: if only
            // Region and Native are offered, Native is the second entry but still stands for 2.
            wxPGChoices kinds;
            if (capabilities & CSettingsGridSource::COPY) kinds.Add(_("Copy"), 0);
            if (capabilities & CSettingsGridSource::REGION) kinds.Add(_("Region"), 1);
            if (capabilities & CSettingsGridSource::NATIVE_ALPHA) kinds.Add(_("Native"), 2);
            property = new wxEnumProperty(label, name, kinds, DefaultOf(TransparencyType));
        }
        else if (name == wxS("SkinLanguage"))
            property = new wxEnumProperty(label, name, PositionChoices(choices, SkinLanguages),
                                          PositionOf(SkinLanguages, SkinLanguage));
        else if (name == wxS("CheckForUpdates"))
            property = new wxEnumProperty(label, name, TranslatedChoices(choices, UPDATE_CHANNELS), CheckForUpdates);
        else if (name == wxS("ProxyPassword"))
            property = new wxStringProperty(label, name, ProxyPassword); // its stored, enciphered form
        else if (name == wxS("ProxyType"))
            property = new wxEnumProperty(label, name, TranslatedChoices(choices, PROXY_TYPES), ProxyType);
        else if (name == wxS("CombineCalendarIcons"))
            property = new wxEnumProperty(label, name, TranslatedChoices(choices, CALENDAR_ICONS),
                                          DefaultOf(CombineCalendarIcons));
        else if (name == wxS("TooltipTodoItems"))
            property =
                new wxFlagsProperty(label, name, TranslatedChoices(choices, TOOLTIP_TODO_ITEMS), TooltipTodoItems);
        else if (name == wxS("DefaultTodoTemplate") || name == wxS("DefaultEventTemplate"))
        {
            // One branch serves both template rows; this flag chooses which list of names is
            // fetched and which setting is shown.
            const bool task = name == wxS("DefaultTodoTemplate");
            wxArrayString names = GetTemplateNames(task);
            // Goes in front of the template names so that position 0 means no template, as
            // PositionOf and PickedName expect.
            names.Insert(_("<None>"), 0);
            property = new wxEnumProperty(label, name, PositionChoices(choices, names),
                                          PositionOf(names, task ? DefaultTodoTemplate : DefaultEventTemplate));
        }
        else if (name == wxS("SnoozeTimes"))
            property = new wxArrayStringProperty(label, name, CUtil::StringToArray(SnoozeTimes, wxS(";")));
        // Reached with null when a special key matched none of the branches above; such a row is
        // left out of the grid.
        if (!property) continue;

        // The grid owns the property from here on. The password attribute has to wait until after
        // this call because it is set by name, which the grid can resolve only for a property it
        // already holds.
        grid->Append(property);
        if (name == wxS("ProxyPassword")) grid->SetPropertyAttribute(name, wxPG_STRING_PASSWORD, true);
        // Taken from the row itself: a flags row shows -1 as the boxes it ticks.
        auto* filled = new CFilledRow(property->GetValue());
        // Empty except for the categories row. The map can be moved because it belongs to this
        // pass of the loop and is not used again.
        filled->StoredNames = std::move(storedNames);
        // The property takes ownership of the snapshot and deletes it when it is destroyed itself,
        // so the snapshot lives exactly as long as its row.
        property->SetClientObject(filled);
    }
}

// Takes over only the rows whose value differs from the snapshot made by FillPropertyGrid. The
// keys of categoryMap are category names as the grid shows them, and its values are the names to
// store; the map is only read here.
void CConfig::ReadPropertyGrid(wxPropertyGrid* grid, wxStringToStringHashMap& categoryMap)
{
    for (const GridRow& row : GRID_ROWS)
    {
        if (row.kind == ROW_CATEGORY) continue;
        const wxString name = wxString::FromAscii(row.key);
        wxPGProperty* property = grid->GetPropertyByName(name);
        if (!property) continue; // not offered on this display (ShowInAllDesktops)
        const CFilledRow* filled = FilledRowOf(property);
        const wxVariant value = property->GetValue();
        // Protects settings the grid cannot show faithfully. If DefaultTodoTemplate names a
        // template that is not in the list, the row shows "<None>"; unless the user picks
        // something else, the two values are equal and the stored name survives.
        if (filled && value == filled->Shown) continue;

        if (row.kind == ROW_PLAIN)
        {
            // The result is not used: a value the setter refuses leaves the setting unchanged, and
            // the loop goes on with the next row.
            row.set(*this, value);
            continue;
        }
        if (name == wxS("WeekendDays"))
            StoreDefault(WeekendDays, value);
        else if (name == wxS("Categories"))
        {
            wxArrayString items = value.GetArrayString();
            for (wxString& item : items)
            {
                // The caller's map is asked first, then the names remembered at fill time, and a
                // text found in neither is stored as typed. If the stored "Work" was shown as
                // "Arbeit" and the user adds "Garten", the first item goes back as "Work" and the
                // second stays "Garten".
                const auto mapped = categoryMap.find(item);
                if (mapped != categoryMap.end())
                    item = mapped->second;
                else if (filled)
                {
                    const auto shown = filled->StoredNames.find(item);
                    if (shown != filled->StoredNames.end()) item = shown->second;
                }
            }
            // Assigned before the derivation below is run, so that it works from the new list and
            // not from the one being replaced.
            Categories = JoinItems(items);
            DeriveCategoriesAndSnoozeMinutes();
        }
        else if (name == wxS("ShowInAllDesktops"))
            StoreVariant(ShowInAllDesktops, value);
        else if (name == wxS("TransparencyType"))
            StoreDefault(TransparencyType, value);
        else if (name == wxS("SkinLanguage"))
            SkinLanguage = PickedName(property, value); // the list the row was filled from

        else if (name == wxS("CheckForUpdates"))
            StoreVariant(CheckForUpdates, value);
        else if (name == wxS("ProxyPassword"))
        {
            // The row was filled with the enciphered form, and an untouched row has already been
            // skipped above, so that form is not enciphered a second time. Any changed text is
            // taken as a whole as the new password. An empty text removes the password, and
            // without a grid source the old one is kept.
            const wxString typed = value.GetString();
            if (typed.empty())
                ProxyPassword.clear();
            else if (m_GridSource) // without a cipher the typed text never reaches the file
                ProxyPassword = m_GridSource->EncipherPassword(typed);
        }
        else if (name == wxS("ProxyType"))
            StoreVariant(ProxyType, value);
        else if (name == wxS("CombineCalendarIcons"))
            StoreDefault(CombineCalendarIcons, value);
        else if (name == wxS("TooltipTodoItems"))
            StoreVariant(TooltipTodoItems, value);
        else if (name == wxS("DefaultTodoTemplate") || name == wxS("DefaultEventTemplate"))
        {
            // The template the user picked, by the name shown: templates added or deleted in an editor
            // meanwhile move the positions, not the choice. One deleted since is none.
            const bool task = name == wxS("DefaultTodoTemplate");
            // Uses the label in the row's own choices, which still match the positions from the
            // time of the fill, and not the current template list.
            const wxString picked = PickedName(property, value);
            // The names are fetched again here because the list may have changed since the fill.
            // The match is case-sensitive, and "<None>" arrives as an empty name, which skips the
            // lookup.
            const bool exists = !picked.empty() && GetTemplateNames(task).Index(picked, true) != wxNOT_FOUND;
            (task ? DefaultTodoTemplate : DefaultEventTemplate) = exists ? picked : wxString();
        }
        else if (name == wxS("SnoozeTimes"))
        {
            // The items are joined as typed, without a check that they are numbers; only empty
            // ones are dropped.
            SnoozeTimes = JoinItems(value.GetArrayString());
            DeriveCategoriesAndSnoozeMinutes();
        }
    }
}
