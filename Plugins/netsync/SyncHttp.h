// Online calendars: what every transfer of the online plug-ins shares. One request is one libcurl easy
// handle (CSyncRequest) set up the same way for both services: the peer's certificate and host name are
// always verified, the connection is given 30 s, a transfer ends as soon as its worker is asked to quit,
// redirects (where followed) go to HTTPS only, at most 5, and the system's proxy applies. Also here:
// the reply collector, the upload reader, how a result is judged, logged and reported to the user, the
// texts of status and result codes, and the URL encoders.
#pragma once

#include "SorvandineExports.h"

#include <curl/curl.h>
#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>
#include <string>

class CCalendarHandler;
class CSyncWorker;

/// The kinds of status-code table GetStatusText reads.
namespace StatusKind
{
enum : int
{
    HTTP = 1,
    HTTPS = 2, ///< the HTTP table as well
    FTP = 3,
};
} // namespace StatusKind

/// The upload body of a request, read from its front by ReadCallback.
struct SyncUploadBody
{
    std::string bytes;
    size_t offset = 0; ///< bytes already handed to libcurl
};

/// libcurl's write callback: appends size × count bytes to the wxMemoryBuffer* buffer (a null buffer
/// stores nothing) and returns size × count.
size_t WriteCallback(char* data, size_t size, size_t count, void* buffer);
/// libcurl's read callback over a SyncUploadBody*: copies at most size × count of the bytes left,
/// consuming them, and returns how many it copied (0 with a null buffer or none left).
size_t ReadCallback(char* destination, size_t size, size_t count, void* buffer);

/// The text of a result: with a status other than 0 the reason of that status in the kind's table
/// (StatusKind; "Unknown error" for a code or kind without one), else the text of the libcurl result
/// code (1 to 77; "Unknown error" for others, 0 included). Static text.
const wchar_t* GetStatusText(int curlCode, int status, int kind);

/// A reply made fit for a message box: every "<...>" span removed, line breaks made blanks, and a
/// line break put in front of a result that is not empty.
wxString StripTags(const wxString& text);

/// Every byte of the text's UTF-8 as "%" and two lower-case hexadecimal digits (the calendar login).
wxString UrlEncode(const wxString& text);
/// The text's UTF-8 with every byte other than an ASCII letter, digit, "." or "_" as "%" and two
/// upper-case hexadecimal digits (the task service's parameters).
wxString UrlEncodeValue(const wxString& text);

/// The proxy options a request gets from the proxy settings (see SetProxy).
struct ProxyOptions
{
    bool useProxy = false; ///< false: none set, or the configured one bypassed
    bool bypass = false;   ///< a configured proxy bypassed for a direct attempt
    std::string host;      ///< CURLOPT_PROXY (UTF-8)
    long type = CURLPROXY_HTTP;
    std::string credentials; ///< CURLOPT_PROXYUSERPWD: the user, or user ":" password; empty: none
};

/// What SetProxy sets: nothing when no proxy server is configured (libcurl's own rules, such as the
/// environment's proxy variables, apply), a direct connection when directConnection and retryDirect
/// are both set; else the server, its type (1 SOCKS4, 2 SOCKS5, any other HTTP) and, with a user, the
/// user alone or user ":" the password (decoded with Sorvandine_Decode) as basic credentials.
ProxyOptions GetProxyOptions(const ProxyParameters& proxy, bool directConnection, bool retryDirect);

/// A transfer's outcome judged: SYNC_OK for libcurl's 0 with a 2xx status; SYNC_SERVICE_FAILURE when the
/// server was not reached (no proxy, no host, no connection, a connection that timed out) or the
/// transfer was ended because its worker quits; SYNC_ERROR for everything else.
int JudgeTransfer(int curlCode, long status, bool connected);
/// Whether a failed transfer goes without a message: one the next pass retries at once without the proxy
/// (it did not reach the server, retryDirect is set and directConnection clear), and one ended because
/// the worker quits.
bool IsSilentFailure(int curlCode, bool connected, bool retryDirect, bool directConnection);
/// Logs "Result: (%i) %i %s." at LOG_INFO.
void LogTransferResult(const CCalendarHandler* handler, int curlCode, long status);
/// Logs the first characters of a reply at LOG_DEBUG (the body of a failed request: 256, 512 for a login).
void LogReply(const CCalendarHandler* handler, const wxString& reply, size_t characters);
/// "[" + the local time as "%X" + "] ": the start of every message the online plug-ins show.
wxString GetMessageTimePrefix();
/// The message of a failed request: the time prefix, the format (already translated; "%i %i %s" take
/// curlCode, status and GetStatusText(curlCode, status, 1)) and StripTags of the reply.
wxString FormatReplyError(const wxString& format, int curlCode, long status, const wxString& reply);
/// Shows the text to the user without waiting (Sorvandine_Message, OK with the warning icon, posted), or
/// logs it as an error line when errors are suppressed.
void ReportSyncError(const CCalendarHandler* handler, const wxString& text, bool suppressErrors);

/// One request: a libcurl easy handle set up as every request of the online plug-ins is, with the reply's
/// body and headers collected. The caller adds the request's own options (through GetHandle where no
/// method here fits) and performs it; everything is freed with the object.
class CSyncRequest
{
public:
    /// A handle with the shared set-up. With a worker, the transfer ends (libcurl's 42) as soon as that
    /// worker is asked to quit.
    explicit CSyncRequest(const CSyncWorker* worker = nullptr);
    ~CSyncRequest();
    CSyncRequest(const CSyncRequest&) = delete;
    CSyncRequest& operator=(const CSyncRequest&) = delete;

    /// False when libcurl could not make a handle: nothing else may be called then.
    bool IsValid() const { return m_Handle != nullptr; }
    CURL* GetHandle() const { return m_Handle; }

    void SetUrl(const wxString& url);
    void SetUserAgent(const char* agent);
    /// Adds a header line ("Name: value") to the request's list.
    void AddHeader(const wxString& line);
    /// Follows redirects (HTTPS only, at most 5; credentials never go to another host).
    void SetFollowRedirects(bool follow);
    /// Sets the proxy options of GetProxyOptions, or clears them (the handle may be reused).
    void SetProxy(const ProxyParameters& proxy, bool directConnection, bool retryDirect);
    /// A POST of the bytes as a form body.
    void SetPostBody(const std::string& bytes);
    /// An upload (HTTP PUT) of the bytes through ReadCallback.
    void SetPutBody(const std::string& bytes);
    /// Makes the upload body whole again and empties the reply, for a request sent again.
    void Rewind();

    /// Runs the transfer; libcurl's result code. The status and whether a connection was made are kept.
    int Perform();
    int GetCurlCode() const { return m_CurlCode; }
    /// The reply's HTTP status (0 when none came).
    long GetStatus() const { return m_Status; }
    /// Whether a connection to the server (or proxy) was made.
    bool WasConnected() const { return m_Connected; }
    /// The reply's body as bytes, and as text (UTF-8 up to its first zero byte).
    const wxMemoryBuffer& GetBody() const { return m_Body; }
    wxString GetBodyText() const;
    /// The reply's header lines as text.
    wxString GetHeaderText() const;

private:
    static int OnProgress(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* m_Handle = nullptr;
    const CSyncWorker* m_Worker;
    curl_slist* m_Headers = nullptr;
    std::string m_PostBody;
    SyncUploadBody m_Upload;
    std::string m_ProxyHost;
    std::string m_ProxyCredentials;
    wxMemoryBuffer m_Body{1024};
    wxMemoryBuffer m_HeaderBytes{1024};
    int m_CurlCode = CURLE_OK;
    long m_Status = 0;
    bool m_Connected = false;
};

/// Text of a reply buffer: its UTF-8 up to the first zero byte (read as Latin-1 when it is not UTF-8).
wxString ReplyText(const wxMemoryBuffer& bytes);
