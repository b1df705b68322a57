// Composition root: the download thread, and the control window's script downloads: starting them and
// handing their results to the scripts.
#include "app/DownloadThread.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "core/Log.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/LuaCall.h"
#include "data/PasswordEncoding.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"

#include <wx/ffile.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// Fetches one URL per thread and hands the bytes to the GUI thread through a single completion
// event. The constructor copies the settings on the GUI thread, Entry runs Download, posts the
// event with the thread object as its payload, then waits, so the buffer stays readable until End
// is called. End withdraws the receiver, raises the ending flag, wakes the thread and joins it.
// The receiver pointer is shared under a lock, and the ending flag is atomic because libcurl's
// progress callback polls it during a transfer.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
const char USER_AGENT[] = "Sorvandine-Calendar/1.1";
const wxString LOCAL_FILE_PREFIX = wxS("file://");
// Serves twice: as the buffer's first size and as the spare room requested whenever the buffer has
// to grow.
constexpr size_t FIRST_CAPACITY = 1024;
/// Transfers at most this often: once through the proxy, once directly.
constexpr int MAX_ATTEMPTS = 2;
// Longest pause between two checks of IsEnding while the finished thread waits. End posts the
// semaphore, so the thread normally wakes sooner.
constexpr int POLL_MS = 100;

/// ProxyType values of the settings.
constexpr int PROXY_SOCKS4 = 1;
// A ProxyType other than these two values is treated as an HTTP proxy.
constexpr int PROXY_SOCKS5 = 2;

/// libcurl's process-wide set-up, once, before the first transfer (on the GUI thread). It is never
/// undone: transfers may still be ending while the program exits.
void InitNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Deleter for the unique_ptr in Download, so the handle is released on each way out of the
// transfer loop.
struct CurlCleanup
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

/// libcurl's progress function: non-zero aborts the transfer.
int Progress(void* thread, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // libcurl calls this on the thread that runs the transfer, which is what TestDestroy inside
    // IsEnding requires.
    return static_cast<CDownloadThread*>(thread)->IsEnding() ? 1 : 0;
}
} // namespace

CDownloadThread::CDownloadThread(const wxString& url, int functionRef, const wxString& element, const wxString& skin,
                                 const wxString& data, int eventId)
    : wxThread(wxTHREAD_JOINABLE), m_URL(url), m_FunctionRef(functionRef), m_Data(data), m_Element(element),
      m_Skin(skin), m_Buffer(FIRST_CAPACITY), m_EventId(eventId)
{
    // Only these two escapes are undone; others stay as they are. For example "a%3Ab%26c" becomes
    // "a:b&c".
    m_URL.Replace(wxS("%26"), wxS("&"));
    m_URL.Replace(wxS("%3A"), wxS(":"));
    // Copied here so that the running thread never touches the configuration. Without a
    // configuration the server stays empty and no proxy is set.
    if (const CConfig* config = wxGetApp().GetConfig())
    {
        m_ProxyUser = config->ProxyUser;
        m_ProxyPassword = config->ProxyPassword;
        m_ProxyServer = config->ProxyServer;
        m_ProxyType = config->ProxyType;
        m_RetryWithoutProxy = config->RetryIfProxyFails;
    }
    // Stored with the function reference, since a reference is only meaningful in the script state
    // that issued it.
    m_StateSerial = wxGetApp().GetLuaStateSerial();
    InitNetwork();
}

CDownloadThread::~CDownloadThread() = default;

// Takes the same lock as Entry. Once a call with null returns, Entry can no longer queue an event.
void CDownloadThread::SetReceiver(wxEvtHandler* receiver)
{
    wxMutexLocker lock(m_ReceiverLock);
    m_Receiver = receiver;
}

// The order matters: the receiver goes first so that an aborted transfer reports nothing, and the
// flag is set before the post so that the woken thread sees it and leaves its loop. The join
// blocks without dispatching events.
void CDownloadThread::End()
{
    SetReceiver(nullptr);
    m_Ending = true;
    m_Release.Post();
    Wait(wxTHREAD_WAIT_BLOCK);
}

// Grows the buffer before appending. With 1024 bytes of room and no data yet, a piece of 3000
// bytes requests 3000 + 1024 = 4024. The return value must equal the bytes received, or libcurl
// ends the transfer with a write error.
size_t CDownloadThread::WriteCallback(void* data, size_t size, size_t count, void* buffer)
{
    const size_t bytes = size * count;
    auto* target = static_cast<wxMemoryBuffer*>(buffer);
    if (target->GetDataLen() + bytes > target->GetBufSize())
        target->SetBufSize(target->GetDataLen() + bytes + FIRST_CAPACITY);
    target->AppendData(data, bytes);
    return bytes;
}

int CDownloadThread::Download()
{
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl)
    {
        LogError(wxS("Unable to initialize the network library."));
        return 0;
    }
    CURL* handle = curl.get();
    int result = 0;
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt)
    {
        // Checked before each attempt, so an ending thread doesn't begin the direct retry.
        if (IsEnding()) break;
        LogDebug(wxS("Downloading: %s"), m_URL);

        // Options stay on the handle between attempts, so the direct retry has to clear what the
        // proxy attempt set.
        if (m_ProxyServer.empty() || m_Direct)
        {
            curl_easy_setopt(handle, CURLOPT_PROXY, nullptr);
            curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, nullptr);
            curl_easy_setopt(handle, CURLOPT_PROXYAUTH, 0L);
        }
        else
        {
            m_CurlProxy = std::string(m_ProxyServer.mb_str());
            curl_easy_setopt(handle, CURLOPT_PROXY, m_CurlProxy.c_str());
            const long type = m_ProxyType == PROXY_SOCKS4   ? CURLPROXY_SOCKS4
                              : m_ProxyType == PROXY_SOCKS5 ? CURLPROXY_SOCKS5
                                                            : CURLPROXY_HTTP;
            curl_easy_setopt(handle, CURLOPT_PROXYTYPE, type);
            if (!m_ProxyUser.empty())
            {
                wxString credentials = m_ProxyUser;
                if (!m_ProxyPassword.empty())
                {
                    // Decoded in a local copy, so the member keeps its stored form.
                    wxString password = m_ProxyPassword;
                    DecodeStoredPassword(password, true);
                    credentials += wxS(":") + password;
                }
                m_CurlProxyCredentials = std::string(credentials.mb_str());
                curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, m_CurlProxyCredentials.c_str());
            }
            curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }

        const std::string url(m_URL.mb_str());
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_USERAGENT, USER_AGENT);
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CDownloadThread::WriteCallback);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &m_Buffer);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        // Several transfers run in threads at once: no signals for name-resolution time-outs.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        // A transfer ends early when the program no longer waits for it.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);

        const CURLcode code = curl_easy_perform(handle);
        // These codes mean that no connection came about, and only they can lead to a retry. Other
        // errors fall through and are logged with their code.
        if (code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT)
        {
            LogWarning(wxS("Unable to connect to the host."));
            if (!m_Direct && m_RetryWithoutProxy && !m_ProxyServer.empty())
            {
                // With a proxy set, attempt 0 goes through it. If that fails, this flag sends
                // attempt 1 directly, and a second failure ends with 0 because the flag is already
                // set.
                m_Direct = true;
                continue;
            }
            result = 0;
            break;
        }
        long response = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response);
        result = static_cast<int>(response);
        LogDebug(wxS("Download finished: %s (%i) %i"), m_URL, static_cast<int>(code), result);
        // Both tests are needed: a transfer cut off midway can carry status 200 and still have
        // failed. The extra byte counts in the length, so a body of 5 bytes leaves 6 in the
        // buffer.
        if (code == CURLE_OK && result >= 200 && result <= 299)
        {
            // Lets the bytes be read as a C string.
            const char zero = 0;
            m_Buffer.AppendData(&zero, 1);
        }
        if (code == CURLE_FILE_COULDNT_READ_FILE && m_URL.StartsWith(LOCAL_FILE_PREFIX))
        {
            LogDebug(wxS("Trying to read the file the old way..."));
            wxFFile file(m_URL.Mid(LOCAL_FILE_PREFIX.length()), wxS("rb"));
            const wxFileOffset length = file.IsOpened() ? file.Length() : -1;
            if (length >= 0)
            {
                const size_t size = static_cast<size_t>(length);
                // Reads straight into the buffer's free space; UngetAppendBuf then adds only the
                // bytes really read to the data length.
                const size_t got = file.Read(m_Buffer.GetAppendBuf(size), size);
                m_Buffer.UngetAppendBuf(got);
                LogDebug(wxS("Read %i bytes from file %s"), static_cast<int>(got), m_URL);
            }
            else
                LogWarning(wxS("Unable to read the file: %s"), m_URL);
        }
        break;
    }
    return result;
}

wxThread::ExitCode CDownloadThread::Entry()
{
    const int result = Download();
    {
        // Held across both the check and the queueing, so the receiver can't be withdrawn between
        // them.
        wxMutexLocker lock(m_ReceiverLock);
        if (m_Receiver)
        {
            auto* event = new wxCommandEvent(wxEVT_CONTROL_COMMAND, m_EventId);
            event->SetInt(result);
            // The receiver gets this object itself, not a copy of the data, and reads the URL,
            // function reference and buffer from it.
            event->SetClientData(this);
            wxQueueEvent(m_Receiver, event);
        }
    }
    // The GUI thread reads the buffer until it ends the thread.
    while (!IsEnding()) m_Release.WaitTimeout(POLL_MS);
    return nullptr;
}
