// Test plug-in "Sync Probe": its worker thread, a wxThread that is a CSyncWorker.
#pragma once

#include "ProbeHandler.h"
#include "SyncWorker.h"

#include <wx/thread.h>

#include <memory>

class CSyncRequest;

class CProbeThread : public wxThread, public CSyncWorker
{
public:
    /// Joinable; names the offline copy and initialises libcurl (on the GUI thread).
    CProbeThread(CProbeHandler* handler, const ProbeSettings& settings);
    ~CProbeThread() override;

    int Connect(COfflineStore* store) override;
    int Disconnect() override;
    int Synchronize(COfflineStore* store, const icaltimetype& lastSync) override;
    int Upload(icalcomponent* component, COfflineStore* store) override;
    int Delete(icalcomponent* component) override;

protected:
    ExitCode Entry() override;

private:
    /// A request to the path with the shared set-up and the proxy.
    void Prepare(CSyncRequest& request, const wxString& path);
    /// Performs, logs and judges the request; reports a failure (unless silent or suppressed) with text.
    int Send(CSyncRequest& request, const wchar_t* failureText);

    CProbeHandler* m_Handler;
    ProbeSettings m_Settings;
};
