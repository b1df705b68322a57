// Tests of the code every plug-in compiles in: the handler base's defaults and copy, HandlerLog, and the
// setting descriptor.
#include "CalendarHandler.h"
#include "PluginSetting.h"
#include "core/Log.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

namespace
{
int g_destroyed = 0;

class CountingHandler : public CCalendarHandler
{
public:
    using CCalendarHandler::CCalendarHandler;
    ~CountingHandler() override { ++g_destroyed; }
};
} // namespace

TEST(CalendarHandler, BaseOperationsDoNothing)
{
    wxFileConfig config(wxS("test"), wxEmptyString, wxEmptyString, wxEmptyString, 0);
    CCalendarHandler handler(&config, L"Home", L"iCalendar Format");
    EXPECT_EQ(handler.id, wxS("Home"));
    EXPECT_EQ(handler.pluginName, wxS("iCalendar Format"));
    EXPECT_TRUE(handler.enabled);
    EXPECT_FALSE(handler.readOnly);
    EXPECT_FALSE(handler.suppressAlarms);
    EXPECT_TRUE(handler.visualCategory.empty());
    EXPECT_EQ(handler.GetConfig(), &config);

    wxArrayPtrVoid out;
    EXPECT_EQ(handler.Clone(), nullptr);
    EXPECT_FALSE(handler.Import(out, wxS("/tmp/x.ics")));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(handler.CanImport(wxS("x.ics")));
    EXPECT_FALSE(handler.Export(out, wxS("/tmp/x.ics")));
    EXPECT_EQ(handler.GetSettings(), nullptr);
    EXPECT_FALSE(handler.OnSettingChanged(nullptr, nullptr));
    EXPECT_TRUE(handler.GetImportFilter().empty());
    EXPECT_TRUE(handler.GetExportFilter().empty());
    EXPECT_TRUE(handler.GetLocation().empty());
    EXPECT_TRUE(handler.GetSettingsHelp().empty());
    handler.SetEnabled(false);
    EXPECT_FALSE(handler.enabled);
}

TEST(CalendarHandler, CopyFromTakesEveryBaseField)
{
    wxFileConfig config(wxS("test"), wxEmptyString, wxEmptyString, wxEmptyString, 0);
    CCalendarHandler source(&config, L"Work", L"Plug");
    source.SetEnabled(false);
    source.readOnly = true;
    source.visualCategory = wxS("Business");
    source.suppressAlarms = true;
    CCalendarHandler copy(nullptr, nullptr, nullptr);
    EXPECT_TRUE(copy.id.empty());
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetConfig(), &config);
    EXPECT_EQ(copy.id, wxS("Work"));
    EXPECT_EQ(copy.pluginName, wxS("Plug"));
    EXPECT_FALSE(copy.enabled);
    EXPECT_TRUE(copy.readOnly);
    EXPECT_EQ(copy.visualCategory, wxS("Business"));
    EXPECT_TRUE(copy.suppressAlarms);
}

TEST(CalendarHandler, DeletedThroughTheBase)
{
    g_destroyed = 0;
    CCalendarHandler* handler = new CountingHandler(nullptr, L"x", L"y");
    delete handler;
    EXPECT_EQ(g_destroyed, 1);
}

TEST(CalendarHandler, HandlerLogPrefixesTheIdAndKeepsPercentSigns)
{
    CoreTest::LogCapture log(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_DEBUG);
    CCalendarHandler handler(nullptr, L"100% Home", L"Plug");
    HandlerLog(&handler, LOG_ERROR, L"Unable to read %s (%d%%) %-3hs|%c", L"C:%s.ics", 5, "narrow", L'w');
    HandlerLog(&handler, LOG_WARNING, L"warned");
    HandlerLog(&handler, 3, L"odd level");
    HandlerLog(nullptr, LOG_INFO, L"no handler");
    EXPECT_EQ(log.Lines(), std::vector<std::string>({"ERROR: 100% Home: Unable to read C:%s.ics (5%) narrow|w",
                                                     "WARNING: 100% Home: warned", "DEBUG: 100% Home: odd level",
                                                     "no handler"}));
}

TEST(PluginSetting, NewDescriptorIsEmptyAndCopiesWhole)
{
    CPluginSetting setting;
    EXPECT_TRUE(setting.label.empty());
    EXPECT_TRUE(setting.textValue.empty());
    EXPECT_TRUE(setting.choices.empty());
    EXPECT_TRUE(setting.selected.empty());

    setting.label = wxS("File");
    setting.type = SettingType::MULTICHOICE;
    setting.intValue = 2;
    setting.textValue = wxS("/home/me/cal.ics");
    setting.choices.Add(wxS("a"));
    setting.choices.Add(wxS("b"));
    setting.selected.Add(wxS("b"));
    setting.boolValue = true;
    setting.showInWizard = true;
    CPluginSetting copy(setting);
    setting.choices.Clear();
    EXPECT_EQ(copy.label, wxS("File"));
    EXPECT_EQ(copy.type, SettingType::MULTICHOICE);
    EXPECT_EQ(copy.intValue, 2);
    EXPECT_EQ(copy.textValue, wxS("/home/me/cal.ics"));
    EXPECT_EQ(copy.choices.size(), 2u);
    EXPECT_EQ(copy.selected[0], wxS("b"));
    EXPECT_TRUE(copy.boolValue);
    EXPECT_TRUE(copy.showInWizard);
}
