// Tests of the script-call helper: calls by global name, by registry reference and of the function on
// top of the stack, with arguments and results, inside the call scope; failures logged with the
// caller's text, false returned and the stack left as it was.
#include "core/CoreTestSupport.h"
#include "app/LuaApi.h"
#include "data/LuaCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Lua's own headers declare plain C functions without regard to C++. Without this block the linker
// would look for mangled names.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
/// InScope(): whether the program's call scope is entered.
int InScope(lua_State* L)
{
    lua_pushboolean(L, CLuaCallScope::IsActive());
    return 1;
}

/// A script state holding a few functions to call, and the log captured at error level.
class LuaCall : public ::testing::Test
{
public:
    LuaCall()
    {
        L = Lua_CreateState();
        lua_register(L, "InScope", InScope);
        // Join returns the number of its arguments as well, so that an empty one at the end is not
        // missed. Fail raises with level 0, which keeps Lua from putting "script:2:" in front of
        // the text; the expected log lines rely on that.
        const std::string script = "function Join(...) return table.concat({...}, '|'), select('#', ...) end\n"
                                   "function Fail(text) error(text, 0) end\n"
                                   "function FailWithTable() error({}) end\n"
                                   "function Scoped() return InScope() end\n"
                                   "function Noop() end\n";
        // The "=" makes Lua use the rest of the name as it stands. lua_pcall runs only when
        // loading succeeded, and in either failure the message is on top of the stack.
        if (luaL_loadbuffer(L, script.data(), script.size(), "=script") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            ADD_FAILURE() << lua_tostring(L, -1);
        lua_getglobal(L, "Join");
        // luaL_ref pops the function and returns the number it is kept under in the registry. The
        // calls by reference take this number, and the function stays alive until lua_close().
        m_JoinRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_getglobal(L, "Fail");
        m_FailRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~LuaCall() override { lua_close(L); }

    /// Pushes the texts as string arguments.
    static LuaPushArguments Texts(std::vector<std::string> texts)
    {
        // The texts are captured by value, since the vector passed in is gone by the time the call
        // pushes them. The count returned tells the helper how many arguments lie on the stack.
        return [texts](lua_State* state)
        {
            for (const std::string& text : texts) lua_pushlstring(state, text.data(), text.size());
            return static_cast<int>(texts.size());
        };
    }
    /// Reads count results into out as "text,text" (tostring of each).
    static LuaReadResults Into(std::string& out, int count)
    {
        // out is captured by reference and has to outlive the call, while count is copied.
        return [&out, count](lua_State* state)
        {
            // Negative indexes count from the top, so the results are found whatever lies below
            // them. With two results i runs from -2 to -1.
            for (int i = -count; i < 0; ++i)
            {
                lua_getglobal(state, "tostring");
                // Pushing tostring has moved each result down by one, hence i - 1: the first of
                // two results, at -2 before, is now at -3.
                lua_pushvalue(state, i - 1);
                lua_call(state, 1, 1);
                out += (out.empty() ? "" : ",") + std::string(lua_tostring(state, -1));
                // Popping the text restores the top, without which the next i would point at the
                // wrong value.
                lua_pop(state, 1);
            }
        };
    }
    /// Pushes the chunk (source text) for Lua_CallTop.
    void PushChunk(const std::string& code)
    {
        ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=chunk"), 0) << lua_tostring(L, -1);
    }

    CoreTest::LogCapture log{LOG_ERROR};
    lua_State* L = nullptr;
    int m_JoinRef = LUA_NOREF;
    int m_FailRef = LUA_NOREF;
};

// One call and what has to come of it. The fixture is passed in because the table is built once,
// while each call needs its state and references.
struct CallCase
{
    const char* name;
    /// Makes the call (the fixture, the text of the results read); its result is the helper's.
    std::function<bool(LuaCall&, std::string& results)> call;
    bool succeeds;
    const char* results; ///< what the results reader saw
    const char* logged;  ///< the one error line, or empty when nothing is logged
};
} // namespace

TEST_F(LuaCall, CallsReportTheirOutcomeAndLeaveTheStackAsItWas)
{
    const CallCase cases[] = {
        {"global with arguments and results",
         [](LuaCall& f, std::string& out) {
             // The empty third argument shows as the bar at the end of "a|\xc3\xbc|", and Join's
             // second result, 3, confirms that it was passed.
             return Lua_CallGlobal(f.L, wxS("Join"), Texts({"a", "\xc3\xbc", ""}), 2, Into(out, 2));
         },
         true, "a|\xc3\xbc|,3", ""},
        {"global without arguments", [](LuaCall& f, std::string& out) { return Lua_CallGlobal(f.L, wxS("Noop")); },
         true, "", ""},
        {"the call runs in the call scope",
         [](LuaCall& f, std::string& out) { return Lua_CallGlobal(f.L, wxS("Scoped"), nullptr, 1, Into(out, 1)); },
         true, "true", ""},
        {"missing results are nil",
         [](LuaCall& f, std::string& out) { return Lua_CallGlobal(f.L, wxS("Noop"), nullptr, 2, Into(out, 2)); }, true,
         "nil,nil", ""},
        {"global that raises",
         [](LuaCall& f, std::string& out)
         { return Lua_CallGlobal(f.L, wxS("Fail"), Texts({"bad things"}), 1, Into(out, 1)); },
         false, "", "ERROR: Running function \"Fail\" failed: bad things"},
        {"missing global", [](LuaCall& f, std::string&) { return Lua_CallGlobal(f.L, wxS("Missing")); }, false, "",
         "ERROR: Running function \"Missing\" failed: attempt to call a nil value"},
        {"error object that is no string",
         [](LuaCall& f, std::string&) { return Lua_CallGlobal(f.L, wxS("FailWithTable")); }, false, "",
         "ERROR: Running function \"FailWithTable\" failed: (error object is a table value)"},
        {"reference with arguments and results",
         [](LuaCall& f, std::string& out) {
             // Join returns two values but one is asked for, so the count of arguments is dropped
             // and only "x|y" is read.
             return Lua_CallReference(f.L, f.m_JoinRef, wxS("Join failed: "), Texts({"x", "y"}), 1, Into(out, 1));
         },
         true, "x|y", ""},
        {"reference that raises",
         [](LuaCall& f, std::string&)
         { return Lua_CallReference(f.L, f.m_FailRef, wxS("Script timer callback failed: "), Texts({"tick failed"})); },
         false, "", "ERROR: Script timer callback failed: tick failed"},
        {"released reference",
         [](LuaCall& f, std::string&)
         { return Lua_CallReference(f.L, LUA_NOREF, wxS("Script event callback failed: ")); },
         false, "", "ERROR: Script event callback failed: attempt to call a nil value"},
        {"arguments that raise",
         [](LuaCall& f, std::string&)
         {
             // The callback raises with one value already pushed. The error has to be caught like
             // one of the function itself, and the value left behind must be cleared, which the
             // check of the stack in the loop below shows.
             return Lua_CallReference(f.L, f.m_JoinRef, wxS("Join failed: "),
                                      [](lua_State* state)
                                      {
                                          lua_pushstring(state, "pushed");
                                          return luaL_error(state, "no arguments");
                                      });
         },
         false, "", "ERROR: Join failed: no arguments"},
        {"results reader that raises",
         [](LuaCall& f, std::string&)
         {
             // Join itself has succeeded by now. An error while its results are read still makes
             // the whole call fail, and it is logged with the same text in front.
             return Lua_CallGlobal(f.L, wxS("Join"), Texts({"a"}), 2,
                                   [](lua_State* state) { luaL_error(state, "unexpected result"); });
         },
         false, "", "ERROR: Running function \"Join\" failed: unexpected result"},
        {"chunk on top",
         [](LuaCall& f, std::string& out)
         {
             // The chunk has to be on top before the call, as Lua expects the function below its
             // arguments. These reach the chunk as "...", and being strings they are joined to
             // "42", not added.
             f.PushChunk("local a, b = ... return a .. b");
             return Lua_CallTop(f.L, wxS("Unable to parse script \"x\": "), Texts({"4", "2"}), 1, Into(out, 1));
         },
         true, "42", ""},
        {"chunk on top that raises",
         [](LuaCall& f, std::string&)
         {
             // error() with its default level adds the place, which is why "chunk:1: " is part of
             // the expected line.
             f.PushChunk("error('stopped')");
             return Lua_CallTop(f.L, wxS("Unable to parse script \"x\": "));
         },
         false, "", "ERROR: Unable to parse script \"x\": chunk:1: stopped"},
    };
    for (const CallCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Something of the caller's below: it must survive every call.
        lua_pushliteral(L, "caller's value");
        // Measured with the caller's value in place, so a helper that pops too much is caught as
        // well as one that leaves something behind.
        const int top = lua_gettop(L);
        // The log goes on growing over all cases; only the lines from here on belong to this one.
        const size_t linesBefore = log.Lines().size();
        std::string results;

        EXPECT_EQ(c.call(*this, results), c.succeeds);

        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_STREQ(lua_tostring(L, -1), "caller's value");
        lua_pop(L, 1);
        EXPECT_EQ(results, c.results);
        const std::vector<std::string> lines = log.Lines();
        const std::vector<std::string> logged(lines.begin() + static_cast<long>(linesBefore), lines.end());
        // An empty text stands for no line at all. Comparing whole lists also catches a second
        // line logged for the same failure.
        EXPECT_EQ(logged, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        EXPECT_FALSE(CLuaCallScope::IsActive()) << "the scope ends with the call";
    }
    // The state goes on working after every failure.
    std::string results;
    // Run on the same state that has just been through all the failures above.
    EXPECT_TRUE(Lua_CallGlobal(L, wxS("Join"), Texts({"still"}), 1, Into(results, 1)));
    EXPECT_EQ(results, "still");
}

TEST_F(LuaCall, ANullStateCallsNothingAndLogsNothing)
{
    // The name and the reference are good ones, so the null state is the only reason for these
    // calls to fail.
    EXPECT_FALSE(Lua_CallGlobal(nullptr, wxS("Join")));
    EXPECT_FALSE(Lua_CallReference(nullptr, m_JoinRef, wxS("failed: ")));
    EXPECT_FALSE(Lua_CallTop(nullptr, wxS("failed: ")));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LuaCall, ARefreshAskedForDuringACallRunsOnceWhenTheOutermostCallEnds)
{
    int refreshes = 0;
    int seenInside = -1;
    lua_pushlightuserdata(L, &refreshes);
    // A lambda that captures something cannot become a lua_CFunction, so the address of the
    // counter travels as an upvalue of the closure. It points to a local variable, therefore the
    // function may be called only within this test.
    lua_pushcclosure(
        L,
        [](lua_State* state)
        {
            auto* count = static_cast<int*>(lua_touserdata(state, lua_upvalueindex(1)));
            // Two requests in one call: a count of 2 at the end would mean that they were not
            // merged.
            CLuaCallScope::DeferRefresh([count] { ++*count; });
            CLuaCallScope::DeferRefresh([count] { ++*count; });
            return 0;
        },
        1);
    lua_setglobal(L, "AskForRefresh");

    // The outer call runs an inner one, as a nested event loop would.
    EXPECT_TRUE(Lua_CallGlobal(L, wxS("Noop"),
                               [&](lua_State*)
                               {
                                   // The arguments callback already runs inside the outer call's
                                   // scope, which makes this call a nested one. The count is read
                                   // right after it ends, while the outer call is still open.
                                   EXPECT_TRUE(Lua_CallGlobal(L, wxS("AskForRefresh")));
                                   seenInside = refreshes;
                                   return 0;
                               }));
    EXPECT_EQ(seenInside, 0) << "the inner call's end is not the outermost";
    EXPECT_EQ(refreshes, 1);
}
