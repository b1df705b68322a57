// Calendar data: the fourteen host functions the executable exports to plug-ins (C linkage, by these
// names, listed in SorvandineExports.list). Plug-ins bind to them when they are loaded; the program
// calls some of them itself. Host and plug-ins share one heap, one toolkit and one libical, so strings,
// buffers and components pass as they are and may be freed on the other side.
//
// Every number that crosses the boundary is defined once, here or in the two core headers this one
// includes, and both sides use these names: the component modes and the message styles here, the
// log levels (core/LogLevel.h, shared with the log) and the folder kinds (core/PathKind.h, shared with
// the program's folders).
#pragma once

#include "core/LogLevel.h"
#include "core/PathKind.h"

#include <wx/buffer.h>
#include <wx/defs.h>
#include <wx/string.h>

typedef struct icalcomponent_impl icalcomponent;
class CCalendarHandler;
class wxWindow;

/// What an addition to the component store asks for (bits of Sorvandine_AddComponent's mode).
enum ComponentMode
{
    MODE_WRITE = 0x1,          ///< after the commit, written to every writable calendar of the entry
    MODE_OVERWRITE = 0x2,      ///< replaces the held copy without the age test, with its calendar list
    MODE_DELETE = 0x4,         ///< removes the item; the component only has to carry the UID
    MODE_MOVE = 0x8,           ///< replaces the item's calendar list; the content is not taken
    MODE_FROM_SOURCE = 0x8000, ///< with MODE_DELETE: the calendar itself reported the removal
};

/// The style bits of Sorvandine_Message and of the program's message box: the toolkit's message-box
/// values, buttons and one kind (style & ICON_MASK).
namespace MessageStyle
{
enum : int
{
    YES = 0x2,
    OK = 0x4,
    NO = 0x8,
    CANCEL = 0x10,
    ICON_WARNING = 0x100,
    ICON_ERROR = 0x200,
    ICON_QUESTION = 0x400,
    ICON_INFORMATION = 0x800,
    ICON_MASK = 0xF00,
};
static_assert(YES == wxYES && OK == wxOK && NO == wxNO && CANCEL == wxCANCEL, "buttons are the toolkit's");
static_assert(ICON_WARNING == wxICON_WARNING && ICON_ERROR == wxICON_ERROR && ICON_QUESTION == wxICON_QUESTION &&
                  ICON_INFORMATION == wxICON_INFORMATION,
              "kinds are the toolkit's");
} // namespace MessageStyle

/// The proxy settings handed to plug-ins. The caller owns and constructs it; the host assigns into it.
struct ProxyParameters
{
    wxString server;          ///< ProxyServer
    wxString user;            ///< ProxyUser
    wxString password;        ///< ProxyPassword as stored (encoded): decode with Sorvandine_Decode(.., true)
    int type = 0;             ///< ProxyType: 0 HTTP, 1 SOCKS4, 2 SOCKS5
    bool retryDirect = false; ///< RetryIfProxyFails: try without the proxy when it fails
};

extern "C"
{
    /// Queues the component in the store for the calendar with the ComponentMode bits. The component
    /// belongs to the store from the call on (freed when refused); the caller must not touch it again.
    /// Safe from any thread.
    void Sorvandine_AddComponent(icalcomponent* component, CCalendarHandler* calendar, int mode);
    /// Queues the removal of the item with the component's UID from the calendar (MODE_DELETE |
    /// MODE_OVERWRITE); a writable calendar is asked to remove it too at the commit. The component
    /// becomes the store's. Safe from any thread.
    void Sorvandine_RemoveComponent(icalcomponent* component, CCalendarHandler* calendar);
    /// Writes the text unchanged to the log at the LogLevel (LOG_ERROR ... LOG_VERBOSE; any other value is
    /// debug). A "%" in the text is an ordinary character. Safe from any thread.
    void Sorvandine_Log(int level, const wchar_t* text);
    /// The current log mask (LogLevel bits), so that a plug-in can skip costly dumps (test LOG_DEBUG). Safe
    /// from any thread.
    int Sorvandine_GetLogLevel();
    /// The machine identifier, built once for the run. The caller reads its bytes and neither changes nor
    /// frees it. Safe from any thread.
    const wxMemoryBuffer* Sorvandine_GetMachineID();
    /// async true: posts the message to the control window (text: header "\n" body; style: MessageStyle
    /// bits) and returns 0 at once; safe from any thread. async false: shows the program's message box
    /// modally and returns the id of the pressed button (wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO);
    /// GUI thread only.
    int Sorvandine_Message(const wxString& text, int style, bool async);
    /// Posts a reload of the calendar with that id (empty: every calendar). Safe from any thread.
    void Sorvandine_ReloadComponents(const wxString& calendarId);
    /// A new string holding the folder of the PathKind with its trailing separator (unknown kinds give the
    /// program folder); the caller deletes it. Safe from any thread.
    wxString* Sorvandine_GetPath(int kind);
    /// Sets out to a new UID text "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}". Safe from any thread.
    void Sorvandine_CreateGUID(wxString& out);
    /// Posts group ";" key ";" value; the GUI thread writes it to the settings file when it splits into
    /// exactly three non-empty pieces. Safe from any thread.
    void Sorvandine_WriteSetting(wxString group, wxString key, wxString value);
    /// Replaces the text by its stored form ("rs:" ...). Safe from any thread.
    void Sorvandine_Encode(wxString& text, bool encipher);
    /// Replaces a stored form by the text it holds; the flag must be the one it was encoded with. Safe from
    /// any thread.
    void Sorvandine_Decode(wxString& text, bool enciphered);
    /// Fills the record from the current settings; a null pointer does nothing. Safe from any thread.
    void Sorvandine_GetProxyParameters(ProxyParameters* parameters);
    /// Shows a file dialog modally with the style (replacing the open style) and the wildcard ("text|pattern"
    /// pairs); a new string with the chosen path, or null when cancelled. The caller deletes the string.
    /// GUI thread only.
    wxString* Sorvandine_ShowFileDialog(wxWindow* parent, long style, const wchar_t* wildcard);
}
