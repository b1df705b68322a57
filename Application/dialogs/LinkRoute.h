// Dialogs: where a link clicked in a dialog goes. A link's target is outside input (skin descriptions,
// plug-in texts, translations), so only a few plain forms are routed and nothing else is started.
#pragma once

#include <wx/string.h>

/// Where a link goes.
enum class LinkRoute
{
    Browser, ///< "http://" or "https://" with a host part: the user's web browser
    Mail,    ///< "mailto:" with an address: the user's mail program
    InPage,  ///< "#name": a place in the page shown, reached in place
    Refused, ///< anything else: not followed, not started
};

/// The route of a link target. Schemes are compared ignoring case. A target holding a space or a
/// control character is refused whatever its scheme: the opener gets it as one argument, but no desktop
/// handler should have to guess where an address ends.
LinkRoute RouteOfLink(const wxString& target);

/// Hands a web or mail target to the desktop's opener as one argument (never through a shell) and
/// returns true when the opener started. Any other target is logged as refused and returns false.
bool OpenLinkOutside(const wxString& target);
