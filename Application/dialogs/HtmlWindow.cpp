// Dialogs: the HTML view's fonts and its link routing.
#include "dialogs/HtmlWindow.h"
#include "dialogs/LinkRoute.h"
#include "core/Log.h"

namespace
{
/// Points of the HTML font sizes 1 to 7.
const int HTML_FONT_SIZES[7] = {7, 8, 10, 12, 16, 22, 30};

/// The scheme of a location ("file", "memory"), lower case; empty for a relative location. A scheme
/// needs two letters at least, so "C:" of a drive never counts as one.
wxString LocationScheme(const wxString& url)
{
    const size_t colon = url.find(':');
    if (colon == wxString::npos || colon < 2) return wxEmptyString;
    for (size_t i = 0; i < colon; ++i)
    {
        const wxUniChar c = url[i];
        if (!(wxIsalnum(c) || c == '+' || c == '-' || c == '.')) return wxEmptyString;
    }
    return url.Left(colon).Lower();
}
} // namespace

CHtmlWindow::CHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
    SetFonts(wxEmptyString, wxEmptyString, HTML_FONT_SIZES);
}

void CHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString& target = link.GetHref();
    switch (RouteOfLink(target))
    {
    case LinkRoute::InPage: wxHtmlWindow::OnLinkClicked(link); break; // the toolkit scrolls to the anchor
    case LinkRoute::Browser:
    case LinkRoute::Mail:
    case LinkRoute::Refused: OpenLinkOutside(target); break; // logs a refusal itself
    }
}

wxHtmlOpeningStatus CHtmlWindow::OnOpeningURL(wxHtmlURLType, const wxString& url, wxString*) const
{
    const wxString scheme = LocationScheme(url);
    if (scheme.empty() || scheme == wxS("file") || scheme == wxS("memory")) return wxHTML_OPEN;
    LogDebug(wxS("HTML view: not loading \"%s\" (only local files and archives)."), url);
    return wxHTML_BLOCK;
}
