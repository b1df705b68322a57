// Calendar data: the script API, the Sorvandine_* functions that Lua scripts call.
#pragma once

struct lua_State;

/// Registers the script API's functions as globals of the state.
void Lua_RegisterFunctions(lua_State* L);
