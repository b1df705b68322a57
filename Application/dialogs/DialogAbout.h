// Dialogs: CDialogAbout, the about box: the program's page (logo, version and build, the loaded plug-ins,
// links, credits) in an HTML view, and a button that asks the update server for the newest version.
#pragma once

#include "data/PluginManager.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHtmlWindow;

/// Window name by which the open about box is found.
#define DIALOG_NAME_ABOUT wxS("About")

/// One request for the update server's version text, running in the background while it is held.
/// Destroying it drops the request: its reply never arrives.
class CVersionRequest
{
public:
    virtual ~CVersionRequest() = default;
};

/// What the about box works with; the composition root fills it.
struct CAboutServices
{
    /// Called on the GUI thread once the reply is in: whether one came (an HTTP success), and its bytes.
    using ReplyHandler = std::function<void(bool received, const std::string& bytes)>;
    /// Starts fetching url; the reply reaches done later on the GUI thread, unless the request returned
    /// was destroyed first. Null (or a null request returned): the server cannot be asked.
    using Fetch = std::function<std::unique_ptr<CVersionRequest>(const wxString& url, ReplyHandler done)>;

    std::vector<PluginInfo> plugins; ///< the loaded plug-ins, in the plug-in manager's order
    wxString updateServer;           ///< origin of the version file (the setting UpdateServer)
    Fetch fetch;
};

/// The about box. Modeless; at most one is open (found by its window name "About"); it deletes itself
/// when closed, and the program's close-dialogs step destroys it.
class CDialogAbout : public wxDialog
{
public:
    /// Builds the dialog from the layout "About" with the page filled; the caller shows it.
    explicit CDialogAbout(CAboutServices services);
    ~CDialogAbout() override;

    /// What a reply of the update server says.
    struct VersionReply
    {
        enum Kind
        {
            NO_UPDATE, ///< this version or an older one
            NEWER,     ///< a newer version, named by version
            UNKNOWN,   ///< not a version text (11 characters or more)
        };
        Kind kind = NO_UPDATE;
        wxString version; ///< "2.6" or "2.5.1" for NEWER
    };
    /// Reads the version file: at most its first 255 bytes, up to a zero byte. A text shorter than 11
    /// characters is a version: the leading number is the major, the numbers after the first and the
    /// second "." the minor and the revision (0 when missing, a text without digits counts 0).
    static VersionReply ReadVersionReply(const std::string& bytes);

    /// One plug-in's line of the page: "name v1.2 <font size=-1>(b5)</font>", with its author when it
    /// names one. Names and authors come from the plug-ins: they are shown as text, never as markup.
    static wxString PluginLine(const PluginInfo& plugin);
    /// The whole HTML page the view shows.
    wxString BuildPage() const;

    /// How long a check waits for the server before it reports the connection error (tests shorten it).
    void SetCheckTimeout(int milliseconds) { m_CheckTimeoutMs = milliseconds; }
    /// Whether an update check is waiting for its reply.
    bool IsChecking() const { return m_Request != nullptr; }

    /// The update check, as button 1001 starts it: the button says "Please wait..." and is disabled
    /// until the reply is shown.
    void CheckForUpdate();

private:
    void OnCheckButton(wxCommandEvent& event);
    void OnCheckTimeout(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    /// Shows what the reply says and gives the button back.
    void FinishCheck(bool received, const std::string& bytes);

    CAboutServices m_Services;
    CHtmlWindow* m_Page = nullptr;
    std::unique_ptr<CVersionRequest> m_Request;
    wxTimer m_CheckTimer;
    int m_CheckTimeoutMs;
};
