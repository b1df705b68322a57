// Task list plug-in: CRtmThread, the worker thread of one task calendar. Its service operations each
// make a CRtmClient for the calendar's settings copy and run one download, upload or deletion.
#pragma once

#include "RtmSettings.h"
#include "SyncWorker.h"

#include <wx/thread.h>

class CSyncCalendarHandler;

class CRtmThread : public wxThread, public CSyncWorker
{
public:
    /// Joinable; names the offline copy ("Remember The Milk-<id>-Offline.ics" in the backups folder),
    /// deleting it when the calendar keeps none. settings is copied.
    CRtmThread(CSyncCalendarHandler* handler, const RtmSettings& settings);

    /// SYNC_OK with a token; without one the user is told (posted box) and the pass goes on with SYNC_ERROR.
    int Connect(COfflineStore* store) override;
    int Disconnect() override;
    int Synchronize(COfflineStore* store, const icaltimetype& lastSync) override;
    int Upload(icalcomponent* component, COfflineStore* store) override;
    int Delete(icalcomponent* component) override;

protected:
    ExitCode Entry() override;

private:
    CSyncCalendarHandler* m_Handler;
    RtmSettings m_Settings;
};
