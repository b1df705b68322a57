// Calendar data: the script API.
#include "data/LuaApi.h"

void Lua_RegisterFunctions(lua_State*) {}
