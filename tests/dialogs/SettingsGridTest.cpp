// Tests of the advanced settings grid in a real property grid in a real frame: every row with its
// category, editor and default; edits going back into the settings file (and nothing else); the proxy
// password; flag rows; the rows that depend on the display; skin languages and templates; translated
// labels and categories; the search over the filled grid.
#include "app/Sorvandine.h"
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "core/SettingsGridSource.h"
#include "data/PasswordEncoding.h"
#include "skin/Skin.h"
#include "windows/TestCatalog.h"
#include "windows/build/WindowSet.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/tokenzr.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// What the layers above the settings tell the grid, as a test sets it.
class FakeGridSource : public CSettingsGridSource
{
public:
    // Handed to the grid as is, in any order and with repeats, so a test can show that sorting and
    // removing duplicates happen on the settings side.
    wxArrayString languages;
    // A bit set. The tests show two effects: the ShowInAllDesktops row appears when 0x08 is set,
    // and the bits also decide which transparency types are offered. The default 0x77 lacks 0x08,
    // so a plain fixture has 72 rows, not 73.
    int capabilities = 0x77;
    // Mutable because EncipherPassword is const in the interface and still has to record its
    // calls. An empty list proves that the stored password went through a round trip without being
    // enciphered again.
    mutable std::vector<wxString> enciphered; ///< every password asked for

    wxArrayString GetSkinLanguages() const override { return languages; }
    int GetWindowCapabilities() const override { return capabilities; }
    wxString EncipherPassword(const wxString& password) const override
    {
        enciphered.push_back(password);
        // The text is reversed as well as prefixed, so that the typed words can't be found in the
        // result: "s3cret pass" becomes "ciphered:ssap terc3s". With a prefix alone, the tests
        // that search the file for "s3cret" would fail on a correct write.
        wxString reversed;
        for (auto c = password.rbegin(); c != password.rend(); ++c) reversed += *c;
        return wxS("ciphered:") + reversed;
    }
};

/// A settings file (content as given), the settings read from it, a grid in a frame of the options
/// dialog's size, filled.
class GridFixture
{
public:
    // A source passed in replaces the fixture's own one; the capabilities argument then has no
    // effect, because it is set on m_Source. The caller keeps ownership of that source and must
    // keep it alive as long as the fixture.
    explicit GridFixture(const std::string& file = std::string(), int capabilities = 0x77,
                         const FakeGridSource* source = nullptr)
        : m_File(file)
    {
        m_Source.capabilities = capabilities;
        // The source has to be in place before Fill, since the rows and their choices depend on
        // what it answers.
        config.SetSettingsGridSource(source ? source : &m_Source);
        config.ReadSettings();
        // This writes the defaults out too. Without it a snapshot taken before the edits would
        // hold just the lines the test gave, and FileChanges would report each default as a change
        // made through the grid.
        config.WriteSettings(true); // the file as every later write writes it
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxS("Advanced"), wxPoint(40, 40), wxSize(500, 570));
        // The frame is the parent and deletes the grid with itself, so the fixture keeps a plain
        // pointer and doesn't delete it.
        grid = new wxPropertyGrid(m_Frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER);
        m_Frame->Show();
    }
    // Top-level windows are closed with Destroy rather than delete, which lets wxWidgets put off
    // the deletion until pending events are handled.
    ~GridFixture() { m_Frame->Destroy(); }

    // Kept apart from the constructor so that a test can take a snapshot of the file or add
    // templates first; the choices of the template rows are made at this moment.
    void Fill() { config.FillPropertyGrid(grid); }
    /// Reads the grid back and writes the settings as the options dialog's OK does.
    void ReadAndWrite(wxStringToStringHashMap categories = wxStringToStringHashMap())
    {
        // The map leads from a category's shown name to its stored name. With the empty default,
        // names are translated back by what the grid itself showed when it was filled. The
        // settings in memory are updated first, and the write below then saves them.
        config.ReadPropertyGrid(grid, categories);
        config.WriteSettings(true);
    }
    wxPGProperty* Row(const char* name)
    {
        // Looks up by the row's name, which is the setting's key and stays the same under
        // translation, unlike the label. The check is an EXPECT because gtest's ASSERT macros
        // can't be used in a function that returns a value; null is passed on to the caller.
        wxPGProperty* row = grid->GetPropertyByName(wxString::FromAscii(name));
        EXPECT_NE(row, nullptr) << name;
        return row;
    }
    /// Sets a row (or a box of a flags row) as the user's editor does: validated, then the row's value.
    void Change(wxPGProperty* row, const wxVariant& value)
    {
        // Ends this helper but not the test that called it, so the test goes on with the row
        // unedited.
        ASSERT_NE(row, nullptr);
        // ChangePropertyValue runs the editor's validation and sends the change event, which
        // SetPropertyValue doesn't. A refused value leaves the row as it was, and the comparison
        // below reports it.
        grid->ChangePropertyValue(row, value);
        EXPECT_TRUE(row->GetValue() == value) << row->GetName() << ": " << row->GetValueAsString(wxPG_FULL_VALUE);
    }
    void Change(const char* name, const wxVariant& value) { Change(Row(name), value); }
    std::string FileText() const { return ::Test::ReadFile(m_File.Path()); }
    // The key is given as "Group/Key", the same form that FileEntries uses for its map keys.
    std::string OnDisk(const char* key) const { return m_File.OnDiskValue(wxString::FromAscii(key)).utf8_string(); }
    FakeGridSource& Source() { return m_Source; }
    wxFrame* Frame() const { return m_Frame; }

    // Declared before config, so the temporary file is there before the settings object is made
    // and is removed after that object is gone.
    CoreTest::ScopedConfig m_File;
    CConfig config;
    wxPropertyGrid* grid = nullptr;

private:
    FakeGridSource m_Source;
    wxFrame* m_Frame = nullptr;
};

/// The file as "Group/Key" -> value.
std::map<std::string, std::string> FileEntries(const std::string& text)
{
    // Lines before the first group header would get an empty group name, and a key that occurs
    // twice in a group keeps its last value.
    std::map<std::string, std::string> entries;
    std::string group;
    // The STRTOK mode skips empty lines. The text is read as UTF-8 and turned back into UTF-8
    // below, so translated or accented values compare byte for byte.
    wxStringTokenizer lines(wxString::FromUTF8(text), wxS("\n"), wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        const std::string line = lines.GetNextToken().utf8_string();
        // A header must have at least two characters, since the brackets are cut off by length:
        // "[Ab]" has size 4, and substr(1, 2) gives "Ab". Other lines are split at their first
        // equals sign, so a value that ends in "==", as Base64 text may, keeps its own signs.
        if (line.size() > 1 && line.front() == '[')
            group = line.substr(1, line.size() - 2);
        else if (const size_t equals = line.find('='); equals != std::string::npos)
            entries[group + "/" + line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

/// The entries of after that differ from before (value "<missing>" for one that went).
std::map<std::string, std::string> FileChanges(const std::string& before, const std::string& after)
{
    // Both texts are parsed to maps first, so a different order of lines or groups doesn't count
    // as a change. Tests that need the exact text compare the strings themselves.
    const auto old = FileEntries(before), now = FileEntries(after);
    std::map<std::string, std::string> changes;
    // Catches new keys and keys with another value, both reported with the value they have now.
    for (const auto& [key, value] : now)
        if (!old.count(key) || old.at(key) != value) changes[key] = value;
    // The second pass is needed for keys that disappeared, which the loop over the new entries
    // can't see.
    for (const auto& [key, value] : old)
        if (!now.count(key)) changes[key] = "<missing>";
    return changes;
}

// Builds the list variant that a wxArrayStringProperty holds. The order of the items counts in
// comparisons, and an empty string stays an item of its own.
wxVariant GridStrings(std::initializer_list<const char*> items)
{
    wxArrayString array;
    for (const char* item : items) array.Add(wxString::FromUTF8(item));
    return wxVariant(array);
}

/// The rows (not categories, not the boxes of a flags row) in grid order.
std::vector<wxPGProperty*> GridRows(wxPropertyGrid* grid)
{
    std::vector<wxPGProperty*> rows;
    // Hidden rows are asked for explicitly, so the list has the same length whether or not a
    // search has narrowed the grid. The boxes of a flags row are children of that row and aren't
    // visited at this level.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_NORMAL | wxPG_ITERATE_HIDDEN); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory()) rows.push_back(*it);
    return rows;
}

/// The labels of an enum row's choices.
std::vector<std::string> GridChoiceLabels(wxPGProperty* row)
{
    // Kept in the order of the choices, so a comparison also checks their sorting.
    std::vector<std::string> labels;
    const wxPGChoices& choices = row->GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i) labels.push_back(choices.GetLabel(i).utf8_string());
    return labels;
}

/// The labels of the ticked boxes of a flags row.
std::vector<std::string> TickedBoxes(wxPGProperty* row)
{
    // Each box is a child property with a bool value. The result follows the order of the boxes,
    // from the lowest bit up in the rows tested here.
    std::vector<std::string> ticked;
    for (unsigned i = 0; i < row->GetChildCount(); ++i)
        if (row->Item(i)->GetValue().GetBool()) ticked.push_back(row->Item(i)->GetLabel().utf8_string());
    return ticked;
}

/// A loaded skin that declares languages.
class LanguageSkin : public CSkin
{
public:
    // The list is filled here and stays fixed, so the pointer that GetLanguages returns is good
    // for as long as the skin lives.
    LanguageSkin(const wxString& name, std::initializer_list<const char*> languages) : CSkin(name)
    {
        for (const char* language : languages) m_Languages.Add(wxString::FromUTF8(language));
    }
    const wxArrayString* GetLanguages() const override { return &m_Languages; }

private:
    wxArrayString m_Languages;
};

// These three helpers fix the variant's type. The first test compares types as well as values, so
// a number has to arrive as long and a text as a wxString decoded from UTF-8, rather than as
// whatever a bare literal would convert to.
wxVariant GridBool(bool value) { return wxVariant(value); }
wxVariant GridInt(long value) { return wxVariant(value); }
wxVariant GridText(const char* value) { return wxVariant(wxString::FromUTF8(value)); }
} // namespace

// Pins the whole grid at once. A new setting needs an entry in the table at its place in the grid,
// and the row counts 73 and 72 in the test of the display's capabilities have to follow.
TEST(SettingsGrid, EveryRowHasItsCategoryEditorAndDefault)
{
    struct Case
    {
        const char* category;
        const char* label;
        const char* name;
        // The name of the property's class, as wxWidgets' class information gives it, which
        // decides the editor the user gets.
        const char* editor;
        // A variant, so one table can hold texts, numbers, switches and lists, and the type is
        // checked together with the value.
        wxVariant value;
    };
    // The default list in stored order, which isn't fully alphabetical: "TV" and "Medical" stand
    // near the end. Comparison is item by item, so sorting this list would make the test fail.
    const wxVariant categories = GridStrings(
        {"Anniversary", "Birthday",       "Business",  "Calls",     "Clients",       "Competition", "Customer",
         "Default",     "Exam",           "Favorites", "Follow Up", "Game",          "Gifts",       "Health",
         "Holidays",    "Ideas",          "Important", "Issues",    "Miscellaneous", "Party",       "Personal",
         "Projects",    "Public Holiday", "School",    "Sport",     "Status",        "Suppliers",   "Travel",
         "Trip",        "Urgent",         "TV",        "Vacation",  "Work",          "Medical"});
    // The entries stand in grid order and are matched by index. For a flags row the value is the
    // sum of its ticked bits: 65 is 1 + 64, Sunday and Saturday, and 31 is 1 + 2 + 4 + 8 + 16, all
    // five task items. For an enum row it is the value of the choice, so TransparencyType 2 means
    // Native.
    const Case cases[] = {
        {"General", "Time format", "TimeFormat", "wxStringProperty", GridText("")},
        {"General", "Date format", "DateFormat", "wxStringProperty", GridText("")},
        {"General", "Weekend days", "WeekendDays", "wxFlagsProperty", GridInt(65)},
        {"General", "Week number delta", "WeekNumberDelta", "wxIntProperty", GridInt(0)},
        {"General", "Default categories", "Categories", "wxArrayStringProperty", categories},
        {"General", "Show categories from the skin", "ReadSkinCategories", "wxBoolProperty", GridBool(true)},
        {"General", "Snap distance", "SnapDistance", "wxIntProperty", GridInt(10)},
        {"General", "Snap center", "SnapCenter", "wxBoolProperty", GridBool(false)},
        {"General", "Save window position", "SaveWindowPosition", "wxBoolProperty", GridBool(true)},
        {"General", "Show tray icon", "ShowTrayIcon", "wxBoolProperty", GridBool(true)},
        {"General", "Keep on screen", "KeepOnScreen", "wxBoolProperty", GridBool(true)},
        {"General", "Always show full menus", "FullMenus", "wxBoolProperty", GridBool(false)},
        {"General", "Disable keyboard shortcuts", "DisableShortcuts", "wxBoolProperty", GridBool(false)},
        {"General", "Show in all desktops", "ShowInAllDesktops", "wxBoolProperty", GridBool(true)},
        {"General", "List wheel scroll", "ListWheelScroll", "wxIntProperty", GridInt(10)},
        {"General", "Transparency type", "TransparencyType", "wxEnumProperty", GridInt(2)},
        {"General", "Copy transparency sleep time", "CopyTransparencySleepTime", "wxIntProperty", GridInt(100)},
        {"General", "Fade delay", "FadeDelay", "wxIntProperty", GridInt(0)},
        {"General", "Fade duration", "FadeDuration", "wxIntProperty", GridInt(500)},
        {"General", "Font scale", "FontScale", "wxIntProperty", GridInt(100)},
        {"General", "Skin language", "SkinLanguage", "wxEnumProperty", GridInt(0)},
        {"General", "Number of stored backups", "AutomaticBackupCount", "wxIntProperty", GridInt(10)},
        {"General", "Show delete confirmations", "ShowDeleteConfirmations", "wxBoolProperty", GridBool(true)},
        {"General", "Disable text formatting", "DisableTextFormatting", "wxBoolProperty", GridBool(false)},
        {"General", "Use window names", "UseWindowNames", "wxBoolProperty", GridBool(true)},
        {"General", "Check for updates", "CheckForUpdates", "wxEnumProperty", GridInt(0)},
        {"General", "Reload delay after resume", "ResumeDelay", "wxIntProperty", GridInt(3000)},
        {"Network", "Proxy server", "ProxyServer", "wxStringProperty", GridText("")},
        {"Network", "Proxy user", "ProxyUser", "wxStringProperty", GridText("")},
        {"Network", "Proxy password", "ProxyPassword", "wxStringProperty", GridText("")},
        {"Network", "Proxy type", "ProxyType", "wxEnumProperty", GridInt(0)},
        {"Network", "Try direct connection if proxy fails", "RetryIfProxyFails", "wxBoolProperty", GridBool(false)},
        {"Calendar", "Combine icons in the calendar", "CombineCalendarIcons", "wxEnumProperty", GridInt(0)},
        {"Calendar", "Calendar wheel scroll", "CalendarWheelScroll", "wxIntProperty", GridInt(1)},
        {"Calendar", "Show tasks in calendar", "ShowTasksInCalendar", "wxBoolProperty", GridBool(false)},
        {"Tooltip", "Show tooltips", "ShowTooltips", "wxBoolProperty", GridBool(true)},
        {"Tooltip", "Max tooltip window width", "MaxTooltipWidth", "wxIntProperty", GridInt(400)},
        {"Tooltip", "Show description in tooltip", "TooltipShowDescription", "wxBoolProperty", GridBool(true)},
        {"Tooltip", "Todo items in tooltip", "TooltipTodoItems", "wxFlagsProperty", GridInt(31)}, // -1: every box
        {"Tooltip", "Traytip show duration", "TrayShowDuration", "wxIntProperty", GridInt(30000)},
        {"Tooltip", "Tooltip fade duration", "TooltipFadeDuration", "wxIntProperty", GridInt(250)},
        {"Tooltip", "Tooltip show delay", "TooltipShowDelay", "wxIntProperty", GridInt(1000)},
        {"Tooltip", "Tooltip format", "TooltipFormat", "wxStringProperty", GridText("Sorvandine")},
        {"TodoList", "Show full task summary", "ShowFullTodoSummary", "wxBoolProperty", GridBool(false)},
        {"TodoList", "Show task due time", "TodoListShowDueTime", "wxBoolProperty", GridBool(true)},
        {"TodoList", "Show task location", "TodoListShowLocation", "wxBoolProperty", GridBool(true)},
        {"TodoList", "Show task calendar", "TodoListShowCalendar", "wxBoolProperty", GridBool(false)},
        {"TodoList", "Default task template", "DefaultTodoTemplate", "wxEnumProperty", GridInt(0)},
        {"EventList", "Show full event summary", "ShowFullEventSummary", "wxBoolProperty", GridBool(false)},
        {"EventList", "Show event start time", "EventListShowStartTime", "wxBoolProperty", GridBool(true)},
        {"EventList", "Show event end time", "EventListShowEndTime", "wxBoolProperty", GridBool(true)},
        {"EventList", "Show event location", "EventListShowLocation", "wxBoolProperty", GridBool(true)},
        {"EventList", "Show event calendar", "EventListShowCalendar", "wxBoolProperty", GridBool(false)},
        {"EventList", "Hide dismissed events", "EventListHideDismissed", "wxBoolProperty", GridBool(false)},
        {"EventList", "Number of days the list shows", "EventListShowComingEvents", "wxIntProperty", GridInt(7)},
        {"EventList", "Header format", "EventListHeaderFormat", "wxStringProperty", GridText("")},
        {"EventList", "Age from start of the week", "EventListAgeFromStartOfWeek", "wxBoolProperty", GridBool(true)},
        {"EventList", "Default event template", "DefaultEventTemplate", "wxEnumProperty", GridInt(0)},
        {"EventList", "Group multiday events", "EventListGroupMultidayEvents", "wxBoolProperty", GridBool(false)},
        {"Alarm", "Show alarm start time", "AlarmShowStartTime", "wxBoolProperty", GridBool(true)},
        {"Alarm", "Show alarm end time", "AlarmShowEndTime", "wxBoolProperty", GridBool(true)},
        {"Alarm", "Show alarm location", "AlarmShowLocation", "wxBoolProperty", GridBool(true)},
        {"Alarm", "Show alarm calendar", "AlarmShowCalendar", "wxBoolProperty", GridBool(false)},
        {"Alarm", "Show due to the event", "AlarmShowDueToEvent", "wxBoolProperty", GridBool(true)},
        {"Alarm", "Support Mozilla alarms", "AlarmSupportMozillaAlarms", "wxBoolProperty", GridBool(true)},
        {"Alarm", "Keep alarm always on top", "KeepAlarmOnTop", "wxBoolProperty", GridBool(true)},
        {"Alarm", "Default snooze time", "AlarmDefaultSnoozeTime", "wxIntProperty", GridInt(60)},
        {"Alarm", "Max alarm window width", "MaxAlarmWidth", "wxIntProperty", GridInt(400)},
        {"Alarm", "Hide from alarm after days", "HideFromAlarmAfterDays", "wxIntProperty", GridInt(7)},
        {"Alarm", "Default alarm file", "DefaultAlarmFile", "wxStringProperty", GridText("resources/alarm.wav")},
        {"Alarm", "Snooze times", "SnoozeTimes", "wxArrayStringProperty",
         GridStrings({"1", "5", "10", "30", "60", "120"})},
        {"Manager", "Manager event columns", "ManagerEventColumns", "wxStringProperty", GridText("0,1,2,3,4,5,6,7,8")},
        {"Manager", "Manager todo columns", "ManagerTodoColumns", "wxStringProperty",
         GridText("0,1,2,3,4,5,6,7,8,9,10")},
    };
    // A display that offers everything, "Show in all desktops" too.
    GridFixture fixture(std::string(), 0x7F);
    fixture.Fill();

    const std::vector<wxPGProperty*> rows = GridRows(fixture.grid);
    // Fatal on purpose: the loop below indexes the table with the row's number and would read past
    // its end if the grid had more rows than the table.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        wxPGProperty* row = rows[i];
        EXPECT_EQ(row->GetName(), c.name) << "grid order";
        EXPECT_EQ(row->GetLabel(), c.label);
        // Stops before the parent is used in the next lines. The parent being a category also
        // proves that no row hangs directly under the root or under another row.
        ASSERT_NE(row->GetParent(), nullptr);
        EXPECT_TRUE(row->GetParent()->IsCategory());
        EXPECT_EQ(row->GetParent()->GetLabel(), c.category);
        EXPECT_EQ(wxString(row->GetClassInfo()->GetClassName()), c.editor);
        // Checked apart from the value, so that a number kept as a text, for example, shows up as
        // a wrong type and not just as a difference.
        EXPECT_EQ(row->GetValue().GetType(), c.value.GetType());
        EXPECT_TRUE(row->GetValue() == c.value) << row->GetValueAsString(wxPG_FULL_VALUE);
        // Filling must not look like editing: a row marked as modified here would seem changed by
        // the user before any input.
        EXPECT_FALSE(row->HasFlag(wxPG_PROP_MODIFIED));
    }
    // The eight categories in their order, nothing else at the top.
    std::vector<std::string> categoryLabels;
    // The direct children of the root, so a row added without a category would turn up in this
    // list under its own label.
    for (unsigned i = 0; i < fixture.grid->GetRoot()->GetChildCount(); ++i)
        categoryLabels.push_back(fixture.grid->GetRoot()->Item(i)->GetLabel().utf8_string());
    EXPECT_EQ(categoryLabels, (std::vector<std::string>{"General", "Network", "Calendar", "Tooltip", "TodoList",
                                                        "EventList", "Alarm", "Manager"}));
    // The choices of the enum and flags rows, with their stored values.
    struct Choices
    {
        const char* name;
        std::vector<std::string> labels;
        // Parallel to labels. Enum rows count up from 0, while flags rows use one bit for each
        // box, so the last box of five has the value 16 and the last of seven has 64.
        std::vector<int> values;
    };
    // Nothing but "Default" and "<None>" is offered in the language and template rows, because
    // this fixture has no skin languages and no templates.
    const Choices choices[] = {
        {"WeekendDays",
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
         {1, 2, 4, 8, 16, 32, 64}},
        {"TransparencyType", {"Copy", "Region", "Native"}, {0, 1, 2}},
        {"SkinLanguage", {"Default"}, {0}},
        {"CheckForUpdates", {"Off", "Normal", "Beta"}, {0, 1, 2}},
        {"ProxyType", {"HTTP", "SOCKS4", "SOCKS5"}, {0, 1, 2}},
        {"CombineCalendarIcons", {"Show all icons", "Show one icon per type", "Show only one icon"}, {0, 1, 2}},
        {"TooltipTodoItems", {"Start", "Due", "Priority", "Status", "Category"}, {1, 2, 4, 8, 16}},
        {"DefaultTodoTemplate", {"<None>"}, {0}},
        {"DefaultEventTemplate", {"<None>"}, {0}},
    };
    for (const Choices& c : choices)
    {
        SCOPED_TRACE(c.name);
        wxPGProperty* row = fixture.Row(c.name);
        EXPECT_EQ(GridChoiceLabels(row), c.labels);
        std::vector<int> values;
        for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i) values.push_back(row->GetChoices().GetValue(i));
        EXPECT_EQ(values, c.values);
    }
    // Only the password row is masked.
    for (wxPGProperty* row : rows)
        EXPECT_EQ(row->GetAttribute(wxPG_STRING_PASSWORD).IsNull(), row->GetName() != wxS("ProxyPassword"))
            << row->GetName();
}

// The same file goes through two fixtures: first filled and read back without an edit, then with a
// set of edits whose effect on the file must be exactly the expected one.
TEST(SettingsGrid, EditedRowsReachTheFileAndNothingElseChanges)
{
    // A per-window setting with overrides of its own, a stored value outside the offered choices, a
    // skin language no loaded skin offers, a template that is gone and snooze times with an empty piece:
    // none of it changes unless its row is edited.
    const std::string file = "[OverriddenSettings/Shadow4/Calendar]\nSnapDistance=3\nWeekendDays=1\n"
                             "[GlobalSettings]\nSkinLanguage=Klingon\nDefaultEventTemplate=Gone\n"
                             "SnoozeTimes=5;;15\nProxyPassword=rs:c3RvcmVk\n";
    {
        SCOPED_TRACE("untouched");
        GridFixture fixture(file, 0x02); // a display without per-pixel alpha: TransparencyType 2 not offered
        // Taken after the constructor's own write, so it already includes all defaults and the
        // final layout, and the comparison below can be made on the full text.
        const std::string before = fixture.FileText();
        fixture.Fill();
        fixture.ReadAndWrite();
        // Values the grid can't show faithfully are the risk here. The unknown language and the
        // missing template appear as the first choice, and reading that choice back as an edit
        // would empty both settings.
        EXPECT_EQ(fixture.FileText(), before);
        EXPECT_TRUE(fixture.Source().enciphered.empty());
    }
    struct Edit
    {
        const char* row;
        wxVariant value;
    };
    // WeekendDays 96 is 32 + 64, Friday and Saturday. TooltipTodoItems 29 is 31 without the 2 of
    // "Due". The empty snooze piece is dropped on the way, so the file gets "5;15;45", and a
    // negative alarm width is kept with its sign.
    const Edit edits[] = {
        {"TimeFormat", GridText("%H.%M")},
        {"SnapDistance", GridInt(25)},
        {"ShowTrayIcon", GridBool(false)},
        {"WeekendDays", GridInt(96)},
        {"TooltipTodoItems", GridInt(29)},
        {"TransparencyType", GridInt(0)},
        {"CheckForUpdates", GridInt(2)},
        {"ProxyType", GridInt(2)},
        {"CombineCalendarIcons", GridInt(1)},
        {"SnoozeTimes", GridStrings({"5", "", "15", "45"})},
        {"Categories", GridStrings({"Work", "Home"})},
        {"EventListHeaderFormat", GridText("%A %d")},
        {"MaxAlarmWidth", GridInt(-500)},
        {"ShowInAllDesktops", GridBool(false)}, // not offered here: no row, no change
    };
    GridFixture fixture(file, 0x02);
    const std::string before = fixture.FileText();
    fixture.Fill();
    // Asking for the unoffered row through Row would itself count as a failure, so its absence is
    // checked by a direct lookup.
    for (const Edit& edit : edits)
        if (wxString(edit.row) != wxS("ShowInAllDesktops"))
            fixture.Change(edit.row, edit.value);
        else
            EXPECT_EQ(fixture.grid->GetPropertyByName(edit.row), nullptr);
    fixture.ReadAndWrite();
    // The map must match exactly, so a side effect on any other key fails the test. Settings that
    // can differ from window to window, such as SnapDistance, go to DefaultSettings, and the
    // overrides in the Shadow4 group must not appear here at all.
    EXPECT_EQ(FileChanges(before, fixture.FileText()), (std::map<std::string, std::string>{
                                                           {"GlobalSettings/TimeFormat", "%H.%M"},
                                                           {"DefaultSettings/SnapDistance", "25"},
                                                           {"GlobalSettings/ShowTrayIcon", "0"},
                                                           {"DefaultSettings/WeekendDays", "96"},
                                                           {"GlobalSettings/TooltipTodoItems", "29"},
                                                           {"DefaultSettings/TransparencyType", "0"},
                                                           {"GlobalSettings/CheckForUpdates", "2"},
                                                           {"GlobalSettings/ProxyType", "2"},
                                                           {"DefaultSettings/CombineCalendarIcons", "1"},
                                                           {"GlobalSettings/SnoozeTimes", "5;15;45"},
                                                           {"GlobalSettings/Categories", "Work;Home"},
                                                           {"DefaultSettings/EventListHeaderFormat", "%A %d"},
                                                           {"GlobalSettings/MaxAlarmWidth", "-500"},
                                                       }));
    // The settings in memory follow, the lists made from them too; overrides stay.
    EXPECT_EQ(fixture.config.SnapDistance.Get(wxS("Shadow4"), wxS("Calendar")), 3);
    EXPECT_EQ(fixture.config.WeekendDays.Get(wxS("Shadow4"), wxS("Calendar")), 1);
    // This window has no override and so falls back to the edited default 25, while the Calendar
    // window above keeps its own 3.
    EXPECT_EQ(fixture.config.SnapDistance.Get(wxS("Shadow4"), wxS("Other")), 25);
    // The minutes are a parsed form of the SnoozeTimes text. If they weren't rebuilt after the
    // edit, the settings in memory would disagree with the file until the next start.
    EXPECT_EQ(std::vector<int>(fixture.config.SnoozeMinutes.begin(), fixture.config.SnoozeMinutes.end()),
              (std::vector<int>{5, 15, 45}));
    EXPECT_EQ(fixture.config.GetCategories(), (CConfig::CategorySet{wxS("Work"), wxS("Home")}));
    EXPECT_EQ(fixture.OnDisk("GlobalSettings/ProxyPassword"), "rs:c3RvcmVk");
}

// The row carries the stored form of the password. Reading it back therefore has to tell an
// unchanged value, which is kept as it is, from a new one, which is enciphered, and from an empty
// one, which clears the setting.
TEST(SettingsGrid, TheProxyPasswordIsKeptClearedOrEncipheredAndNeverShown)
{
    struct Case
    {
        const char* name;
        const char* stored;
        // An empty string is different from null: it empties the row, which removes the stored
        // password.
        const char* typed; // null: the row is left alone
        const char* expected;
    };
    // Typing the stored form back counts as no change; enciphering it would wrap an already
    // enciphered text a second time. The older form without the "rs:" prefix isn't converted just
    // because the grid was opened.
    const Case cases[] = {
        {"untouched", "rs:AAECAwQFBgcICQ==", nullptr, "rs:AAECAwQFBgcICQ=="},
        {"an older stored form untouched", "c2VjcmV0", nullptr, "c2VjcmV0"},
        {"typed back as it was", "rs:AAECAwQFBgcICQ==", "rs:AAECAwQFBgcICQ==", "rs:AAECAwQFBgcICQ=="},
        {"cleared", "rs:AAECAwQFBgcICQ==", "", ""},
        {"typed", "rs:AAECAwQFBgcICQ==", "s3cret pass", "ciphered:ssap terc3s"},
        {"typed where there was none", "", "s3cret pass", "ciphered:ssap terc3s"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridFixture fixture(std::string("[GlobalSettings]\nProxyPassword=") + c.stored + "\n");
        fixture.Fill();
        wxPGProperty* row = fixture.Row("ProxyPassword");
        EXPECT_EQ(row->GetValue().GetString(), c.stored) << "the stored form, behind the mask";
        // From here until the grid is read back, the row's value is the plain typed text, as
        // Change verifies. Nothing but the mask and the search's own care keep it from showing.
        if (c.typed) fixture.Change("ProxyPassword", GridText(c.typed));
        // Neither the grid's text of the row nor the search shows what was typed.
        EXPECT_EQ(row->GetValueAsString().find(wxS("s3cret")), wxString::npos);
        // Skips the cases with no edit and with a cleared row, where there is no typed text to
        // look for.
        if (c.typed && *c.typed)
        {
            // The search also looks at the values of rows, so finding the row by its typed text
            // would reveal the password piece by piece. The row being hidden means that it didn't
            // match.
            CConfig::FilterPropertyGrid(fixture.grid, wxS("s3cret"));
            EXPECT_TRUE(row->HasFlag(wxPG_PROP_HIDDEN));
            // An empty search text brings all rows back, so the read below starts from an
            // unfiltered grid.
            CConfig::FilterPropertyGrid(fixture.grid, wxString());
        }
        fixture.ReadAndWrite();
        EXPECT_EQ(fixture.config.ProxyPassword.utf8_string(), c.expected);
        EXPECT_EQ(fixture.OnDisk("GlobalSettings/ProxyPassword"), c.expected);
        // Looks through the whole file, so a plain copy under any other key would be found too.
        EXPECT_EQ(fixture.FileText().find("s3cret"), std::string::npos);
    }
}

// Uses the application object instead of the fake source, so the real cipher and the real
// collecting of languages from the loaded skins are covered.
TEST(SettingsGrid, TheApplicationEnciphersATypedPasswordAndOffersItsSkinsLanguages)
{
    CoreTest::ScopedConfig file;
    const ::Test::ScopedConfigFolder folder(file.Dir().Path()); // where the cipher keeps its seed
    auto* config = new CConfig;
    wxGetApp().SetConfig(config); // the application's own grid source
    auto* set = new CWindowSet;
    // The two skins overlap on purpose: "Deutsch" is in both and must be offered once, while
    // "deutsch" differs in case and must be kept as a separate choice.
    set->Skins[wxS("B")] =
        std::make_unique<LanguageSkin>(wxS("B"), std::initializer_list<const char*>{"Deutsch", "English"});
    set->Skins[wxS("A")] =
        std::make_unique<LanguageSkin>(wxS("A"), std::initializer_list<const char*>{"deutsch", "Deutsch"});
    // An entry without a skin object. Collecting the languages has to step over it instead of
    // asking it for its list.
    set->Skins[wxS("Failed")] = nullptr;
    wxGetApp().SetWindowSet(set);
    // Set before filling, since the row takes its starting choice from this setting.
    config->SkinLanguage = wxS("English");

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Advanced"), wxPoint(40, 40), wxSize(500, 570));
    auto* grid = new wxPropertyGrid(frame);
    frame->Show();
    config->FillPropertyGrid(grid);
    // Each name once, names differing in case apart, by character codes after "Default".
    EXPECT_EQ(GridChoiceLabels(grid->GetPropertyByName(wxS("SkinLanguage"))),
              (std::vector<std::string>{"Default", "Deutsch", "English", "deutsch"}));
    // The choices are sorted by character code, with capitals before small letters: 0 is Default,
    // 1 Deutsch, 2 English and 3 deutsch. "English" is therefore shown as 2.
    EXPECT_EQ(grid->GetPropertyValueAsInt(wxS("SkinLanguage")), 2);
    EXPECT_EQ(grid->GetPropertyByName(wxS("ShowInAllDesktops")), nullptr) << "not offered by this window layer";
    grid->ChangePropertyValue(wxS("ProxyPassword"), wxS("s3cret"));
    // Choice 3 is "deutsch". The setting must get exactly that spelling, not the "Deutsch" at 1.
    grid->ChangePropertyValue(wxS("SkinLanguage"), 3L);
    wxStringToStringHashMap categories;
    // Nothing is written to the file in this test; the checks below look at the settings in
    // memory, which this call updates.
    config->ReadPropertyGrid(grid, categories);

    EXPECT_EQ(config->SkinLanguage.utf8_string(), "deutsch");
    EXPECT_TRUE(config->ProxyPassword.StartsWith(wxString::FromAscii(STORED_PASSWORD_MARKER))) << config->ProxyPassword;
    EXPECT_EQ(config->ProxyPassword.find(wxS("s3cret")), wxString::npos);
    // A copy, because decoding replaces the text it is given, and the setting itself should stay
    // enciphered.
    wxString decoded = config->ProxyPassword;
    DecodeStoredPassword(decoded, true);
    EXPECT_EQ(decoded.utf8_string(), "s3cret");

    // The window goes first, then the two objects are taken out of the application in the reverse
    // order of their installation, so that later tests don't find them there.
    frame->Destroy();
    wxGetApp().SetWindowSet(nullptr);
    wxGetApp().SetConfig(nullptr);
}

// Covers both directions: stored number to ticked boxes, and ticked boxes back to a number in the
// file.
TEST(SettingsGrid, FlagRowsTickTheStoredBitsAndStoreTheTickedOnes)
{
    struct Case
    {
        const char* name;
        const char* file;
        const char* row;
        std::vector<std::string> ticked;
        // The number the row holds after filling. It can differ from the file: -1 in the file is
        // shown as 31, every bit that has a box.
        long shown;
        long edited; // the value the user's ticks give (0: the row is left alone)
        const char* fileKey;
        const char* stored; // in the file afterwards
    };
    // A row left alone keeps its stored form, so -1 stays -1 and isn't rewritten as 31. Once
    // edited, the plain sum is stored: 1 + 2 + 64 gives 67, and 20, which is 4 + 16, becomes 31
    // when all five boxes are ticked. All seven weekdays give 127.
    const Case cases[] = {
        {"weekend default", "", "WeekendDays", {"Sunday", "Saturday"}, 65, 0, "DefaultSettings/WeekendDays", "65"},
        {"weekend edited",
         "",
         "WeekendDays",
         {"Sunday", "Saturday"},
         65,
         1 | 2 | 64,
         "DefaultSettings/WeekendDays",
         "67"},
        {"no weekend",
         "[DefaultSettings]\nWeekendDays=0\n",
         "WeekendDays",
         {},
         0,
         127,
         "DefaultSettings/WeekendDays",
         "127"},
        {"every task item",
         "",
         "TooltipTodoItems",
         {"Start", "Due", "Priority", "Status", "Category"},
         31,
         0,
         "GlobalSettings/TooltipTodoItems",
         "-1"},
        {"every task item but the due",
         "",
         "TooltipTodoItems",
         {"Start", "Due", "Priority", "Status", "Category"},
         31,
         31 & ~2,
         "GlobalSettings/TooltipTodoItems",
         "29"},
        {"some task items",
         "[GlobalSettings]\nTooltipTodoItems=20\n",
         "TooltipTodoItems",
         {"Priority", "Category"},
         20,
         31,
         "GlobalSettings/TooltipTodoItems",
         "31"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridFixture fixture(c.file);
        fixture.Fill();
        wxPGProperty* row = fixture.Row(c.row);
        EXPECT_EQ(TickedBoxes(row), c.ticked);
        EXPECT_EQ(fixture.grid->GetPropertyValueAsInt(row), c.shown);
        if (c.edited)
        {
            // Ticked and unticked box by box, as the user clicks them.
            for (unsigned i = 0; i < row->GetChildCount(); ++i)
            {
                // Box i belongs to choice i, so the choice's value is the bit of that box.
                const long bit = row->GetChoices().GetValue(i);
                // Sets the boxes that are already right as well. For 67 this gives true for
                // Sunday, Monday and Saturday and false for the rest.
                fixture.Change(row->Item(i), GridBool((c.edited & bit) != 0));
            }
            // The edits went to the boxes, so this checks that the row itself gathered them into
            // one number, which is what gets read back.
            EXPECT_EQ(fixture.grid->GetPropertyValueAsInt(row), c.edited);
        }
        fixture.ReadAndWrite();
        EXPECT_EQ(fixture.OnDisk(c.fileKey), c.stored);
    }
}

// The rows are made from the capability bits when the grid is filled. A setting whose row is left
// out must survive reading the grid back.
TEST(SettingsGrid, RowsThatNeedTheDisplayFollowItsCapabilities)
{
    struct Case
    {
        int capabilities;
        bool allDesktops;
        std::vector<std::string> transparency;
    };
    // The desktop row appears for 0x7F and 0x0A, which contain 0x08, and is missing for 0x77, 0x07
    // and 0x05, which don't. In the last two cases the bits split the transparency types: 0x0A
    // leaves just Copy, and 0x05 leaves the other two.
    const Case cases[] = {
        {0x77, false, {"Copy", "Region", "Native"}}, {0x07, false, {"Copy", "Region", "Native"}},
        {0x7F, true, {"Copy", "Region", "Native"}},  {0x0A, true, {"Copy"}},
        {0x05, false, {"Region", "Native"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capabilities);
        // Starts from 0 because the default is on. An absent row that fell back to the default
        // would otherwise go unnoticed.
        GridFixture fixture("[GlobalSettings]\nShowInAllDesktops=0\n", c.capabilities);
        fixture.Fill();
        // The count shows that the capabilities add or remove this one row and no other; the
        // transparency row stays, with fewer choices.
        EXPECT_EQ(GridRows(fixture.grid).size(), c.allDesktops ? 73u : 72u);
        wxPGProperty* allDesktops = fixture.grid->GetPropertyByName(wxS("ShowInAllDesktops"));
        ASSERT_EQ(allDesktops != nullptr, c.allDesktops);
        if (allDesktops)
        {
            EXPECT_EQ(allDesktops->GetParent()->GetName(), wxS("General"));
            // An optional row must be inserted at its place and not appended: the sibling just
            // before it has to be the shortcuts row, as in the full grid.
            EXPECT_EQ(allDesktops->GetParent()->Item(allDesktops->GetIndexInParent() - 1)->GetName(),
                      wxS("DisableShortcuts"));
            fixture.Change("ShowInAllDesktops", GridBool(true));
        }
        EXPECT_EQ(GridChoiceLabels(fixture.Row("TransparencyType")), c.transparency);
        fixture.ReadAndWrite();
        // Where the row exists it was switched on above, and where it doesn't the 0 from the file
        // has to remain, so the expected value equals the presence of the row.
        EXPECT_EQ(fixture.config.ShowInAllDesktops, c.allDesktops);
        EXPECT_EQ(fixture.OnDisk("GlobalSettings/ShowInAllDesktops"), c.allDesktops ? "1" : "0");
    }
}

// Both kinds of row hold a position in a list made while filling, but the file holds names. These
// cases check the way from name to position and back, including names that have no position.
TEST(SettingsGrid, LanguagesAndTemplatesAreChosenByName)
{
    FakeGridSource source;
    // Out of order and with a repeat, to be offered as English, Polski after "Default".
    for (const char* language : {"Polski", "English", "Polski"}) source.languages.Add(language);
    {
        SCOPED_TRACE("a language no skin offers shows as the default and stays until one is chosen");
        GridFixture fixture("[GlobalSettings]\nSkinLanguage=Klingon\n", 0x77, &source);
        fixture.Fill();
        EXPECT_EQ(GridChoiceLabels(fixture.Row("SkinLanguage")),
                  (std::vector<std::string>{"Default", "English", "Polski"}));
        EXPECT_EQ(fixture.grid->GetPropertyValueAsInt(wxS("SkinLanguage")), 0);
        // The row shows 0 here, the same as a chosen default, but it wasn't edited, so "Klingon"
        // must not be replaced by an empty name.
        fixture.ReadAndWrite();
        EXPECT_EQ(fixture.config.SkinLanguage.utf8_string(), "Klingon");
        // Made in the same grid after a read, which shows that an earlier untouched read doesn't
        // stop a later choice from being taken.
        fixture.Change("SkinLanguage", GridInt(2));
        fixture.ReadAndWrite();
        EXPECT_EQ(fixture.OnDisk("GlobalSettings/SkinLanguage"), "Polski");
    }
    {
        SCOPED_TRACE("the default chosen stores none");
        GridFixture fixture("[GlobalSettings]\nSkinLanguage=English\n", 0x77, &source);
        fixture.Fill();
        EXPECT_EQ(fixture.grid->GetPropertyValueAsInt(wxS("SkinLanguage")), 1);
        // Position 0 is stored as an empty name, not as the word "Default", which would be a
        // translated label and not a language.
        fixture.Change("SkinLanguage", GridInt(0));
        fixture.ReadAndWrite();
        EXPECT_EQ(fixture.OnDisk("GlobalSettings/SkinLanguage"), "");
    }
    {
        SCOPED_TRACE("no skins: only the default");
        GridFixture fixture;
        fixture.Fill();
        EXPECT_EQ(GridChoiceLabels(fixture.Row("SkinLanguage")), (std::vector<std::string>{"Default"}));
        // The list in the settings has the default at index 0, in step with the row's positions.
        // The size check is fatal because the next line reads that first element.
        ASSERT_EQ(fixture.config.SkinLanguages.size(), 1u);
        EXPECT_EQ(fixture.config.SkinLanguages[0], wxS("Default"));
    }

    struct Case
    {
        const char* name;
        const char* stored;
        // A position among the choices, where 0 is "<None>", also used for a stored name that
        // matches no template.
        int shown;
        // Needs -1 for "left alone" because 0 is a real choice, the one that clears the setting.
        int picked;                       // -1: the row is left alone
        std::vector<const char*> added;   // templates made in an editor meanwhile
        std::vector<const char*> deleted; // and deleted
        const char* expected;
    };
    // The choices are sorted by name, so Call is 1 and Meeting 2 although Meeting was added first.
    // A new "Appointment" would push Call to 2, yet picking 1 must still give Call, the name the
    // user saw. A picked template that has since been deleted gives an empty setting.
    const Case cases[] = {
        {"shown by name", "Meeting", 2, -1, {}, {}, "Meeting"},
        {"case matters", "meeting", 0, -1, {}, {}, "meeting"},
        {"picked", "", 0, 1, {}, {}, "Call"},
        {"picked while one was added before it", "Meeting", 2, 1, {"Appointment"}, {}, "Call"},
        {"picked and deleted meanwhile", "", 0, 2, {}, {"Meeting"}, ""},
        {"none picked", "Meeting", 2, 0, {}, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridFixture fixture(std::string("[GlobalSettings]\nDefaultEventTemplate=") + c.stored + "\n");
        for (const char* name : {"Meeting", "Call"})
        {
            auto* event = new CComponentTemplate;
            event->Name = wxString::FromUTF8(name);
            fixture.config.AddTemplate(event, false);
        }
        // Comes after the templates were added, because the row's choices are a snapshot taken
        // here.
        fixture.Fill();
        EXPECT_EQ(GridChoiceLabels(fixture.Row("DefaultEventTemplate")),
                  (std::vector<std::string>{"<None>", "Call", "Meeting"}));
        // The new templates show up in the event row alone, so the two rows don't share one list.
        EXPECT_EQ(GridChoiceLabels(fixture.Row("DefaultTodoTemplate")), (std::vector<std::string>{"<None>"}));
        EXPECT_EQ(fixture.grid->GetPropertyValueAsInt(wxS("DefaultEventTemplate")), c.shown);
        if (c.picked >= 0) fixture.Change("DefaultEventTemplate", GridInt(c.picked));
        // These changes happen behind the open grid, whose choices still show the old list, so a
        // position looked up in the new list would lead to the wrong template.
        for (const char* name : c.added)
        {
            auto* event = new CComponentTemplate;
            event->Name = wxString::FromUTF8(name);
            fixture.config.AddTemplate(event, false);
        }
        for (const char* name : c.deleted) fixture.config.DeleteTemplate(wxString::FromUTF8(name), false);
        fixture.ReadAndWrite();
        EXPECT_EQ(fixture.OnDisk("GlobalSettings/DefaultEventTemplate"), c.expected);
    }
}

// Labels, category names and default categories are shown translated, while the file has to keep
// the untranslated names, or it would depend on the language in use.
TEST(SettingsGrid, TranslatedLabelsAndCategoriesGoBackToTheirSettings)
{
    // Two labels translated alike: the rows are still told apart.
    const CatalogTest::ScopedCatalog catalog(
        CatalogTest::MessageCatalog("nplurals=1; plural=0;", {{"Birthday", "Urodziny"},
                                                              {"Fade delay", "Opóźnienie"},
                                                              {"General", "Ogólne"},
                                                              {"Party", "Impreza"},
                                                              {"Sunday", "Niedziela"},
                                                              {"Tooltip show delay", "Opóźnienie"}}));
    // Fatal, because without the catalog the grid would show English texts and the comparisons
    // below would say nothing about translation.
    ASSERT_TRUE(catalog.Loaded());
    GridFixture fixture("[GlobalSettings]\nCategories=Birthday;Party;Own\n");
    const std::string before = fixture.FileText();
    fixture.Fill();
    EXPECT_EQ(fixture.Row("FadeDelay")->GetLabel(), wxString::FromUTF8("Opóźnienie"));
    EXPECT_EQ(fixture.Row("TooltipShowDelay")->GetLabel(), wxString::FromUTF8("Opóźnienie"));
    // The category, too, is found by its untranslated name; just its label changes with the
    // language.
    EXPECT_EQ(fixture.grid->GetPropertyByName(wxS("General"))->GetLabel(), wxS("Ogólne"));
    EXPECT_EQ(GridChoiceLabels(fixture.Row("WeekendDays"))[0], "Niedziela");
    // "Own" has no entry in the catalog and is shown as it is stored.
    EXPECT_TRUE(fixture.Row("Categories")->GetValue() == GridStrings({"Urodziny", "Impreza", "Own"}));

    // FadeDelay has the same label in this catalog. If rows were matched by label, this edit could
    // land there, and the list of changes below would show it.
    fixture.Change("TooltipShowDelay", GridInt(1500));
    // "Nowa" is new and has no stored counterpart, so it has to go to the file just as typed.
    fixture.Change("Categories", GridStrings({"Urodziny", "Impreza", "Own", "Nowa"}));
    // The options dialog's map knows the birthday only: the party goes back by what the grid showed.
    wxStringToStringHashMap categories;
    categories[wxString::FromUTF8("Urodziny")] = wxS("Birthday");
    fixture.ReadAndWrite(categories);
    // "Urodziny" returns through the map and "Impreza" through the names shown at filling, so the
    // old categories keep their stored names and the new one is added at the end.
    EXPECT_EQ(FileChanges(before, fixture.FileText()),
              (std::map<std::string, std::string>{{"GlobalSettings/TooltipShowDelay", "1500"},
                                                  {"GlobalSettings/Categories", "Birthday;Party;Own;Nowa"}}));
}

TEST(SettingsGrid, NumbersBeyondAnIntAreRefused)
{
    GridFixture fixture;
    fixture.Fill();
    wxPGProperty* row = fixture.Row("AutomaticBackupCount");
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // The first two are the largest and smallest 32-bit int; the third is one more than the
    // largest, and the last is far outside.
    const Case cases[] = {{"2147483647", true}, {"-2147483648", true}, {"2147483648", false}, {"99999999999", false}};
    for (const Case& c : cases)
    {
        wxVariant value;
        wxPGValidationInfo info;
        // Parsing succeeds for all four texts, so a refusal has to come from the validation step
        // and not from a text that couldn't be read.
        ASSERT_TRUE(row->StringToValue(value, c.text, 0)) << c.text;
        EXPECT_EQ(row->ValidateValue(value, info), c.accepted) << c.text;
    }
    // A value put there around the editor's check leaves the setting as it was.
    fixture.grid->SetPropertyValue(row, wxVariant(wxLongLong(99999999999LL)));
    fixture.ReadAndWrite();
    EXPECT_EQ(fixture.config.AutomaticBackupCount, 10);
}

TEST(SettingsGrid, TheSearchNarrowsTheFilledGrid)
{
    GridFixture fixture;
    fixture.Fill();
    // Collected once before any search. Filtering hides rows without removing them, so these
    // pointers stay usable for all cases.
    const std::vector<wxPGProperty*> rows = GridRows(fixture.grid);
    // Reports names in grid order, so the expected lists below must be in that order as well.
    auto shown = [&]
    {
        std::vector<std::string> names;
        for (wxPGProperty* row : rows)
            if (!row->HasFlag(wxPG_PROP_HIDDEN)) names.push_back(row->GetName().utf8_string());
        return names;
    };
    struct Case
    {
        const char* text;
        std::vector<std::string> shown;
    };
    // Case doesn't matter, and labels are searched: RetryIfProxyFails is found by "proxy" in its
    // label. For "tooltip" the row TrayShowDuration is missing although its category is called
    // Tooltip, because its own label says "Traytip"; the category's name doesn't count as a match.
    const Case cases[] = {
        {"PROXY", {"ProxyServer", "ProxyUser", "ProxyPassword", "ProxyType", "RetryIfProxyFails"}},
        {"saturday", {"WeekendDays"}},       // a value's text
        {"alarm.wav", {"DefaultAlarmFile"}}, // another
        {"tooltip",
         {"ShowTooltips", "MaxTooltipWidth", "TooltipShowDescription", "TooltipTodoItems", "TooltipFadeDuration",
          "TooltipShowDelay", "TooltipFormat"}},
        {"no such setting", {}},
    };
    for (const Case& c : cases)
    {
        // The searches follow each other without a reset between them, so each must start from the
        // full grid: WeekendDays, hidden by the first search, has to come back for the second.
        CConfig::FilterPropertyGrid(fixture.grid, wxString::FromUTF8(c.text));
        EXPECT_EQ(shown(), c.shown) << c.text;
    }
    CConfig::FilterPropertyGrid(fixture.grid, wxString());
    // Comes after a search that hid every row, so it shows that an empty text restores the grid
    // from nothing.
    EXPECT_EQ(shown().size(), rows.size());
}
