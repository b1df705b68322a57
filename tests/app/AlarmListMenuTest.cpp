// Tests of the alarm list's menu as the application answers it: the program's requests fill the
// control window's menu context, and its commands dismiss (written back to the calendar file) and snooze
// (the alarm moves) the alarm under the menu.
#include "app/ControlWindow.h"
#include "core/MenuIds.h"
#include "windows/AlarmListFixture.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

using namespace AlarmListTestSupport;

namespace
{
/// The alarm list with the program's own requests, two due events at 09:30.
class AlarmListMenuTest : public AlarmListTest
{
protected:
    void SetUp() override
    {
        AlarmListTest::SetUp();
        context.SetRequests(wxGetApp().GetSkinContext().Requests());
        config.SnoozeMinutes.clear();
        for (int minutes : {5, 0, 15}) config.SnoozeMinutes.Add(minutes);
        Add("VEVENT", "UID:meet\nSUMMARY:Meeting\nDTSTART:20260302T101500", "-PT1H");
        Add("VEVENT", "UID:call\nSUMMARY:Call\nDTSTART:20260302T091000", "PT0S");
        CUtil::SetNowOverride(At(30));
        alarm->Tick();
    }
    void TearDown() override { AlarmListTest::TearDown(); }

    /// Opens the list's menu over the row and answers it with the command as the control window does.
    void Choose(size_t row, int id)
    {
        wxString title;
        std::unique_ptr<wxMenu> menu = list->CreateContextMenu(CentreOf(row), title);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->FindItem(id), nullptr) << id;
        wxCommandEvent event(wxEVT_MENU, id);
        m_App.ControlWindow().OnCommand(event);
    }

    std::string FileValue(const std::string& uid, const char* property)
    {
        m_Parsed = PluginTest::ParseFile(m_File);
        for (icalcomponent* cal : PluginTest::Calendars(m_Parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (PluginTest::Value(child, "UID") == uid) return PluginTest::Value(child, property);
        return "<missing>";
    }
    std::vector<std::string> Due() const
    {
        std::vector<std::string> due;
        for (const wxString& uid : alarm->GetDueAlarms()) due.push_back(Text(uid));
        return due;
    }

    PluginTest::ComponentPtr m_Parsed;
};
} // namespace

TEST_F(AlarmListMenuTest, TheMenuSetsTheControlWindowsContextToTheRowsItem)
{
    ASSERT_EQ(Rows(),
              Lines({"Today (Overdue 20 minutes)", "09:10 Call", "Today (Due in 45 minutes)", "10:15 Meeting"}));
    CControlWindow& control = m_App.ControlWindow();
    for (size_t row : {0, 1, 2, 3})
    {
        wxString title;
        std::unique_ptr<wxMenu> menu = list->CreateContextMenu(CentreOf(row), title);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(control.MenuItems.size(), 1u) << row;
        EXPECT_EQ(Text(CUtil::GetUID(control.MenuItems[0]->component)), row < 2 ? "call" : "meet") << row;
    }
    wxString title;
    EXPECT_EQ(list->CreateContextMenu(wxPoint(2, alarm->GetSize().y - 2), title), nullptr);
    EXPECT_TRUE(control.MenuItems.empty()) << "beside the rows the context is emptied";
}

TEST_F(AlarmListMenuTest, DismissWritesTheAcknowledgementToTheFile)
{
    ASSERT_EQ(Due(), Lines({"call", "meet"}));
    EXPECT_EQ(FileValue("meet", "X-SORVANDINE-LASTALARMACK"), "");
    Choose(3, ID_MENU_DISMISS_ALARM); // the meeting's item row
    EXPECT_EQ(Due(), Lines({"call"}));
    EXPECT_EQ(FileValue("meet", "X-SORVANDINE-LASTALARMACK"),
              Text(At(30).Format(wxS("%Y%m%dT%H%M%SZ"), wxDateTime::UTC)));
    EXPECT_EQ(FileValue("call", "X-SORVANDINE-LASTALARMACK"), "");
}

TEST_F(AlarmListMenuTest, SnoozeByTheSecondOfferedTimeMovesTheAlarm)
{
    ASSERT_EQ(Due(), Lines({"call", "meet"}));
    Choose(0, ID_MENU_SNOOZE_FIRST + 1); // the call's header: the second positive time, 15 minutes
    EXPECT_EQ(Due(), Lines({"meet"}));
    EXPECT_EQ(config.GetAlarmSnoozeTime(wxS("call")), At(45));
    for (const auto& step : {std::make_pair(44, Lines({"meet"})), std::make_pair(45, Lines({"meet", "call"}))})
    {
        CUtil::SetNowOverride(At(step.first));
        alarm->Tick();
        EXPECT_EQ(Due(), step.second) << step.first;
    }
}
