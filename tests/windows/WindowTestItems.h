// Window tests: a small item that fills its rectangle with one colour, answers mouse events as told
// and records them, a helper to build items from key/value pairs, and one that reads the items of a
// skin window.
#pragma once

#include "windows/TestHost.h"
#include "windows/build/SkinXMLBuilder.h"
#include "windows/lists/ItemList.h"
#include "windows/shell/Item.h"
#include "windows/shell/WindowContainer.h"
#include "app/Sorvandine.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Util.h"
#include "core/LogLevel.h"
#include "skin/SkinXML.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/fileconf.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WindowTest
{
class BoxItem : public CItem
{
public:
    BoxItem(CWindowContainer* window, const wxString& id, const wxColour& colour = *wxRED)
        : CItem(nullptr, window), m_Colour(colour)
    {
        Id = id;
    }
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<BoxItem>(*this); }

    /// Fills the rectangle (clipped to the picture) with the colour, opaque.
    wxRect Draw(wxImage& target, bool) override
    {
        ++draws;
        // Intersect changes the rectangle it is called on: the box keeps its own.
        const wxRect area = wxRect(Rect).Intersect(wxRect(target.GetSize()));
        for (int y = area.y; y < area.GetBottom() + 1; ++y)
            for (int x = area.x; x < area.GetRight() + 1; ++x)
            {
                target.SetRGB(x, y, m_Colour.Red(), m_Colour.Green(), m_Colour.Blue());
                target.SetAlpha(x, y, m_Colour.Alpha());
            }
        return area;
    }

    EventResult OnLeftDown(wxMouseEvent& event) override { return Record("LeftDown", event); }
    EventResult OnLeftUp(wxMouseEvent& event) override { return Record("LeftUp", event); }
    EventResult OnRightUp(wxMouseEvent& event) override { return Record("RightUp", event); }
    EventResult OnMouseMove(wxMouseEvent& event) override { return Record("Move", event); }
    EventResult OnMouseWheel(wxMouseEvent& event) override { return Record("Wheel", event); }
    int GetContentState() override { return contentState; }

    /// Sets the properties in order.
    BoxItem* With(const std::vector<std::pair<const wxChar*, const wxChar*>>& properties)
    {
        for (const auto& [key, value] : properties) Set(key, value);
        return this;
    }

    /// What a press inside the rectangle answers (outside: EVENT_RESULT_NONE).
    EventResult answer = EVENT_RESULT_NONE;
    int contentState = CONTENT_STATE_NONE;
    int draws = 0;
    /// "LeftDown@x,y" ... in order, in layout coordinates.
    std::vector<std::string> events;

private:
    EventResult Record(const char* name, wxMouseEvent& event)
    {
        events.push_back(std::string(name) + "@" + std::to_string(event.GetX()) + "," + std::to_string(event.GetY()));
        return Rect.Contains(event.GetPosition()) ? answer : EVENT_RESULT_NONE;
    }
    wxColour m_Colour;
};

/// Reads the items of the skin's window "Main" into window as the skin reader does; returns the lines
/// logged meanwhile at the levels (a failure and a note of its own when the skin has no such window).
inline std::vector<std::string> ReadMainItems(CSkinXMLBuilder& skin, CWindowContainer& window,
                                              int levels = LOG_ERROR | LOG_WARNING)
{
    wxXmlNode* node = skin.GetWindowNode(wxS("Main"));
    EXPECT_NE(node, nullptr);
    if (!node) return {"no window \"Main\""};
    ::Test::LogCapture log(levels);
    const CSkinXML::CurrentWindow scope(skin, wxS("Main"));
    skin.ReadItems(&window, nullptr, node->GetChildren(), nullptr);
    return log.Messages();
}

/// A settings file of the given text read into the application's settings for the scope, and a context of
/// the test's own over the application with these settings (no requests, no command target).
class ScopedSettings
{
public:
    explicit ScopedSettings(const std::string& text = "")
    {
        ::Test::WriteFile(Path(), text);
        m_Previous = wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, Path(), wxEmptyString,
                                                        wxCONFIG_USE_LOCAL_FILE, wxConvAuto()));
        Reload();
    }
    ~ScopedSettings()
    {
        wxGetApp().SetConfig(nullptr);
        delete wxConfigBase::Set(m_Previous);
    }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    /// A new settings object read from the file (as the next start reads it).
    void Reload()
    {
        auto* config = new CConfig;
        config->ReadSettings();
        wxGetApp().SetConfig(config);
        context.SetSettings(config);
    }
    CConfig& Config() const { return *wxGetApp().GetConfig(); }
    wxString Path() const { return m_Dir / wxS("sorvandine2.ini"); }

    /// What the test's windows work with (their skins' context, or the one given to them).
    AppContext context;

private:
    ::Test::TempDir m_Dir;
    wxConfigBase* m_Previous;
};
/// Stands in as the command target of a context for the scope and records the run-action commands posted to
/// it (and the menu commands).
class ActionRecorder
{
public:
    struct Posted
    {
        wxString name;
        std::string text; ///< the action as text: "Name('arg')"
        std::vector<wxString> values;
    };

    explicit ActionRecorder(CSkinContext& context)
        : m_Context(context), m_Target(new wxFrame(nullptr, wxID_ANY, wxS("target")))
    {
        m_Previous = context.CommandTarget();
        context.SetCommandTarget(m_Target);
        m_Target->Bind(wxEVT_CONTROL_COMMAND,
                       [this](wxCommandEvent& event)
                       {
                           if (event.GetId() != ID_CMD_RUN_ACTION) return;
                           std::unique_ptr<CAction> action(static_cast<CAction*>(event.GetClientData()));
                           m_Posted.push_back({action->Name, CUtil::ActionToString(action.get()).ToStdString(),
                                               std::vector<wxString>(action->Values.begin(), action->Values.end())});
                       });
        m_Target->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    ~ActionRecorder()
    {
        wxTheApp->ProcessPendingEvents();
        m_Context.SetCommandTarget(m_Previous);
        m_Target->Destroy();
    }
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    /// Every action posted so far (after the pending events ran).
    const std::vector<Posted>& All()
    {
        wxTheApp->ProcessPendingEvents();
        return m_Posted;
    }
    /// The actions posted so far, as text.
    std::vector<std::string> Actions()
    {
        std::vector<std::string> texts;
        for (const Posted& posted : All()) texts.push_back(posted.text);
        return texts;
    }
    /// The values of the actions posted so far, each joined by ";".
    std::vector<std::string> Values()
    {
        std::vector<std::string> texts;
        for (const Posted& posted : All()) texts.push_back(Join(posted.values));
        return texts;
    }
    /// The actions of that name posted so far.
    std::vector<Posted> Of(const wxString& name)
    {
        std::vector<Posted> found;
        for (const Posted& posted : All())
            if (posted.name == name) found.push_back(posted);
        return found;
    }
    /// The actions posted since the last call, as "Name('arg')=values", and forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        for (const Posted& posted : All()) taken.push_back(posted.text + "=" + Join(posted.values));
        m_Posted.clear();
        return taken;
    }
    void Clear()
    {
        wxTheApp->ProcessPendingEvents();
        m_Posted.clear();
    }

    /// Menu commands that reached the target.
    std::vector<int> commands;

private:
    static std::string Join(const std::vector<wxString>& values)
    {
        wxArrayString array;
        for (const wxString& value : values) array.Add(value);
        return CUtil::ArrayToString(array).ToStdString();
    }

    std::vector<Posted> m_Posted;
    CSkinContext& m_Context;
    wxFrame* m_Target;
    wxWindow* m_Previous;
};
} // namespace WindowTest
