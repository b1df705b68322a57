// Composition root: the control window's version check: the request at start-up and, when the reply names
// a newer version, the offer of the web site.
#include "app/ControlWindow.h"
#include "app/DownloadThread.h"
#include "app/Sorvandine.h"
#include "app/VersionCheck.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/ProductInfo.h"
#include "dialogs/DialogMessage.h"
#include "platform/Desktop.h"

#include <wx/intl.h>

#include <cstring>
#include <memory>

namespace
{
/// CheckForUpdates values and the paths they ask the update server for.
constexpr int CHECK_RELEASES = 1;
constexpr int CHECK_BETAS = 2;
const wxString RELEASE_PATH = ProductInfo::RELEASE_VERSION_PATH;
const wxString BETA_PATH = wxS("/download/beta");

/// The product's home page, and the forum page of the betas.
const wxString WEB_SITE = ProductInfo::HOME_PAGE;
const wxString BETA_FORUM = wxString(ProductInfo::FORUM_PAGE) + wxS("/beta");
} // namespace

void CControlWindow::CheckForUpdates()
{
    const CConfig* config = wxGetApp().GetConfig();
    if (!config || VersionCheck) return;
    wxString path;
    if (config->CheckForUpdates == CHECK_RELEASES)
        path = RELEASE_PATH;
    else if (config->CheckForUpdates == CHECK_BETAS)
        path = BETA_PATH;
    else
        return;
    wxString server = config->UpdateServer;
    while (server.EndsWith(wxS("/"))) server.RemoveLast();
    VersionCheck = std::make_unique<CDownloadThread>(server + path, 0, wxEmptyString, wxEmptyString, wxEmptyString,
                                                     ID_CMD_VERSION_CHECK);
    VersionCheck->SetReceiver(this);
    const wxThreadError error = VersionCheck->Run();
    if (error != wxTHREAD_NO_ERROR)
    {
        LogError(wxS("Unable to start the download thread (%i)"), static_cast<int>(error));
        VersionCheck.reset();
    }
}

void CControlWindow::OnVersionChecked(wxCommandEvent& event)
{
    if (!VersionCheck || event.GetClientData() != VersionCheck.get()) return;
    // The thread is done with the buffer; a failed transfer left it empty, which reads as 0.0.0.
    const std::unique_ptr<CDownloadThread> thread = std::move(VersionCheck);
    const wxMemoryBuffer& buffer = thread->GetBuffer();
    const char* bytes = static_cast<const char*>(buffer.GetData());
    const size_t length = bytes ? strnlen(bytes, buffer.GetDataLen()) : 0;
    const wxString text(bytes ? bytes : "", *wxConvCurrent, length);
    thread->End();

    const ProgramVersion version = ParseProgramVersion(text);
    if (!IsNewerThanThisBuild(version))
    {
        LogDebug(wxS("No new version available."));
        return;
    }
    wxString shown = text;
    shown.Trim(true).Trim(false);
    LogDebug(wxS("Version %s available."), shown);
    if (CDialogMessage::AskYesNo(
            this, _("New version found!"),
            wxString::Format(_("Version %s is available.\nDo you want to go to the website now?"), shown)) == wxID_YES)
        Platform::OpenWithDesktop(version.beta != 0 ? BETA_FORUM : WEB_SITE);
}
