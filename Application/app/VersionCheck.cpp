// Composition root: the version check: the request at start-up, the reply's version text and the offer
// of the web site.
#include "app/VersionCheck.h"
#include "app/ControlWindow.h"
#include "app/DownloadThread.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/Log.h"
#include "dialogs/DialogMessage.h"
#include "platform/Desktop.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <cstring>

namespace
{
/// This build: 2.5.0, build 75.
constexpr uint32_t THIS_MAJOR = 2;
constexpr uint32_t THIS_MINOR = 5;
constexpr uint32_t THIS_REVISION = 0;
constexpr uint32_t THIS_BUILD = 75;

/// The packing of a version: major << 28, minor << 16, plus the revision, as a signed 32-bit number (the
/// sum is formed modulo 2^32, then read as two's complement): a major of 8 or more packs to a negative
/// number, which is never newer.
constexpr int32_t Packed(uint32_t major, uint32_t minor, uint32_t revision)
{
    const uint32_t bits = major * 268435456u + minor * 65536u + revision;
    return bits < 0x80000000u ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}

/// Longest reply text that is read.
constexpr size_t MAX_VERSION_TEXT = 37;

/// CheckForUpdates values and the paths they ask the update server for.
constexpr int CHECK_RELEASES = 1;
constexpr int CHECK_BETAS = 2;
const wxString RELEASE_PATH = wxS("/download/version");
const wxString BETA_PATH = wxS("/download/beta");

/// The product's web site: its home page, and the forum page of the betas.
const wxString WEB_SITE = wxS("http://www.sorvandine.invalid/");
const wxString BETA_FORUM = wxS("http://www.sorvandine.invalid/forum/beta");

/// The decimal number at the start of the text (0 when it starts with none), wrapping in 32 bits.
uint32_t LeadingNumber(const wxString& text)
{
    uint32_t value = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c.GetValue() - '0');
    }
    return value;
}
} // namespace

ProgramVersion ParseProgramVersion(const wxString& text)
{
    ProgramVersion version;
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    const wxArrayString parts = wxStringTokenize(trimmed.Left(MAX_VERSION_TEXT), wxS("."), wxTOKEN_STRTOK);
    if (parts.size() < 2) return version;
    version.major = LeadingNumber(parts[0]);
    version.minor = LeadingNumber(parts[1]);
    if (parts.size() >= 3)
    {
        if (parts[2].StartsWith(wxS("b")))
            version.beta = LeadingNumber(parts[2].Mid(1));
        else
            version.revision = LeadingNumber(parts[2]);
    }
    if (parts.size() == 4 && parts[3].StartsWith(wxS("b"))) version.beta = LeadingNumber(parts[3].Mid(1));
    return version;
}

bool IsNewerThanThisBuild(const ProgramVersion& version)
{
    if (version.beta != 0 && version.beta > THIS_BUILD) return true;
    return Packed(version.major, version.minor, version.revision) > Packed(THIS_MAJOR, THIS_MINOR, THIS_REVISION);
}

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
