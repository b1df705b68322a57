// Dialogs: CHtmlWindow, the HTML view of the dialogs (the about page): the system's font sizes, web and
// mail links handed to the desktop, places in the page reached in place, and nothing fetched from the
// network.
#pragma once

#include <wx/html/htmlwin.h>

class CHtmlWindow : public wxHtmlWindow
{
public:
    /// The toolkit's HTML window with the font sizes 7, 8, 10, 12, 16, 22 and 30 points for HTML sizes
    /// 1 to 7 and the default faces.
    CHtmlWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxHW_DEFAULT_STYLE,
                const wxString& name = wxS("htmlWindow"));

    /// "http://" and "https://" links open in the browser, "mailto:" links in the mail program (the page
    /// stays); "#name" scrolls to that place; every other link (files, scripts, other pages) is refused
    /// with a log line.
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

    /// Pictures and pages come from local files, archives and memory only: any other scheme is blocked,
    /// so a page never reaches the network whatever file system handlers are installed.
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
};
