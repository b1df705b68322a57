// Composition root: the control window's script downloads: starting a download thread for a script and
// handing what it fetched to the script's function (or to the skin, as an element's picture).
#include "app/ControlWindow.h"
#include "app/DownloadThread.h"
#include "app/Sorvandine.h"
#include "core/Commands.h"
#include "core/Log.h"
#include "data/LuaCall.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <lauxlib.h>
#include <lua.h>

void CControlWindow::StartDownload(const wxString& url, int functionRef, const wxString& element, const wxString& skin,
                                   const wxString& data)
{
    auto thread = std::make_unique<CDownloadThread>(url, functionRef, element, skin, data, ID_CMD_SCRIPT_DOWNLOAD);
    thread->SetReceiver(this);
    const wxThreadError error = thread->Run();
    if (error != wxTHREAD_NO_ERROR)
    {
        LogError(wxS("Unable to start the download thread (%i)"), static_cast<int>(error));
        if (lua_State* L = wxGetApp().GetLuaState()) luaL_unref(L, LUA_REGISTRYINDEX, functionRef);
        return;
    }
    Downloads.push_back(std::move(thread));
}

void CControlWindow::OnScriptDownload(wxCommandEvent& event)
{
    auto found = std::find_if(Downloads.begin(), Downloads.end(),
                              [&](const auto& thread) { return thread.get() == event.GetClientData(); });
    if (found == Downloads.end()) return;
    const std::unique_ptr<CDownloadThread> thread = std::move(*found);
    Downloads.erase(found);

    CSorvandine& app = wxGetApp();
    lua_State* L = app.GetLuaState();
    // A refresh since the start replaced the state: the reference means nothing in the new one.
    if (L && thread->GetStateSerial() == app.GetLuaStateSerial())
    {
        // An element download becomes the skin's image first; the function then gets nil for the text.
        const bool element = !thread->GetElement().empty();
        if (element)
        {
            CWindowSet* set = app.GetWindowSet();
            CSkin* skin = set ? set->FindSkin(thread->GetSkin()) : nullptr;
            if (skin)
                skin->CreateImage(thread->GetBuffer(), thread->GetURL(), thread->GetElement());
            else
                LogWarning(wxS("No such skin: %s"), thread->GetSkin());
        }
        const wxScopedCharBuffer data = thread->GetData().utf8_str();
        auto arguments = [&](lua_State* state)
        {
            lua_pushinteger(state, event.GetInt());
            if (element)
                lua_pushnil(state);
            else
            {
                // The bytes end at their length or at the first zero byte.
                const wxMemoryBuffer& buffer = thread->GetBuffer();
                const char* bytes = static_cast<const char*>(buffer.GetData());
                lua_pushlstring(state, bytes, bytes ? strnlen(bytes, buffer.GetDataLen()) : 0);
            }
            lua_pushlstring(state, data.data(), data.length());
            return 3;
        };
        Lua_CallReference(L, thread->GetFunctionRef(), wxS("Script download callback failed: "), arguments);
        luaL_unref(L, LUA_REGISTRYINDEX, thread->GetFunctionRef());
    }
    else
        LogDebug(wxS("The script of the download %s is gone."), thread->GetURL());
    thread->End();
}
