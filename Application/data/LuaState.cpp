// Calendar data: the script state: its creation with text-only chunk loaders, the dump of its
// globals, the marker of running script calls and the watchdog that ends a call running too long.
//
// Lua 5.1 does not verify precompiled chunks, and a crafted one can corrupt the process. Scripts come
// with skins that users exchange, so no path into the state may load one: the base library's load,
// loadstring, loadfile and dofile and the Lua-file searcher of require are replaced by versions that
// accept source text only.
#include "data/LuaState.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/Process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
/// Index of the Lua-file searcher in package.loaders (after the preload searcher).
constexpr int LUA_FILE_SEARCHER = 2;

/// Hands the pieces of another reader on, refusing the chunk when its first byte marks it as
/// precompiled. Raising inside a reader is how Lua's own readers fail: lua_load catches it.
struct TextOnlyReader
{
    lua_Reader inner;
    void* innerData;
    bool first;

    static const char* Read(lua_State* L, void* data, size_t* size)
    {
        auto* self = static_cast<TextOnlyReader*>(data);
        const char* piece = self->inner(L, self->innerData, size);
        if (self->first && piece && *size > 0)
        {
            self->first = false;
            if (piece[0] == LUA_SIGNATURE[0]) luaL_error(L, "precompiled chunks are not accepted (source text only)");
        }
        return piece;
    }
};

int LoadThrough(lua_State* L, lua_Reader reader, void* data, const char* chunkName)
{
    TextOnlyReader guard{reader, data, true};
    return lua_load(L, &TextOnlyReader::Read, &guard, chunkName);
}

/// One block of text in memory.
struct BufferReader
{
    const char* text;
    size_t size;

    static const char* Read(lua_State*, void* data, size_t* size)
    {
        auto* self = static_cast<BufferReader*>(data);
        if (self->size == 0) return nullptr;
        *size = self->size;
        self->size = 0;
        return self->text;
    }
};

struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

/// A file from its current position, with an optional "\n" first (keeps line numbers right when the
/// first line was skipped).
struct FileReader
{
    FILE* file;
    bool extraLine;
    char buffer[LUAL_BUFFERSIZE];

    static const char* Read(lua_State*, void* data, size_t* size)
    {
        auto* self = static_cast<FileReader*>(data);
        if (self->extraLine)
        {
            self->extraLine = false;
            *size = 1;
            return "\n";
        }
        if (feof(self->file)) return nullptr;
        *size = fread(self->buffer, 1, sizeof self->buffer, self->file);
        return *size > 0 ? self->buffer : nullptr;
    }
};

/// Loads a file as text; path null reads standard input. On failure pushes the message.
int LoadFileText(lua_State* L, const char* path, const char* chunkName)
{
    FilePtr owned;
    FILE* file = stdin;
    if (path)
    {
        owned.reset(fopen(path, "r"));
        if (!owned)
        {
            lua_pushfstring(L, "cannot open %s: %s", path, strerror(errno));
            return LUA_ERRFILE;
        }
        file = owned.get();
    }
    FileReader reader{file, false, {}};
    int c = getc(file);
    if (c == '#')
    {
        // A "#!" line of an executable script.
        reader.extraLine = true;
        while ((c = getc(file)) != EOF && c != '\n')
        {
        }
        if (c == '\n') c = getc(file);
    }
    if (c == LUA_SIGNATURE[0])
    {
        lua_pushfstring(L, "%s: precompiled chunks are not accepted (source text only)", chunkName + 1);
        return LUA_ERRSYNTAX;
    }
    if (c != EOF) ungetc(c, file);
    const int status = LoadThrough(L, &FileReader::Read, &reader, chunkName);
    if (ferror(file))
    {
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot read %s", chunkName + 1);
        return LUA_ERRFILE;
    }
    return status;
}

/// The chunk name Lua's own loaders give a file ("@path", or "=stdin").
std::string FileChunkName(const char* path) { return path ? std::string("@") + path : std::string("=stdin"); }

/// nil and the message after a failed load, as the base library's loaders answer.
int LoadResult(lua_State* L, int status)
{
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int SafeLoadString(lua_State* L)
{
    size_t size;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    return LoadResult(L, Lua_LoadText(L, text, size, chunkName));
}

/// Reader of load(): calls the function in argument 1 for each piece; the piece is kept in slot 3
/// so that it stays alive while the parser reads it.
const char* FunctionReader(lua_State* L, void*, size_t* size)
{
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1))
    {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    lua_replace(L, 3);
    return lua_tolstring(L, 3, size);
}

int SafeLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 3);
    return LoadResult(L, LoadThrough(L, &FunctionReader, nullptr, chunkName));
}

int SafeLoadFile(lua_State* L)
{
    const char* path = luaL_optstring(L, 1, nullptr);
    const std::string chunkName = FileChunkName(path);
    return LoadResult(L, LoadFileText(L, path, chunkName.c_str()));
}

int SafeDoFile(lua_State* L)
{
    const char* path = luaL_optstring(L, 1, nullptr);
    const int base = lua_gettop(L);
    int status;
    {
        const std::string chunkName = FileChunkName(path);
        status = LoadFileText(L, path, chunkName.c_str());
    }
    if (status != 0) lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

/// The path template list package.path names the module by: the first readable file, or null with
/// the tried names pushed as the message.
const char* FindModuleFile(lua_State* L, const char* name)
{
    name = luaL_gsub(L, name, ".", LUA_DIRSEP);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (!path) luaL_error(L, LUA_QL("package.path") " must be a string");
    lua_pushliteral(L, "");
    while (*path)
    {
        while (*path == *LUA_PATHSEP) ++path;
        if (!*path) break;
        const char* end = strchr(path, *LUA_PATHSEP);
        if (!end) end = path + strlen(path);
        lua_pushlstring(L, path, static_cast<size_t>(end - path));
        path = end;
        const char* candidate = luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, name);
        lua_remove(L, -2);
        if (FilePtr probe{fopen(candidate, "r")}) return candidate;
        lua_pushfstring(L, "\n\tno file " LUA_QS, candidate);
        lua_remove(L, -2);
        lua_concat(L, 2);
    }
    return nullptr;
}

/// The Lua-file searcher of require, loading source text only. Upvalue 1 is the package table.
int SafeLuaSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* file = FindModuleFile(L, name);
    if (!file) return 1;
    const std::string chunkName = std::string("@") + file;
    if (LoadFileText(L, file, chunkName.c_str()) != 0)
        luaL_error(L, "error loading module " LUA_QS " from file " LUA_QS ":\n\t%s", lua_tostring(L, 1), file,
                   lua_tostring(L, -1));
    return 1;
}

void ReplaceLoaders(lua_State* L)
{
    lua_pushcfunction(L, SafeLoad);
    lua_setfield(L, LUA_GLOBALSINDEX, "load");
    lua_pushcfunction(L, SafeLoadString);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadstring");
    lua_pushcfunction(L, SafeLoadFile);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadfile");
    lua_pushcfunction(L, SafeDoFile);
    lua_setfield(L, LUA_GLOBALSINDEX, "dofile");

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1))
        {
            lua_pushvalue(L, -2);
            lua_pushcclosure(L, SafeLuaSearcher, 1);
            lua_rawseti(L, -2, LUA_FILE_SEARCHER);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

int DumpGlobals(lua_State* L)
{
    LogVerbose(wxS("--------LUA GLOBALS--------"));
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        // Convert a copy: lua_tostring turns a number in place into a string, and a key changed under
        // lua_next breaks the walk.
        lua_pushvalue(L, -2);
        const char* text = lua_tostring(L, -1);
        LogVerbose(wxS("%s"), text ? CUtil::FromUTF8(text) : wxString::FromAscii(luaL_typename(L, -1)));
        lua_pop(L, 2);
    }
    LogVerbose(wxS("\n------------------------"));
    return 0;
}

using Clock = std::chrono::steady_clock;

/// One call from the program into the script state that is running now.
struct RunningCall
{
    Clock::time_point start; ///< moved on by the waits for the user inside the call
    bool ended = false;      ///< the watchdog has ended it
    bool overran = false;    ///< ... because it ran past the time budget
};

/// The running calls, the innermost last (a script's nested event loop can start further calls).
std::vector<RunningCall> g_calls;
/// How many outermost calls have begun: the number of the one running now.
unsigned long g_outermostCalls = 0;
/// The refresh waiting for the outermost call to end, or empty.
std::function<void()> g_deferredRefresh;

std::chrono::milliseconds g_timeBudget{10000};
LuaClock g_clock = nullptr;

Clock::time_point Now() { return g_clock ? g_clock() : Clock::now(); }

/// Instructions between two looks of the watchdog at the clock and the end request: a loop is ended
/// within a fraction of a millisecond of its budget, and the look costs nothing measurable.
constexpr int WATCH_INSTRUCTIONS = 1000;

/// The budget as a person reads it ("10 s", "250 ms").
wxString BudgetText()
{
    const auto ms = g_timeBudget.count();
    return ms % 1000 == 0 ? wxString::Format(wxS("%lld s"), static_cast<long long>(ms / 1000))
                          : wxString::Format(wxS("%lld ms"), static_cast<long long>(ms));
}

/// The name of the script a function comes from: its file for a loaded file, the chunk name given,
/// else Lua's short form of the source text.
wxString ScriptName(const lua_Debug& ar)
{
    if (ar.source && (ar.source[0] == '@' || ar.source[0] == '=')) return CUtil::FromUTF8(ar.source + 1);
    return CUtil::FromUTF8(ar.short_src);
}

/// The count hook of every state (see Lua_CreateState). Code run outside a program call (a test
/// driving the state directly) is left alone.
void Watchdog(lua_State* L, lua_Debug* ar)
{
    RunningCall* call = g_calls.empty() ? nullptr : &g_calls.back();
    const bool ending = call && Platform::TerminationRequested();
    if (!call || (!call->ended && !ending && Now() - call->start <= g_timeBudget))
    {
        // A call ended before may have left the hook at every instruction.
        if (lua_gethookcount(L) != WATCH_INSTRUCTIONS) lua_sethook(L, Watchdog, LUA_MASKCOUNT, WATCH_INSTRUCTIONS);
        return;
    }
    if (!call->ended)
    {
        call->ended = true;
        call->overran = !ending;
        lua_getinfo(L, "Sl", ar);
        if (ending)
            LogWarning(wxS("The script \"%s\" was ended at line %d: the program is ending."), ScriptName(*ar),
                       ar->currentline);
        else
            LogError(wxS("The script \"%s\" ran for more than %s and was ended at line %d."), ScriptName(*ar),
                     BudgetText(), ar->currentline);
    }
    // Every instruction until the call has unwound: a pcall of the script only catches one of them.
    lua_sethook(L, Watchdog, LUA_MASKCOUNT, 1);
    lua_pushstring(L, ending ? "script ended: the program is ending" : "script ended: it ran too long");
    lua_error(L);
}

/// The error handler xpcall installs: the script's handler (upvalue 1), unless the watchdog ended the
/// running call. An error raised by a hook runs the handler with hooks off, so a handler that loops
/// would never be ended; it is not called at all then, and the error passes on as it is.
int GuardedErrorHandler(lua_State* L)
{
    if (!g_calls.empty() && g_calls.back().ended) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

/// xpcall(f, handler) as the base library's, with the handler guarded (GuardedErrorHandler).
int GuardedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, GuardedErrorHandler, 1);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

int OpenState(lua_State* L)
{
    luaL_openlibs(L);
    ReplaceLoaders(L);
    lua_pushcfunction(L, GuardedXpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");
    return 0;
}
} // namespace

int Lua_LoadText(lua_State* L, const char* text, size_t size, const char* chunkName)
{
    BufferReader reader{text, size};
    return LoadThrough(L, &BufferReader::Read, &reader, chunkName);
}

int Lua_LoadTextFile(lua_State* L, const wxString& path)
{
    const wxScopedCharBuffer fileName = path.fn_str();
    const wxString name = wxS("@") + path;
    const wxScopedCharBuffer chunkName = name.utf8_str();
    return LoadFileText(L, fileName.data(), chunkName.data());
}

lua_State* Lua_CreateState()
{
    lua_State* L = luaL_newstate();
    if (!L)
    {
        LogError(wxS("Unable to create the script state."));
        return nullptr;
    }
    if (lua_cpcall(L, OpenState, nullptr) != 0)
    {
        LogError(wxS("Unable to open the script libraries: %s"), CUtil::FromUTF8(lua_tostring(L, -1)));
        lua_close(L);
        return nullptr;
    }
    lua_sethook(L, Watchdog, LUA_MASKCOUNT, WATCH_INSTRUCTIONS);
    return L;
}

bool Lua_CurrentCallOverran() { return !g_calls.empty() && g_calls.back().overran; }

std::chrono::milliseconds Lua_SetTimeBudget(std::chrono::milliseconds budget)
{
    const std::chrono::milliseconds previous = g_timeBudget;
    g_timeBudget = budget;
    return previous;
}

LuaClock Lua_SetClock(LuaClock clock)
{
    const LuaClock previous = g_clock;
    g_clock = clock;
    return previous;
}

void Lua_DumpGlobals(lua_State* L)
{
    if (!L) return;
    if (lua_cpcall(L, DumpGlobals, nullptr) != 0)
    {
        LogError(wxS("Listing the script globals failed: %s"), CUtil::FromUTF8(lua_tostring(L, -1)));
        lua_pop(L, 1);
    }
}

CLuaCallScope::CLuaCallScope()
{
    if (g_calls.empty()) ++g_outermostCalls;
    g_calls.push_back(RunningCall{Now()});
}

unsigned long CLuaCallScope::CurrentCall() { return g_calls.empty() ? 0 : g_outermostCalls; }

CLuaCallScope::~CLuaCallScope()
{
    g_calls.pop_back();
    if (g_calls.empty() && g_deferredRefresh)
    {
        const std::function<void()> refresh = std::move(g_deferredRefresh);
        g_deferredRefresh = nullptr;
        refresh();
    }
}

bool CLuaCallScope::IsActive() { return !g_calls.empty(); }

void CLuaCallScope::DeferRefresh(std::function<void()> refresh) { g_deferredRefresh = std::move(refresh); }

CLuaWaitScope::CLuaWaitScope() : m_Depth(g_calls.size()), m_Start(Now()) {}

CLuaWaitScope::~CLuaWaitScope()
{
    // Calls started during the wait have ended again; the one that waited gets the time back.
    if (m_Depth > 0 && g_calls.size() == m_Depth) g_calls.back().start += Now() - m_Start;
}
