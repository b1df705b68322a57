// Composition root: CDownloadThread, one thread per network request: it fetches one URL into memory
// with libcurl, posts its completion event to the control window with itself as the payload, and
// waits until the GUI thread, done with the data, ends it (End). The control window owns the thread
// object and joins the thread before it deletes it, so no transfer outlives the program.
#pragma once

#include <wx/buffer.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <string>

class CDownloadThread : public wxThread
{
public:
    /// Takes copies of the proxy settings (GUI thread). In the URL every "%26" becomes "&", then every
    /// "%3A" ":". eventId is ID_CMD_SCRIPT_DOWNLOAD or ID_CMD_VERSION_CHECK.
    CDownloadThread(const wxString& url, int functionRef, const wxString& element, const wxString& skin,
                    const wxString& data, int eventId);
    ~CDownloadThread() override;

    /// Where the completion event goes. Null drops it: the receiver is going away. Any thread.
    void SetReceiver(wxEvtHandler* receiver);
    /// Stops a transfer still running (nothing is posted any more), lets the thread end and waits for
    /// it (GUI thread). The object may be deleted afterwards.
    void End();

    const wxString& GetURL() const { return m_URL; }
    int GetFunctionRef() const { return m_FunctionRef; }
    const wxString& GetData() const { return m_Data; }
    const wxString& GetElement() const { return m_Element; }
    const wxString& GetSkin() const { return m_Skin; }
    /// The downloaded bytes; read on the GUI thread only after the completion event arrived.
    const wxMemoryBuffer& GetBuffer() const { return m_Buffer; }
    /// The script state the function reference belongs to (CSorvandine::GetLuaStateSerial).
    unsigned GetStateSerial() const { return m_StateSerial; }

    /// The transfer: the HTTP status code, or 0 when there was none.
    int Download();
    /// libcurl's write function: appends size * count bytes to the buffer.
    static size_t WriteCallback(void* data, size_t size, size_t count, void* buffer);
    /// Whether the thread is to end (its own thread only): a running transfer stops early.
    bool IsEnding() { return m_Ending || TestDestroy(); }

protected:
    ExitCode Entry() override;

private:
    wxString m_URL;
    int m_FunctionRef;
    wxString m_Data;
    wxString m_Element;
    wxString m_Skin;
    wxMemoryBuffer m_Buffer;
    int m_EventId;
    wxString m_ProxyUser;
    wxString m_ProxyPassword; ///< still encoded as stored
    wxString m_ProxyServer;
    int m_ProxyType = 0;
    bool m_RetryWithoutProxy = false;
    bool m_Direct = false;
    unsigned m_StateSerial = 0;
    /// 8-bit strings handed to libcurl, alive as long as the transfer.
    std::string m_CurlProxy;
    std::string m_CurlProxyCredentials;

    wxMutex m_ReceiverLock;
    wxEvtHandler* m_Receiver = nullptr;
    std::atomic<bool> m_Ending{false};
    wxSemaphore m_Release;
};
