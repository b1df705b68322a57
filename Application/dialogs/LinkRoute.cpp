// Dialogs: routing of clicked links.
#include "dialogs/LinkRoute.h"
#include "core/Log.h"
#include "platform/Desktop.h"

namespace
{
bool IsUnsafeInLink(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    // C0 and C1 controls and DEL.
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return true;
    // Every kind of space, the ones the C library's locale may not call spaces included.
    if (code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200B) || code == 0x2028 || code == 0x2029 ||
        code == 0x202F || code == 0x205F || code == 0x3000 || code == 0xFEFF)
        return true;
    return wxIsspace(c);
}

bool StartsWithNoCase(const wxString& text, const wxString& prefix)
{
    return text.length() >= prefix.length() && text.Left(prefix.length()).CmpNoCase(prefix) == 0;
}

/// The target as it may stand in a log line: control characters shown as "?".
wxString ForLog(const wxString& target)
{
    wxString shown;
    for (wxUniChar c : target) shown += IsUnsafeInLink(c) && c != ' ' ? wxUniChar('?') : c;
    return shown;
}
} // namespace

LinkRoute RouteOfLink(const wxString& target)
{
    for (wxUniChar c : target)
        if (IsUnsafeInLink(c)) return LinkRoute::Refused;
    if (target.length() > 1 && target[0] == '#') return LinkRoute::InPage;
    for (const wxChar* scheme : {wxS("http://"), wxS("https://")})
    {
        const wxString prefix(scheme);
        // The host part may not be empty: "http:///etc/passwd" names no web page.
        if (StartsWithNoCase(target, prefix) && target.length() > prefix.length() && target[prefix.length()] != '/')
            return LinkRoute::Browser;
    }
    const wxString mail = wxS("mailto:");
    if (StartsWithNoCase(target, mail) && target.length() > mail.length()) return LinkRoute::Mail;
    return LinkRoute::Refused;
}

bool OpenLinkOutside(const wxString& target)
{
    const LinkRoute route = RouteOfLink(target);
    if (route != LinkRoute::Browser && route != LinkRoute::Mail)
    {
        LogWarning(wxS("Not opening the link \"%s\": only web and mail links are opened."), ForLog(target));
        return false;
    }
    if (!Platform::OpenWithDesktop(target))
    {
        LogWarning(wxS("The link \"%s\" could not be opened: the desktop's opener did not start."), ForLog(target));
        return false;
    }
    return true;
}
