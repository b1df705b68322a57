// Test support for the plug-ins: the built iCalendar plug-in loaded from the program folder as the
// program loads it, a settings object of the test's own, the program's log captured, and helpers that
// read calendar files back as component trees.
#pragma once

#include "CalendarHandler.h"
#include "PluginSetting.h"
#include "core/Log.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dynlib.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace PluginTest
{
/// A plug-in library of the built program's plugins folder, loaded with immediate binding and local
/// symbols (as CPluginManager loads it) and initialized; uninitialized and unloaded at the end.
class LoadedPlugin
{
public:
    explicit LoadedPlugin(const wxString& fileName) : m_Path(::Test::ProgramDir() + wxS("plugins/") + fileName)
    {
        wxLogNull quiet;
        m_Library.Load(m_Path, wxDL_NOW | wxDL_VERBATIM | wxDL_QUIET);
        if (auto initialize = Function<InitializeFunc>("Initialize")) initialize(wxEmptyString, nullptr);
    }
    ~LoadedPlugin()
    {
        if (auto uninitialize = Function<UninitializeFunc>("Uninitialize")) uninitialize();
        if (m_Library.IsLoaded()) m_Library.Unload();
    }
    bool IsLoaded() const { return m_Library.IsLoaded(); }
    const wxString& Path() const { return m_Path; }

    template <typename Func> Func Function(const char* name)
    {
        if (!m_Library.IsLoaded() || !m_Library.HasSymbol(name)) return nullptr;
        return reinterpret_cast<Func>(m_Library.GetSymbol(name));
    }

    /// A new handler of the plug-in (owned by the caller), or null.
    std::unique_ptr<CCalendarHandler> Create(wxConfigBase* config, const wchar_t* id)
    {
        auto create = Function<CreateCalendarHandlerFunc>("CreateCalendarHandler");
        return std::unique_ptr<CCalendarHandler>(create ? create(config, id) : nullptr);
    }

private:
    wxString m_Path;
    wxDynamicLibrary m_Library;
};

/// The iCalendar plug-in, loaded once for a whole test program.
inline LoadedPlugin& IcsPlugin()
{
    static LoadedPlugin plugin(wxS("IcsFilePlugin.so"));
    return plugin;
}

/// A settings file of the test's own, installed as the toolkit's global configuration object for the
/// scope (the one the host hands to handlers and writes settings into).
class ScopedSettings
{
public:
    explicit ScopedSettings(const wxString& path)
        : m_Config(new wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE)),
          m_Previous(wxConfigBase::Set(m_Config))
    {
    }
    ~ScopedSettings()
    {
        wxConfigBase::Set(m_Previous);
        delete m_Config;
    }
    wxFileConfig& Config() { return *m_Config; }
    /// The value at an absolute key path, or "<missing>".
    wxString Read(const wxString& key) const { return m_Config->Read(key, wxS("<missing>")); }

private:
    wxFileConfig* m_Config;
    wxConfigBase* m_Previous;
};

/// Collects the program's log lines (every level) written during the scope.
class LogCapture : public ::Test::LogCapture
{
public:
    LogCapture() : ::Test::LogCapture(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_VERBOSE | LOG_DEBUG) {}
    /// How many times the text occurs in the log.
    int Count(const std::string& text) const
    {
        const std::string all = Text();
        int count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++count;
        return count;
    }
};

/// Frees a libical component at the end of the scope.
struct ComponentDeleter
{
    void operator()(icalcomponent* comp) const { icalcomponent_free(comp); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

/// iCalendar lines separated by "\n" with CRLF line ends.
inline std::string Lines(const std::string& lines)
{
    std::string text;
    size_t start = 0;
    while (start < lines.size())
    {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) text += lines.substr(start, end - start) + "\r\n";
        start = end + 1;
    }
    return text;
}

/// A component of the kind from property lines separated by "\n" (no BEGIN/END lines).
inline ComponentPtr Make(const char* kind, const std::string& lines)
{
    const std::string text = std::string("BEGIN:") + kind + "\r\n" + Lines(lines) + "END:" + kind + "\r\n";
    icalcomponent* comp = icalcomponent_new_from_string(text.c_str());
    EXPECT_NE(comp, nullptr) << text;
    return ComponentPtr(comp);
}

/// The top-level components of a file, as libical parses it (null when unreadable or not iCalendar).
inline ComponentPtr ParseFile(const wxString& path)
{
    const std::string text = ::Test::ReadFile(path);
    return ComponentPtr(text.empty() ? nullptr : icalparser_parse_string(text.c_str()));
}

/// The VCALENDARs of a parsed file in order (the file may hold one or several).
inline std::vector<icalcomponent*> Calendars(icalcomponent* root)
{
    std::vector<icalcomponent*> calendars;
    if (!root) return calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) return {root};
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    return calendars;
}

/// The components of the kind directly inside the calendar, in order.
inline std::vector<icalcomponent*> Children(icalcomponent* calendar, icalcomponent_kind kind = ICAL_ANY_COMPONENT)
{
    std::vector<icalcomponent*> children;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, kind); c;
         c = icalcomponent_get_next_component(calendar, kind))
        children.push_back(c);
    return children;
}

/// A property's value as text ("" when the component lacks it); X properties by their name.
inline std::string Value(icalcomponent* comp, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_ANY_PROPERTY))
        if (std::string(icalproperty_get_property_name(p)) == name)
        {
            const char* value = icalproperty_get_value_as_string(p);
            return value ? value : "";
        }
    return "";
}

/// Every property name of the component, in order.
inline std::vector<std::string> PropertyNames(icalcomponent* comp)
{
    std::vector<std::string> names;
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_ANY_PROPERTY))
        names.push_back(icalproperty_get_property_name(p));
    return names;
}

/// Summary texts of the components (UID "/" SUMMARY, with "+R" for an overridden occurrence).
inline std::vector<std::string> Describe(const std::vector<icalcomponent*>& comps)
{
    std::vector<std::string> out;
    for (icalcomponent* c : comps)
    {
        std::string text = std::string(icalcomponent_kind_to_string(icalcomponent_isa(c))) + ":" + Value(c, "UID") +
                           "/" + Value(c, "SUMMARY");
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) text += "+R";
        out.push_back(text);
    }
    return out;
}

/// A list of components as the host passes it to handlers.
inline wxArrayPtrVoid List(std::initializer_list<icalcomponent*> comps)
{
    wxArrayPtrVoid list;
    for (icalcomponent* comp : comps) list.Add(comp);
    return list;
}

/// Sets the handler's Filename and Monitor settings through its descriptors, as the options dialog does.
inline void Configure(CCalendarHandler& handler, const wxString& file, bool monitor = false)
{
    CPluginSetting** settings = handler.GetSettings();
    ASSERT_NE(settings, nullptr);
    settings[0]->textValue = file;
    settings[1]->boolValue = monitor;
    handler.ApplySettings(settings);
}

/// A calendar named name in the store, made by the one plug-in the application loaded (the iCalendar
/// plug-in) and configured to keep its items in file; null, with a failure, when the application has not
/// loaded just that plug-in.
inline CCalendarHandler* AddCalendar(CComponentStore& store, const wxString& name, const wxString& file)
{
    const auto& plugins = wxGetApp().GetPluginManager()->GetPlugins();
    EXPECT_EQ(plugins.size(), 1u);
    if (plugins.size() != 1) return nullptr;
    CCalendarHandler* calendar = store.CreateCalendar(name, plugins[0]->name);
    if (calendar) Configure(*calendar, file);
    return calendar;
}

using ::Test::Text;

/// A test of handlers made by the iCalendar plug-in: its own settings file and configuration folder,
/// the application's settings, control window and store, the command events that reach the control
/// window (stopped there), the message boxes (answered with OK) and the log.
class HandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(IcsPlugin().IsLoaded()) << Text(IcsPlugin().Path()); }

    /// A handler of the plug-in for the calendar id with the file (and Monitor) configured.
    std::unique_ptr<CCalendarHandler> Handler(const wchar_t* id, const wxString& file, bool monitor = false)
    {
        auto handler = IcsPlugin().Create(&m_Settings.Config(), id);
        EXPECT_NE(handler, nullptr);
        if (handler) Configure(*handler, file, monitor);
        return handler;
    }

    ::Test::TempDir m_Dir;
    ScopedSettings m_Settings{m_Dir / wxS("settings.ini")};
    ::Test::ScopedConfigFolder m_ConfigFolder{m_Dir.Path()};
    ::Test::ScopedAppObjects m_App;
    ::Test::CommandRecorder m_Commands{m_App.ControlWindow()};
    ::Test::MessageRecorder m_Messages;
    LogCapture m_Log;
    const wxString m_File = m_Dir / wxS("calendar.ics");
};
} // namespace PluginTest
