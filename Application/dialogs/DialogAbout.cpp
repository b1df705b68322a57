// Dialogs: the about box: the program's page and the check for a newer version.
#include "dialogs/DialogAbout.h"
#include "dialogs/DialogPlacement.h"
#include "core/Util.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "core/ProductInfo.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/LinkRoute.h"
#include "dialogs/ResourceImage.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <cstring>

namespace
{
/// Controls of the layout "About".
constexpr int ID_ABOUT_PAGE = 1000;
constexpr int ID_ABOUT_CHECK = 1001;

/// The pictures of the page in the resource archive.
const wxChar* const LOGO_ENTRY = wxS("res/logo-large.png");
const wxChar* const ICON_CREDIT_ENTRY = wxS("res/credit-icons.png");

/// The author line's address and the toolkit's web site.
const wxChar* const AUTHOR_MAIL = wxS("mailto:developers@sorvandine.invalid");
const wxChar* const TOOLKIT_SITE = wxS("https://www.wxwidgets.org/");

/// The version file is read up to this many bytes; a text of REPLY_TEXT_LIMIT characters or more is no
/// version.
constexpr size_t REPLY_READ_LIMIT = 255;
constexpr size_t REPLY_TEXT_LIMIT = 11;

/// How long a check waits for the server by default: long enough for a slow line, short enough that the
/// button does not say "Please wait..." for ever when the server takes the request and never answers.
constexpr int DEFAULT_CHECK_TIMEOUT_MS = 20000;

/// A link that shows its own address.
wxString SelfLink(const wxString& address)
{
    return wxS("<a href=\"") + CUtil::EscapeHtml(address) + wxS("\">") + CUtil::EscapeHtml(address) + wxS("</a>");
}

/// A version packed as major << 28 | minor << 16 | revision, in 64 bits: a major of 8 or more would wrap
/// in 32 bits and read as older than this build.
long long PackVersion(long long major, long long minor, long long revision)
{
    return major * 0x10000000LL + minor * 0x10000LL + revision;
}

/// The first version that counts as newer: this build's version with the next revision (2.5.1).
constexpr long long FIRST_NEWER = static_cast<long long>(ProductInfo::VERSION_MAJOR) * 0x10000000LL +
                                  ProductInfo::VERSION_MINOR * 0x10000LL + ProductInfo::VERSION_REVISION + 1;
} // namespace

CDialogAbout::CDialogAbout(CAboutServices services)
    : m_Services(std::move(services)), m_CheckTimer(this), m_CheckTimeoutMs(DEFAULT_CHECK_TIMEOUT_MS)
{
    if (!wxXmlResource::Get()->LoadDialog(this, nullptr, wxS("About")))
    {
        LogError(wxS("CDialogAbout::CDialogAbout(): The layout has no dialog About"));
        Create(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, DIALOG_NAME_ABOUT);
        SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    SetName(DIALOG_NAME_ABOUT);

    // The layout holds a plain panel where the page goes: the HTML view takes its place.
    wxWindow* placeholder = FindWindow(ID_ABOUT_PAGE);
    wxWindow* parent = placeholder ? placeholder->GetParent() : this;
    wxSizer* sizer = placeholder ? placeholder->GetContainingSizer() : GetSizer();
    if (placeholder)
    {
        if (sizer) sizer->Detach(placeholder);
        placeholder->Destroy();
    }
    m_Page = new CHtmlWindow(parent, ID_ABOUT_PAGE, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                             wxS("HtmlWindow"));
    if (sizer) sizer->Insert(0, m_Page, 1, wxEXPAND | wxALL, 5);
    m_Page->SetPage(BuildPage());

    Bind(wxEVT_BUTTON, &CDialogAbout::OnCheckButton, this, ID_ABOUT_CHECK);
    Bind(wxEVT_BUTTON, &CDialogAbout::OnCloseButton, this, wxID_CLOSE);
    Bind(wxEVT_TIMER, &CDialogAbout::OnCheckTimeout, this, m_CheckTimer.GetId());
    Bind(wxEVT_CLOSE_WINDOW, &CDialogAbout::OnClose, this);
    // Escape closes the box as its Close button does.
    SetEscapeId(wxID_CLOSE);

    SetSize(500, 500);
    CentreOnScreen();
    CDialogPlacement::KeepOnShow(this);
    SetTitle(_("About") + wxS(" .:. Sorvandine2"));
}

CDialogAbout::~CDialogAbout()
{
    // A check still running is dropped here: its reply must not reach a dialog that is gone.
    m_CheckTimer.Stop();
    m_Request.reset();
}

wxString CDialogAbout::PluginLine(const PluginInfo& plugin)
{
    const int version = plugin.version;
    wxString line = wxString::Format(wxS("%s v%i.%i <font size=-1>(b%i)</font>"), CUtil::EscapeHtml(plugin.name),
                                     (version >> 28) & 0xF, (version >> 16) & 0xFF, version & 0xFFFF);
    if (!plugin.author.empty())
        line +=
            wxS(" <font size=-1>") + wxString::Format(_("by %s"), CUtil::EscapeHtml(plugin.author)) + wxS("</font>");
    return line;
}

wxString CDialogAbout::BuildPage() const
{
    wxString plugins;
    for (const PluginInfo& plugin : m_Services.plugins)
    {
        if (!plugins.empty()) plugins += wxS("<br>");
        plugins += PluginLine(plugin);
    }

    wxString page = wxS("<html><body bgcolor=\"#FFFFFF\"><center>");
    page += wxS("<table cellpadding=20 cellspacing=0><tr><td>");
    // The archive's path is escaped: a folder named with "#" or "%" would otherwise cut or change it.
    page += wxS("<img src=\"") + CUtil::EscapeHtml(CResourceImage::Location(LOGO_ENTRY)) + wxS("\"></td><td>");
    page += wxS("<font size=+3><b>Sorvandine</b></font><br>");
    page += _("Version") + wxString::Format(wxS(" %i.%i"), ProductInfo::VERSION_MAJOR, ProductInfo::VERSION_MINOR) +
            wxString::Format(wxS(" <font size=-1>(b%i)</font>"), ProductInfo::BUILD);
    page += wxS("<br><font size=-1>") + _("Build on") + wxS(" ") + wxString::FromAscii(__DATE__);
    page += wxS("</font></td></tr></table>");

    const auto heading = [](const wxString& title) { return wxS("<b>") + title + wxS("</b><br>"); };
    page += heading(_("Developed by"));
    page += wxS("<a href=\"") + wxString(AUTHOR_MAIL) + wxS("\">") + _("The Sorvandine2 developers") + wxS("</a><p>");

    page += heading(_("Plugins"));
    page += (plugins.empty() ? _("None loaded") : plugins) + wxS("<p>");

    page += heading(_("Links"));
    page += _("Home") + wxS(": ") + SelfLink(ProductInfo::HOME_PAGE) + wxS("<br>");
    page += _("FAQ") + wxS(": ") + SelfLink(ProductInfo::FAQ_PAGE) + wxS("<br>");
    page += _("Forum") + wxS(": ") + SelfLink(ProductInfo::FORUM_PAGE) + wxS("<br>");
    page += wxS("<br>");

    page += heading(_("Icons by"));
    page += wxS("<a href=\"") + wxString(ProductInfo::HOME_PAGE) + wxS("\"><img src=\"") +
            CUtil::EscapeHtml(CResourceImage::Location(ICON_CREDIT_ENTRY)) + wxS("\" alt=\"") +
            _("The Sorvandine2 developers") + wxS("\"></a><br><font size=-1>") +
            _("Drawn for Sorvandine2 by its developers") + wxS("</font><p>");

    page += heading(_("Copyrights"));
    page += wxS("<font size=-1>");
    const wxString credits[] = {
        wxS("Sorvandine2 &copy; The Sorvandine2 developers"),
        wxS("Lua &copy; Lua.org, PUC-Rio"),
        wxS("wxPropertyGrid &copy; Jaakko Salli and the wxWidgets team"),
        wxS("zlib &copy; Jean-loup Gailly and Mark Adler"),
        wxS("libpng &copy; the PNG Reference Library authors"),
        wxS("OpenSSL &copy; The OpenSSL Project Authors"),
        wxS("libcurl &copy; Daniel Stenberg and contributors"),
        wxS("libical &copy; the libical developers"),
        wxS("SDL_mixer &copy; Sam Lantinga"),
    };
    for (const wxString& credit : credits) page += credit + wxS("<br>");
    page += wxS("JPEG support &copy; the Independent JPEG Group<br><p>");
    page += _("Built with wxWidgets") + wxS(": ") + SelfLink(TOOLKIT_SITE) + wxS("<br>");
    page += wxS("</font>");

    page += wxS("</center></body></html>");
    return page;
}

CDialogAbout::VersionReply CDialogAbout::ReadVersionReply(const std::string& bytes)
{
    const std::string read = bytes.substr(0, REPLY_READ_LIMIT);
    const std::string text = read.substr(0, strnlen(read.c_str(), read.size()));
    VersionReply reply;
    if (text.size() >= REPLY_TEXT_LIMIT)
    {
        reply.kind = VersionReply::UNKNOWN;
        return reply;
    }
    const long long major = std::strtoll(text.c_str(), nullptr, 10);
    long long minor = 0, revision = 0;
    const size_t firstDot = text.find('.');
    if (firstDot != std::string::npos)
    {
        minor = std::strtoll(text.c_str() + firstDot + 1, nullptr, 10);
        const size_t secondDot = text.find('.', firstDot + 1);
        if (secondDot != std::string::npos) revision = std::strtoll(text.c_str() + secondDot + 1, nullptr, 10);
    }
    if (PackVersion(major, minor, revision) < FIRST_NEWER) return reply;
    reply.kind = VersionReply::NEWER;
    reply.version = revision < 1 ? wxString::Format(wxS("%lld.%lld"), major, minor)
                                 : wxString::Format(wxS("%lld.%lld.%lld"), major, minor, revision);
    return reply;
}

void CDialogAbout::OnCheckButton(wxCommandEvent&) { CheckForUpdate(); }

void CDialogAbout::CheckForUpdate()
{
    wxButton* button = wxDynamicCast(FindWindow(ID_ABOUT_CHECK), wxButton);
    if (!button || m_Request) return;
    button->SetLabel(_("Please wait..."));
    button->Disable();

    wxString server = m_Services.updateServer;
    while (server.EndsWith(wxS("/"))) server.RemoveLast();
    // The reply arrives inside the request's own event handling: it is shown once that has returned.
    wxWeakRef<CDialogAbout> self(this);
    if (m_Services.fetch)
        m_Request = m_Services.fetch(server + ProductInfo::RELEASE_VERSION_PATH,
                                     [self](bool received, const std::string& bytes)
                                     {
                                         if (self)
                                             self->CallAfter(
                                                 [self, received, bytes]
                                                 {
                                                     if (self) self->FinishCheck(received, bytes);
                                                 });
                                     });
    if (!m_Request)
    {
        // No way to ask (an address the network code refuses, say): the same answer as no connection.
        CallAfter(
            [self]
            {
                if (self) self->FinishCheck(false, std::string());
            });
        return;
    }
    m_CheckTimer.StartOnce(m_CheckTimeoutMs);
}

void CDialogAbout::OnCheckTimeout(wxTimerEvent&)
{
    if (!m_Request) return;
    LogWarning(wxS("The update server did not answer within %i seconds."), m_CheckTimeoutMs / 1000);
    FinishCheck(false, std::string());
}

void CDialogAbout::FinishCheck(bool received, const std::string& bytes)
{
    m_CheckTimer.Stop();
    m_Request.reset();
    if (!received)
        CDialogMessage::ShowError(this, _("Connection error!"), _("Unable to connect to the server."));
    else
    {
        const VersionReply reply = ReadVersionReply(bytes);
        switch (reply.kind)
        {
        case VersionReply::NO_UPDATE:
            CDialogMessage::ShowInformation(this, _("No updates available."),
                                            _("You have the most recent version of Sorvandine."));
            break;
        case VersionReply::NEWER:
            if (CDialogMessage::AskYesNo(
                    this, _("New version found!"),
                    wxString::Format(_("Version %s is available.\nDo you want to go to the website now?"),
                                     reply.version)) == wxID_YES)
                OpenLinkOutside(ProductInfo::HOME_PAGE);
            break;
        case VersionReply::UNKNOWN:
            CMessageFunnel::MessageBox(_("Unknown response from the server."), wxOK | wxICON_ERROR, this);
            break;
        }
    }
    if (wxButton* button = wxDynamicCast(FindWindow(ID_ABOUT_CHECK), wxButton))
    {
        button->SetLabel(_("Check for update"));
        button->Enable();
    }
}

void CDialogAbout::OnCloseButton(wxCommandEvent&) { Close(); }

void CDialogAbout::OnClose(wxCloseEvent&)
{
    // Modeless and its own owner: closing deletes it.
    Destroy();
}
