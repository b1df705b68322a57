// Composition root: the host functions exported to plug-ins (declared in data/SorvandineExports.h, which
// the plug-ins include). Everything that may run on a plug-in's thread either takes a lock of its own
// (store, log, machine identifier, folders, proxy settings) or only posts a command event to the GUI
// thread.
#include "data/SorvandineExports.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "core/Log.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/PasswordEncoding.h"
#include "dialogs/DialogMessage.h"
#include "windows/shell/WindowImplWin32.h"

#include <libical/ical.h>
#include <wx/filedlg.h>

#include <memory>

namespace
{
/// Posts a command event of the program's own type with the string (and extra long) to the GUI thread.
void PostCommand(int id, const wxString& text, long extra = 0)
{
    wxCommandEvent event(wxEVT_CONTROL_COMMAND, id);
    event.SetString(text.Clone()); // the copy travels to another thread: share no buffer with the caller
    event.SetExtraLong(extra);
    CCommandTarget::Post(event);
}
} // namespace

extern "C" void Sorvandine_AddComponent(icalcomponent* component, CCalendarHandler* calendar, int mode)
{
    CComponentStore* store = wxTheApp ? wxGetApp().GetComponentStore() : nullptr;
    if (!store)
    {
        // No store (before start-up or after shut-down): the component is ours all the same.
        if (component) icalcomponent_free(component);
        return;
    }
    store->AddComponent(component, {calendar}, mode);
}

extern "C" void Sorvandine_RemoveComponent(icalcomponent* component, CCalendarHandler* calendar)
{
    Sorvandine_AddComponent(component, calendar, MODE_DELETE | MODE_OVERWRITE);
}

extern "C" void Sorvandine_Log(int level, const wchar_t* text)
{
    const wxString line(text ? text : L"");
    switch (level)
    {
    case LOG_ERROR: LogError(wxS("%s"), line); break;
    case LOG_WARNING: LogWarning(wxS("%s"), line); break;
    case LOG_INFO: LogInfo(wxS("%s"), line); break;
    case LOG_VERBOSE: LogVerbose(wxS("%s"), line); break;
    default: LogDebug(wxS("%s"), line); break;
    }
}

extern "C" int Sorvandine_GetLogLevel() { return GetLogMask(); }

extern "C" const wxMemoryBuffer* Sorvandine_GetMachineID() { return &CWindowImplWin32::GetMachineID(); }

extern "C" int Sorvandine_Message(const wxString& text, int style, bool async)
{
    if (async)
    {
        PostCommand(ID_CMD_MESSAGE, text, style);
        return 0;
    }
    CDialogMessage* box = CDialogMessage::Create(nullptr, style, text);
    const int result = box->ShowModal();
    delete box; // its modal loop has ended: nothing of it is pending any more
    return result;
}

extern "C" void Sorvandine_ReloadComponents(const wxString& calendarId)
{
    PostCommand(ID_CMD_RELOAD_COMPONENTS, calendarId);
}

extern "C" wxString* Sorvandine_GetPath(int kind) { return new wxString(wxGetApp().GetPath(kind).Clone()); }

extern "C" void Sorvandine_CreateGUID(wxString& out) { out = CUtil::CreateGUID(); }

extern "C" void Sorvandine_WriteSetting(wxString group, wxString key, wxString value)
{
    PostCommand(ID_CMD_WRITE_SETTING, group + wxS(";") + key + wxS(";") + value);
}

extern "C" void Sorvandine_Encode(wxString& text, bool encipher) { EncodeStoredPassword(text, encipher); }

extern "C" void Sorvandine_Decode(wxString& text, bool enciphered) { DecodeStoredPassword(text, enciphered); }

extern "C" void Sorvandine_GetProxyParameters(ProxyParameters* parameters)
{
    if (!parameters) return;
    // The settings object belongs to the GUI thread: a plug-in thread gets the set it last published.
    ProxySettings proxy = CConfig::GetProxySettings();
    parameters->server = proxy.server;
    parameters->user = proxy.user;
    parameters->password = proxy.password;
    parameters->type = proxy.type;
    parameters->retryDirect = proxy.retryDirect;
}

extern "C" wxString* Sorvandine_ShowFileDialog(wxWindow* parent, long style, const wchar_t* wildcard)
{
    // The caller's style replaces the open style. It is given at creation: the native dialog takes
    // its kind (open or save) from the style then and ignores later changes.
    wxFileDialog dialog(parent, _("Select a file"), wxEmptyString, wxEmptyString, wxS("*.*"), style, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    dialog.SetWildcard(wildcard ? wildcard : L"");
    if (dialog.ShowModal() != wxID_OK) return nullptr;
    return new wxString(dialog.GetPath());
}
