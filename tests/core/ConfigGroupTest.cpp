// Tests of the settings-group guard: where it enters, and that it returns to where it started, also
// when the group is deleted meanwhile and when a Lua error unwinds through it.
#include "CoreTestSupport.h"
#include "core/ConfigGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
struct GroupCase
{
    const char* start;               ///< the current path before
    std::vector<const char*> groups; ///< entered one inside the other
    const char* inside;              ///< the current path within the innermost
};

/// A Lua function that enters the group its argument names, writes a key there and raises.
int WriteAndRaise(lua_State* L)
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, wxString::FromUTF8(luaL_checkstring(L, 1)));
    config->Write(wxS("Written"), 1);
    return luaL_error(L, "raised in %s", config->GetPath().utf8_str().data());
}
} // namespace

TEST(ConfigGroup, EntersTheGroupAndReturnsToWhereItStarted)
{
    const GroupCase cases[] = {
        {"/", {"Calendars"}, "/Calendars"},
        {"/Templates", {"Event"}, "/Templates/Event"},
        {"/Templates", {"/GlobalSettings"}, "/GlobalSettings"},
        {"/Templates", {""}, "/Templates"},
        {"/", {"Variables", "Skin", "Window"}, "/Variables/Skin/Window"},
        {"/", {"iCalendar Format", ""}, "/iCalendar Format"},
    };
    CoreTest::ScopedConfig file;
    wxConfigBase* config = file.Config();
    for (const GroupCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " + " + c.groups.front());
        config->SetPath(c.start);
        const wxString before = config->GetPath();
        {
            std::vector<std::unique_ptr<CConfigGroup>> entered;
            for (const char* group : c.groups) entered.push_back(std::make_unique<CConfigGroup>(config, group));
            EXPECT_EQ(config->GetPath(), wxString(c.inside));
            // Inner guards end first, as scopes do.
            while (!entered.empty()) entered.pop_back();
        }
        EXPECT_EQ(config->GetPath(), before);
    }
    config->SetPath(wxS("/"));
}

TEST(ConfigGroup, ReturnsWhenTheGroupWasDeletedMeanwhile)
{
    CoreTest::ScopedConfig file("[Calendars]\nCount=1\n[Calendars/Old]\nKey=1\n");
    wxConfigBase* config = file.Config();
    config->SetPath(wxS("/Calendars"));
    {
        CConfigGroup group(config, wxS("Old"));
        config->DeleteGroup(wxS("/Calendars/Old"));
    }
    EXPECT_EQ(config->GetPath(), wxS("/Calendars"));
    EXPECT_EQ(config->Read(wxS("Count"), wxEmptyString), wxS("1"));
    config->SetPath(wxS("/"));
}

TEST(ConfigGroup, ALuaErrorUnwindingThroughTheGuardRestoresThePath)
{
    CoreTest::ScopedConfig file;
    wxConfigBase* config = file.Config();
    config->SetPath(wxS("/Somewhere/Else"));
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, WriteAndRaise);
    lua_pushliteral(L, "/Scripts");
    ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "raised in /Scripts");
    lua_close(L);

    EXPECT_EQ(config->GetPath(), wxS("/Somewhere/Else"));
    EXPECT_EQ(config->Read(wxS("/Scripts/Written"), wxEmptyString), wxS("1"));
    config->SetPath(wxS("/"));
}
