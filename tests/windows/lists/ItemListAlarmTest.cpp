// Tests of the alarm list: the due and overdue spans (with a test catalog's plural forms), the snooze
// labels, and the list inside a real alarm window on the test display, fed by a store whose calendar is
// an iCalendar file: its rows, the double click, the menu and the shown window's refresh once a minute.
#include "windows/AlarmListFixture.h"
#include "windows/TestCatalog.h"
#include "core/MenuIds.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace CatalogTest;
using namespace AlarmListTestSupport;

namespace
{
const char POLISH_PLURALS[] = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

/// What the window's layers hold: each one's place and the bytes of its picture (colour, then alpha).
std::vector<std::pair<wxRect, std::string>> Drawn(const CWindowAlarm& window)
{
    std::vector<std::pair<wxRect, std::string>> layers;
    for (const auto& layer : window.GetLayers())
    {
        std::string bytes;
        if (layer->image.IsOk())
        {
            const size_t pixels = static_cast<size_t>(layer->image.GetWidth()) * layer->image.GetHeight();
            bytes.assign(reinterpret_cast<const char*>(layer->image.GetData()), pixels * 3);
            if (layer->image.HasAlpha()) bytes.append(reinterpret_cast<const char*>(layer->image.GetAlpha()), pixels);
        }
        layers.emplace_back(layer->rect, std::move(bytes));
    }
    return layers;
}

/// The time of a count of milliseconds since 1970.
wxDateTime FromMs(int64_t ms) { return wxDateTime(wxLongLong(ms)); }

std::string PolishCatalog()
{
    return MessageCatalog(POLISH_PLURALS, {{Bytes("day\0days"), Bytes("dzien\0dni\0dni")},
                                           {Bytes("hour\0hours"), Bytes("godzina\0godziny\0godzin")},
                                           {Bytes("minute\0minutes"), Bytes("minuta\0minuty\0minut")},
                                           {" (Due in %s)", " (za %s)"},
                                           {" (Overdue %s)", " (po terminie %s)"},
                                           {"Snooze ", "Drzemka "}});
}
} // namespace

TEST(AlarmListText, SpansInTheProgramsWordsAndInACatalogsPluralForms)
{
    struct Case
    {
        int minutes;
        bool allDay;
        bool overdue;
        const char* english;
        const char* polish;
    };
    const Case cases[] = {
        {45, false, false, "45 minutes", "45 minut"},
        {1, false, false, "1 minute", "1 minuta"},
        {22, false, true, "22 minutes", "22 minuty"},
        {26 * 60, false, false, "1 day 2 hours", "1 dzien 2 godziny"},
        {2 * 1440 + 61, false, false, "2 days 1 hour 1 minute", "2 dni 1 godzina 1 minuta"},
        {0, false, false, "", ""},
        // All day: a part of a day ahead is a whole day, an overdue part of a day is nothing.
        {6 * 60, true, false, "1 day", "1 dzien"},
        {1440 + 1, true, false, "2 days", "2 dni"},
        {600, true, true, "", ""},
        {1440 + 600, true, true, "1 day", "1 dzien"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CItemListAlarm::FormatSpan(c.minutes, c.allDay, c.overdue)), c.english) << c.minutes;
    ScopedCatalog catalog(PolishCatalog());
    ASSERT_TRUE(catalog.Loaded());
    for (const Case& c : cases)
        EXPECT_EQ(Text(CItemListAlarm::FormatSpan(c.minutes, c.allDay, c.overdue)), c.polish) << c.minutes;
    EXPECT_EQ(Text(CItemListAlarm::FormatDue(At(45), At(0), false)), " (za 45 minut)");
    EXPECT_EQ(Text(CItemListAlarm::FormatSnooze(90)), "Drzemka 1 godzina 30 minut");
}

TEST(AlarmListText, DueAndOverdueFromTheClockAndSnoozeLabels)
{
    struct Case
    {
        wxDateTime target;
        wxDateTime now;
        bool allDay;
        const char* expected;
    };
    const Case cases[] = {
        {At(0), At(-45), false, " (Due in 45 minutes)"},
        {At(0), At(20), false, " (Overdue 20 minutes)"},
        {At(0), At(-26 * 60), false, " (Due in 1 day 2 hours)"},
        // Less than a minute either way: the span is empty.
        {At(0), At(0) - wxTimeSpan::Seconds(59), false, " (Due in )"},
        {At(0), At(0) + wxTimeSpan::Seconds(59), false, " (Overdue )"},
        {At(0), At(-15 * 60), true, " (Due in 1 day)"},
        {At(0), At(600), true, " (Overdue )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CItemListAlarm::FormatDue(c.target, c.now, c.allDay)), c.expected) << c.expected;

    const struct
    {
        int minutes;
        const char* label;
    } snoozes[] = {{1, "Snooze 1 minute"},  {5, "Snooze 5 minutes"},          {60, "Snooze 1 hour"},
                   {120, "Snooze 2 hours"}, {90, "Snooze 1 hour 30 minutes"}, {1440 + 60, "Snooze 1 day 1 hour"}};
    for (const auto& s : snoozes) EXPECT_EQ(Text(CItemListAlarm::FormatSnooze(s.minutes)), s.label);
}

TEST_F(AlarmListTest, TheShownWindowListsEachDueAlarmUnderItsHeaderEarliestFirst)
{
    // Rings at 09:15, 60 minutes before it starts.
    Add("VEVENT", "UID:meet\nSUMMARY:Meeting\nLOCATION:Room 2\nDTSTART:20260302T101500\nDTEND:20260302T111500",
        "-PT1H");
    // Rings at its start, 09:10.
    Add("VEVENT", "UID:call\nSUMMARY:Call\nDTSTART:20260302T091000", "PT0S");
    // Due tomorrow (all day), rings at 09:20 today.
    Add("VTODO", "UID:pay\nSUMMARY:Pay rent\nDUE;VALUE=DATE:20260303", "-PT14H40M");
    ASSERT_EQ(alarm->GetPendingAlarms().size(), 3u);

    CUtil::SetNowOverride(At(12));
    alarm->Tick();
    ASSERT_TRUE(alarm->IsShown()) << "due: call";
    EXPECT_EQ(Rows(), Lines({"Today (Overdue 2 minutes)", "09:10 Call"}));

    CUtil::SetNowOverride(At(30));
    alarm->Tick();
    ASSERT_TRUE(alarm->IsShown());
    // The earliest alarm target first.
    EXPECT_EQ(Rows(), Lines({"Today (Overdue 20 minutes)", "09:10 Call", "Today (Due in 45 minutes)",
                             "10:15 - 11:15 Meeting (Room 2)", "Tomorrow (Due in 1 day)", "Pay rent"}));
    // The rows lie inside the window's real, laid-out area, one below the other.
    const wxRect inside(wxPoint(0, 0), alarm->GetSize());
    int bottom = 0;
    for (const auto& row : list->GetRows())
    {
        EXPECT_TRUE(inside.Contains(row->Rect)) << Text(row->GetText());
        EXPECT_GE(row->Rect.y, bottom) << Text(row->GetText());
        bottom = row->Rect.GetBottom();
    }

    // A dismissed alarm leaves the list at the next layout.
    alarm->DismissAlarm(wxS("call"));
    alarm->Tick();
    EXPECT_EQ(Rows(), Lines({"Today (Due in 45 minutes)", "10:15 - 11:15 Meeting (Room 2)", "Tomorrow (Due in 1 day)",
                             "Pay rent"}));
}

TEST_F(AlarmListTest, SettingsOfTheWindowShapeTheTexts)
{
    Add("VEVENT", "UID:meet\nSUMMARY:Meeting\nLOCATION:Room 2\nDTSTART:20260302T101500\nDTEND:20260302T111500",
        "-PT1H");
    const wxString skinName = alarm->GetSkinName();
    config.AlarmShowEndTime.Set(skinName, alarm->Id, false);
    config.AlarmShowLocation.Set(skinName, alarm->Id, false);
    config.AlarmShowCalendar.Set(skinName, alarm->Id, true);
    config.AlarmShowDueToEvent.Set(skinName, alarm->Id, false);
    CUtil::SetNowOverride(At(30));
    alarm->Tick();
    ASSERT_TRUE(alarm->IsShown());
    EXPECT_EQ(Rows(), Lines({"Today", "10:15 Meeting [Home]"}));
}

TEST_F(AlarmListTest, DoubleClickOnHeaderOrItemOpensTheEditorAndTheMenuOffersTheAlarmsCommands)
{
    config.SnoozeMinutes.clear();
    for (int minutes : {5, 0, 15}) config.SnoozeMinutes.Add(minutes);
    Add("VEVENT", "UID:meet\nSUMMARY:Meeting\nDTSTART:20260302T101500", "-PT1H");
    Add("VTODO", "UID:pay\nSUMMARY:Pay rent\nDUE;VALUE=DATE:20260303", "-PT14H40M");
    CUtil::SetNowOverride(At(30));
    alarm->Tick();
    ASSERT_EQ(Rows(), Lines({"Today (Due in 45 minutes)", "10:15 Meeting", "Tomorrow (Due in 1 day)", "Pay rent"}));

    AlarmHookRecorder hooks(context);
    for (size_t row : {0, 1, 2, 3}) DoubleClick(CentreOf(row));
    DoubleClick(wxPoint(2, alarm->GetSize().y - 2)); // below the rows: nothing
    EXPECT_EQ(hooks.opened, Lines({"meet", "meet", "pay", "pay"}));

    struct Case
    {
        size_t row;
        std::vector<int> ids; ///< wxID_SEPARATOR for a separator
        Lines labels;
    };
    const int SEP = wxID_SEPARATOR;
    const Case cases[] = {
        {1,
         {ID_MENU_DISMISS_ALARM, SEP, ID_MENU_SNOOZE_FIRST, ID_MENU_SNOOZE_FIRST + 1, SEP, ID_MENU_EDIT_EVENT, SEP,
          ID_MENU_DELETE_EVENT},
         {"Dismiss", "", "Snooze 5 minutes", "Snooze 15 minutes", "", "Edit...", "", "Delete"}},
        {3,
         {ID_MENU_DISMISS_ALARM, SEP, ID_MENU_SNOOZE_FIRST, ID_MENU_SNOOZE_FIRST + 1, SEP, ID_MENU_EDIT_TASK, SEP,
          ID_MENU_DELETE_TASK},
         {"Dismiss", "", "Snooze 5 minutes", "Snooze 15 minutes", "", "Edit...", "", "Delete"}},
    };
    for (const Case& c : cases)
    {
        wxString title;
        std::unique_ptr<wxMenu> menu = list->CreateContextMenu(CentreOf(c.row), title);
        ASSERT_NE(menu, nullptr) << c.row;
        EXPECT_EQ(title, wxS("Alarm"));
        std::vector<int> ids;
        Lines labels;
        for (const wxMenuItem* item : menu->GetMenuItems())
        {
            ids.push_back(item->IsSeparator() ? SEP : item->GetId());
            labels.push_back(Text(item->GetItemLabelText()));
        }
        EXPECT_EQ(ids, c.ids) << c.row;
        EXPECT_EQ(labels, c.labels) << c.row;
    }
    // Beside the rows: no menu, and the menu context is emptied.
    wxString title;
    EXPECT_EQ(list->CreateContextMenu(wxPoint(2, alarm->GetSize().y - 2), title), nullptr);
    EXPECT_EQ(hooks.context, Lines({"-", "meet", "-", "pay", "-"}));
}

TEST_F(AlarmListTest, HeaderAndItemKeysReachTheirOwnLayers)
{
    list->Set(wxS("Header.padding"), wxS("1,2,3,4"));
    EXPECT_EQ(Text(list->Get(wxS("header.padding"))), "1,2,3,4");
    EXPECT_EQ(Text(list->Get(wxS("item.padding"))), "2,2,2,2");
    EXPECT_EQ(Text(list->GetAppearances().Get(CItemListAlarm::TEMPLATE_HEADER, wxS("padding"))), "1,2,3,4");
}

namespace
{
/// Gives the store's item a new summary without a commit: such an edit shows only when the list builds
/// its rows again, which tells a build from texts brought up to date in place.
void RenameInPlace(CComponentStore& store, const wxString& uid, const char* summary)
{
    ComponentEntry* entry = store.FindComponent(uid);
    ASSERT_TRUE(entry && entry->component);
    icalcomponent_set_summary(entry->component, summary);
}
} // namespace

TEST_F(AlarmListTest, TheMinuteRefreshMovesTheSpansOnWithoutBuildingTheRowsAndDrawsWhatALayoutDraws)
{
    Add("VEVENT", "UID:meet\nSUMMARY:Meeting\nLOCATION:Room 2\nDTSTART:20260302T101500\nDTEND:20260302T111500",
        "-PT1H");
    Add("VEVENT", "UID:call\nSUMMARY:Call\nDTSTART:20260302T091000", "PT0S");
    Add("VTODO", "UID:pay\nSUMMARY:Pay rent\nDUE;VALUE=DATE:20260303", "-PT14H40M");
    CUtil::SetNowOverride(At(30));
    alarm->Tick();
    ASSERT_TRUE(alarm->IsShown());
    ASSERT_EQ(Rows(), Lines({"Today (Overdue 20 minutes)", "09:10 Call", "Today (Due in 45 minutes)",
                             "10:15 - 11:15 Meeting (Room 2)", "Tomorrow (Due in 1 day)", "Pay rent"}));
    const auto before = Drawn(*alarm);

    RenameInPlace(store, wxS("call"), "Renamed");
    ASSERT_EQ(FromMs(alarm->GetNextRefresh()), At(31));
    CUtil::SetNowOverride(At(31));
    alarm->Tick();
    EXPECT_EQ(Rows(), Lines({"Today (Overdue 21 minutes)", "09:10 Call", "Today (Due in 44 minutes)",
                             "10:15 - 11:15 Meeting (Room 2)", "Tomorrow (Due in 1 day)", "Pay rent"}));
    EXPECT_EQ(FromMs(alarm->GetNextRefresh()), At(32));
    // The new spans are on the window's picture, as a layout of the window from scratch draws them.
    const auto refreshed = Drawn(*alarm);
    EXPECT_NE(refreshed, before);
    RenameInPlace(store, wxS("call"), "Call");
    ASSERT_TRUE(alarm->Layout());
    alarm->Redraw(true, false);
    EXPECT_EQ(refreshed, Drawn(*alarm));
}

TEST_F(AlarmListTest, AHeaderThatTakesASecondLineAtTheMinuteMovesTheRowsBelowAsALayoutWould)
{
    Add("VEVENT", "UID:call\nSUMMARY:Call\nDTSTART:20260302T091000", "PT0S");
    Add("VEVENT", "UID:meet\nSUMMARY:Meeting\nDTSTART:20260302T101500", "-PT1H");
    // The header's text area holds "Today (Overdue 9 minutes)" and not a character more: at 09:20 the
    // header takes two lines. The window is the list and its margins (4 each side), the row its padding.
    const int oneLine = CItem::GetTextExtent(wxS("Today (Overdue 9 minutes)"),
                                             static_cast<CElementFont*>(skin.GetElement(wxS("mono"))), nullptr)
                            .x;
    alarm->SetConfiguredSize(oneLine + 2 + 4 + 8, 200);
    CUtil::SetNowOverride(At(19));
    alarm->Tick();
    ASSERT_EQ(Rows(), Lines({"Today (Overdue 9 minutes)", "09:10 Call", "Today (Due in 56 minutes)", "10:15 Meeting"}));
    const std::vector<int> before = {list->GetRows()[1]->Rect.y, list->GetRows()[3]->Rect.y};

    CUtil::SetNowOverride(At(20));
    alarm->Tick();
    ASSERT_EQ(Rows(),
              Lines({"Today (Overdue 10 minutes)", "09:10 Call", "Today (Due in 55 minutes)", "10:15 Meeting"}));
    const int line = list->GetRows()[3]->Rect.height; // an item row is one line
    EXPECT_EQ(list->GetRows()[1]->Rect.y, before[0] + line - 4) << "one more line of text, the padding once";
    EXPECT_EQ(list->GetRows()[3]->Rect.y, before[1] + line - 4);
    const auto refreshed = Drawn(*alarm);
    ASSERT_TRUE(alarm->Layout());
    alarm->Redraw(true, false);
    EXPECT_EQ(refreshed, Drawn(*alarm));
}

TEST_F(AlarmListTest, TheMinuteRefreshBuildsTheRowsAgainWhereTheWindowOrListFollowsThem)
{
    Add("VEVENT", "UID:call\nSUMMARY:Call\nDTSTART:20260302T091000", "PT0S");
    Add("VTODO", "UID:pay\nSUMMARY:Pay rent\nDUE;VALUE=DATE:20260303", "-PT14H40M");
    CUtil::SetNowOverride(At(30));
    alarm->Tick();
    ASSERT_TRUE(alarm->IsShown());

    enum class Change
    {
        NONE,
        WIDTH_FROM_ROWS,
        HEIGHT_FROM_ROWS,
        NEXT_DAY
    };
    const struct
    {
        Change change;
        bool rebuilt;
        const char* why;
    } cases[] = {
        {Change::NONE, false, "only the spans moved on"},
        {Change::WIDTH_FROM_ROWS, true, "a window as wide as its rows may take another width"},
        {Change::NONE, false, "back to a window of its own width"},
        {Change::HEIGHT_FROM_ROWS, true, "a list as tall as its rows may take another height"},
        {Change::NEXT_DAY, true, "the day changed: the item rows' date tags count days"},
    };
    std::string summary = "Call";
    wxDateTime now = At(30);
    int renames = 0;
    for (const auto& c : cases)
    {
        const bool wide = c.change == Change::WIDTH_FROM_ROWS;
        alarm->SetConfiguredSize(wide ? -1 : 320, 200);
        list->SetMaxWidth(wide ? 300 : -1);
        list->Set(wxS("y2"), c.change == Change::HEIGHT_FROM_ROWS ? wxS("") : wxS("-4"));
        ASSERT_TRUE(alarm->Update(true)) << c.why; // built and laid out with the change
        std::string shown = summary;
        summary = "Renamed " + std::to_string(++renames);
        RenameInPlace(store, wxS("call"), summary.c_str());
        now = c.change == Change::NEXT_DAY ? wxDateTime(3, wxDateTime::Mar, 2026, 0, 0, 30)
                                           : std::max(now + wxTimeSpan::Minute(), FromMs(alarm->GetNextRefresh()));
        ASSERT_GE(now, FromMs(alarm->GetNextRefresh())) << c.why;
        CUtil::SetNowOverride(now);
        alarm->Tick();
        if (c.rebuilt) shown = summary;
        const Lines rows = Rows();
        ASSERT_EQ(rows.size(), 4u) << c.why;
        EXPECT_EQ(rows[1], "09:10 " + shown) << c.why;
        // Either way the span follows the clock.
        const std::string span = Text(CItemListAlarm::FormatDue(At(10), now, false));
        EXPECT_EQ(rows[0].substr(rows[0].size() - std::min(rows[0].size(), span.size())), span) << c.why;
    }
}
