// Task list plug-in: the worker's service operations.
#include "RtmThread.h"
#include "RtmClient.h"
#include "SyncHttp.h"

#include <wx/intl.h>

// Runs the synchronisation of one calendar on a joinable thread. Entry gives the thread to
// CSyncWorker::Run, and the overrides supply the service operations. Synchronize, Upload and
// Delete share only the settings copy and directConnection: each builds a CRtmClient of its own on
// the stack, so no client state passes from one call to the next.
CRtmThread::CRtmThread(CSyncCalendarHandler* handler, const RtmSettings& settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(settings)
{
    SetOfflineFile(settings.backupsFolder, handler->pluginName + wxS("-") + handler->id + wxS("-Offline"),
                   settings.keepOfflineCopy);
}

wxThread::ExitCode CRtmThread::Entry()
{
    // Run's int is widened to pointer size first, because ExitCode is a pointer type.
    return reinterpret_cast<ExitCode>(
        static_cast<wxIntPtr>(CSyncWorker::Run(m_Handler, m_Settings.pollFrequency, m_Settings.proxy.retryDirect)));
}

int CRtmThread::Connect(COfflineStore*)
{
    // Only the presence of a token is tested; no request is sent here.
    if (!m_Settings.authToken.empty()) return SYNC_OK;
    Sorvandine_Message(GetMessageTimePrefix() + _("Remember The Milk Error!") + wxS("\n") +
                           _("Authentication token is missing. You need to give Sorvandine access to your Remember "
                             "The Milk account."),
                       MessageStyle::OK | MessageStyle::ICON_WARNING, true);
    return SYNC_ERROR;
}

// Nothing to close: each client ends with the operation that made it.
int CRtmThread::Disconnect() { return 0; }

int CRtmThread::Synchronize(COfflineStore* store, const icaltimetype& lastSync)
{
    CRtmClient client(m_Handler, &m_Settings, directConnection, this);
    return client.DownloadTasks(m_Settings.authToken, m_Settings.list, store, lastSync);
}

int CRtmThread::Upload(icalcomponent* component, COfflineStore* store)
{
    CRtmClient client(m_Handler, &m_Settings, directConnection, this);
    return client.UploadTask(m_Settings.authToken, &m_Settings, component, store);
}

int CRtmThread::Delete(icalcomponent* component)
{
    CRtmClient client(m_Handler, &m_Settings, directConnection, this);
    return client.DeleteTask(m_Settings.authToken, component);
}
