// Test support for the alarm list: a store with one calendar of the iCalendar plug-in and a window set
// whose alarm window holds an alarm list, on a fixed clock.
#pragma once

#include "app/Sorvandine.h"
#include "windows/lists/ItemListAlarm.h"
#include "windows/special/WindowAlarm.h"
#include "windows/build/WindowSet.h"
#include "windows/MonoFont.h"
#include "windows/TestHost.h"
#include "core/Config.h"
#include "core/UtilSettings.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "plugins/PluginTestSupport.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AlarmListTestSupport
{
using Lines = std::vector<std::string>;
using PluginTest::Text;

/// 2026-03-02 09:00:00 local time plus minutes (the items' times are local too).
inline wxDateTime At(int minutes)
{
    return wxDateTime(2, wxDateTime::Mar, 2026, 9, 0, 0) + wxTimeSpan::Minutes(minutes);
}

/// Records what the list asks of the application for the scope: the UIDs of the editors it opens and of
/// the first item of each menu context ("-" for none).
class AlarmHookRecorder : public WindowTest::RequestRecorder
{
public:
    explicit AlarmHookRecorder(CSkinContext& target) : m_Target(target), m_Previous(target.Requests())
    {
        target.SetRequests(this);
    }
    ~AlarmHookRecorder() override { m_Target.SetRequests(m_Previous); }
    void OpenEditor(ComponentEntry* entry, const wxDateTime*) override
    {
        opened.push_back(Text(CUtil::GetUID(entry->component)));
    }
    void SetMenuContext(const wxString&, const wxString&, const std::vector<ComponentEntry*>& items,
                        const wxDateTime*) override
    {
        context.push_back(items.empty() ? "-" : Text(CUtil::GetUID(items.front()->component)));
    }
    Lines opened, context;

private:
    CSkinContext& m_Target;
    CAppRequests* m_Previous;
};

/// The application's store with one calendar of the iCalendar plug-in, and a window set holding an
/// alarm window of a skin with the font "mono", filled by an alarm list (item and header rows drawing
/// their text in "mono"). Times show as "%H:%M"; the clock starts at 09:00 and the window's
/// own timer is stopped: the test ticks.
class AlarmListTest : public PluginTest::HandlerTest
{
protected:
    void SetUp() override
    {
        PluginTest::HandlerTest::SetUp();
        UtilSettingValues values;
        values.timeFormat = wxS("%H:%M");
        m_UtilSettings = std::make_unique<UtilSettingsOverride>(values);
        CUtil::SetNowOverride(At(0));
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        ASSERT_NE(home, nullptr);
        config.DefaultAlarmFile = m_Dir / wxS("missing.wav");

        WindowTest::AddMonoFont(skin, wxS("mono"), 10);
        skin.SetContext(&context);

        auto* set = new CWindowSet;
        set->Alarm = std::make_unique<CWindowAlarm>(&skin);
        alarm = set->Alarm.get();
        alarm->GetAlarmTimer().Stop();
        alarm->SetConfiguredSize(320, 200);
        list = new CItemListAlarm(&skin, alarm);
        list->Id = wxS("alarms");
        for (const auto& key : {std::make_pair("x1", "4"), std::make_pair("y1", "4"), std::make_pair("x2", "-4"),
                                std::make_pair("y2", "-4"), std::make_pair("origin2", "BOTTOM-RIGHT")})
            list->Set(key.first, key.second);
        const struct
        {
            int index;
            const wxChar* id;
        } templates[] = {{CItemListAlarm::TEMPLATE_ITEM, wxS("item")},
                         {CItemListAlarm::TEMPLATE_HEADER, wxS("header")}};
        for (const auto& t : templates)
        {
            auto* row = new CItemGroupItem(&skin, nullptr);
            row->Id = t.id;
            list->SetTemplate(t.index, std::unique_ptr<CItemGroupItem>(row));
            auto* layer = new CAppearance();
            layer->element = wxS("mono");
            layer->padding = {{2, 2, 2, 2}};
            list->GetAppearances().AddAt(t.index, layer);
        }
        alarm->AddItem(std::unique_ptr<CItem>(list));
        wxGetApp().SetWindowSet(set);
        alarm->ReadAlarms();
    }
    void TearDown() override
    {
        wxGetApp().SetWindowSet(nullptr);
        store.Clear(wxString(), true); // the handlers go before their library
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    /// An item of the kind with the property lines and an audio alarm with the trigger, into the file.
    void Add(const char* kind, const std::string& lines, const std::string& trigger)
    {
        std::vector<CCalendarHandler*> calendars = {home};
        PluginTest::ComponentPtr comp =
            PluginTest::Make(kind, lines + "\nBEGIN:VALARM\nACTION:AUDIO\nTRIGGER:" + trigger + "\nEND:VALARM");
        store.AddComponent(comp.release(), calendars, MODE_WRITE);
        store.FlushComponents();
    }

    /// The rows' texts ("" for a separator).
    Lines Rows() const
    {
        Lines texts;
        for (const auto& row : list->GetRows()) texts.push_back(Text(row->GetText()));
        return texts;
    }
    wxPoint CentreOf(size_t row) const { return list->GetRows().at(row)->GetTextRect().GetPosition() + wxPoint(4, 4); }

    void DoubleClick(const wxPoint& point)
    {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(point);
        list->OnLeftDClick(event);
    }

    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    std::unique_ptr<UtilSettingsOverride> m_UtilSettings;
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    CCalendarHandler* home = nullptr;
    /// What the alarm window works with: the application's store and settings, no requests.
    WindowTest::AppContext context;
    CSkin skin{wxS("Test")};
    CWindowAlarm* alarm = nullptr;
    CItemListAlarm* list = nullptr;
};
} // namespace AlarmListTestSupport
