// Composition root: the about box's services: the plug-in list, the update server and version requests
// carried by CDownloadThread.
#include "app/AboutServices.h"
#include "app/DownloadThread.h"
#include "app/Sorvandine.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "data/PluginManager.h"

#include <cstring>

namespace
{
/// One download thread whose completion comes back to this handler. Destroying it ends the thread
/// (a transfer still running stops at libcurl's next progress call) and drops a completion still queued.
class CDownloadVersionRequest : public CVersionRequest, public wxEvtHandler
{
public:
    CDownloadVersionRequest(const wxString& url, CAboutServices::ReplyHandler done) : m_Done(std::move(done))
    {
        m_Thread = std::make_unique<CDownloadThread>(url, 0, wxEmptyString, wxEmptyString, wxEmptyString,
                                                     ID_CMD_VERSION_CHECK);
        m_Thread->SetReceiver(this);
        Bind(wxEVT_CONTROL_COMMAND, &CDownloadVersionRequest::OnDone, this, ID_CMD_VERSION_CHECK);
    }
    ~CDownloadVersionRequest() override
    {
        if (m_Thread && m_Started) m_Thread->End();
    }
    bool Start()
    {
        const wxThreadError error = m_Thread->Run();
        m_Started = error == wxTHREAD_NO_ERROR;
        if (!m_Started) LogError(wxS("Unable to start the download thread (%i)"), static_cast<int>(error));
        return m_Started;
    }

private:
    void OnDone(wxCommandEvent& event)
    {
        if (!m_Thread || event.GetClientData() != m_Thread.get()) return;
        const int status = event.GetInt();
        const wxMemoryBuffer& buffer = m_Thread->GetBuffer();
        const char* bytes = static_cast<const char*>(buffer.GetData());
        const std::string reply = bytes ? std::string(bytes, buffer.GetDataLen()) : std::string();
        m_Thread->End();
        m_Thread.reset();
        // The handler may drop this request: nothing of it is used after the call.
        CAboutServices::ReplyHandler done = std::move(m_Done);
        if (done) done(status >= 200 && status <= 299, reply);
    }

    std::unique_ptr<CDownloadThread> m_Thread;
    bool m_Started = false;
    CAboutServices::ReplyHandler m_Done;
};
} // namespace

std::unique_ptr<CVersionRequest> StartVersionRequest(const wxString& url, CAboutServices::ReplyHandler done)
{
    auto request = std::make_unique<CDownloadVersionRequest>(url, std::move(done));
    if (!request->Start()) return nullptr;
    return request;
}

CAboutServices MakeAboutServices(const CSorvandine& app)
{
    CAboutServices services;
    if (const CPluginManager* plugins = app.GetPluginManager())
        for (const auto& plugin : plugins->GetPlugins())
            if (plugin) services.plugins.push_back(*plugin);
    if (const CConfig* config = app.GetConfig()) services.updateServer = config->UpdateServer;
    services.fetch = &StartVersionRequest;
    return services;
}
