// Calendar data: script calls: one protected call that fetches the function, pushes the arguments,
// calls and reads the results, inside the call scope, with the failure logged.
#include "data/LuaCall.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/LuaState.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
/// Where the function of a call comes from.
enum class Source
{
    GLOBAL,
    REFERENCE,
    TOP, ///< already on the stack, below the call record
};

/// Everything the protected part needs, handed over as light userdata.
struct CallRecord
{
    Source source;
    const char* global;
    int reference;
    const LuaPushArguments& arguments;
    int results;
    const LuaReadResults& readResults;
};

/// The protected part: the record is the last argument; for Source::TOP the function is the first.
/// Looking up a global may run a script's metamethods, so the lookup happens here too.
int RunCall(lua_State* L)
{
    const auto* call = static_cast<const CallRecord*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    switch (call->source)
    {
    case Source::GLOBAL: lua_getfield(L, LUA_GLOBALSINDEX, call->global); break;
    case Source::REFERENCE: lua_rawgeti(L, LUA_REGISTRYINDEX, call->reference); break;
    case Source::TOP: break;
    }
    const int count = call->arguments ? call->arguments(L) : 0;
    lua_call(L, count, call->results);
    if (call->readResults) call->readResults(L);
    return 0;
}

/// The error object of a failed call as text; Lua accepts any value as one.
wxString ErrorText(lua_State* L)
{
    if (const char* message = lua_tostring(L, -1)) return CUtil::FromUTF8(message);
    return wxString::Format(wxS("(error object is a %s value)"), luaL_typename(L, -1));
}

bool Call(lua_State* L, const CallRecord& call, const wxString& failure, CLuaFailureLimit* limit = nullptr)
{
    CLuaCallScope scope;
    const bool onStack = call.source == Source::TOP;
    const int base = lua_gettop(L) - (onStack ? 1 : 0);
    lua_pushcfunction(L, RunCall);
    if (onStack) lua_insert(L, -2);
    lua_pushlightuserdata(L, const_cast<CallRecord*>(&call));
    if (lua_pcall(L, onStack ? 2 : 1, 0, 0) == 0) return true;
    if (limit && Lua_CurrentCallOverran()) limit->CountOverrun();
    if (!limit)
        LogError(wxS("%s%s"), failure, ErrorText(L));
    else if (limit->Admit())
    {
        const int unlogged = limit->TakeUnlogged();
        LogError(wxS("%s%s%s"), failure, ErrorText(L),
                 unlogged ? wxString::Format(wxS(" (%d failures since the last line not logged)"), unlogged)
                          : wxString());
    }
    lua_settop(L, base);
    return false;
}

/// The shortest time between two failure lines of one repeating call.
const wxTimeSpan FAILURE_LINE_INTERVAL = wxTimeSpan::Second();
} // namespace

bool CLuaFailureLimit::Admit()
{
    const wxDateTime now = CUtil::Now();
    // A clock set back counts as time gone by.
    if (m_LastLine.IsValid() && now >= m_LastLine && now - m_LastLine < FAILURE_LINE_INTERVAL)
    {
        ++m_Unlogged;
        return false;
    }
    m_LastLine = now;
    return true;
}

int CLuaFailureLimit::TakeUnlogged()
{
    const int unlogged = m_Unlogged;
    m_Unlogged = 0;
    return unlogged;
}

bool Lua_CallGlobal(lua_State* L, const wxString& name, const LuaPushArguments& arguments, int results,
                    const LuaReadResults& readResults)
{
    if (!L) return false;
    const wxScopedCharBuffer global = name.utf8_str();
    const CallRecord call{Source::GLOBAL, global.data(), LUA_NOREF, arguments, results, readResults};
    return Call(L, call, wxS("Running function \"") + name + wxS("\" failed: "));
}

bool Lua_CallReference(lua_State* L, int reference, const wxString& failure, const LuaPushArguments& arguments,
                       int results, const LuaReadResults& readResults, CLuaFailureLimit* limit)
{
    if (!L) return false;
    const CallRecord call{Source::REFERENCE, nullptr, reference, arguments, results, readResults};
    return Call(L, call, failure, limit);
}

bool Lua_CallTop(lua_State* L, const wxString& failure, const LuaPushArguments& arguments, int results,
                 const LuaReadResults& readResults)
{
    if (!L) return false;
    const CallRecord call{Source::TOP, nullptr, LUA_NOREF, arguments, results, readResults};
    return Call(L, call, failure);
}
