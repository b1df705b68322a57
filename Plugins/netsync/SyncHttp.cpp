// Online calendars: the shared HTTP layer of the online plug-ins.
#include "SyncHttp.h"
#include "SyncCalendarHandler.h"
#include "SyncEndpoints.h"
#include "SyncWorker.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstring>

namespace
{
// Runs the plug-ins' HTTP transfers through libcurl and turns their outcome into results, log
// lines and messages. A CSyncRequest is set up by its setters, Perform runs it, and the callbacks
// feed the upload and collect headers and body in the request's own buffers. The curl code, HTTP
// status and connected flag that Perform records are what JudgeTransfer and IsSilentFailure take
// to decide whether an operation is retried and whether the user hears of it. Rewind comes before
// the same request is performed again. The free functions keep no state between calls.
struct StatusText
{
    int code;
    const wchar_t* text;
};

const wchar_t* const UNKNOWN_ERROR = L"Unknown error";

// The reason phrases of HTTP/1.1, 302 worded as earlier versions of it did.
const StatusText HTTP_STATUS_TEXTS[] = {
    {100, L"Continue"},
    {101, L"Switching Protocols"},
    {200, L"OK"},
    {201, L"Created"},
    {202, L"Accepted"},
    {203, L"Non-Authoritative Information"},
    {204, L"No Content"},
    {205, L"Reset Content"},
    {206, L"Partial Content"},
    {300, L"Multiple Choices"},
    {301, L"Moved Permanently"},
    {302, L"Moved temporarily"},
    {303, L"See Other"},
    {304, L"Not Modified"},
    {305, L"Use Proxy"},
    {307, L"Temporary Redirect"},
    {400, L"Bad Request"},
    {401, L"Unauthorized"},
    {402, L"Payment Required"},
    {403, L"Forbidden"},
    {404, L"Not Found"},
    {405, L"Method Not Allowed"},
    {406, L"Not Acceptable"},
    {407, L"Proxy Authentication Required"},
    {408, L"Request Timeout"},
    {409, L"Conflict"},
    {410, L"Gone"},
    {411, L"Length Required"},
    {412, L"Precondition Failed"},
    {413, L"Request Entity Too Large"},
    {414, L"Request-URI Too Long"},
    {415, L"Unsupported Media Type"},
    {416, L"Requested Range Not Satisfiable"},
    {417, L"Expectation Failed"},
    {500, L"Internal Server Error"},
    {501, L"Not Implemented"},
    {502, L"Bad Gateway"},
    {503, L"Service Unavailable"},
    {504, L"Gateway Timeout"},
    {505, L"HTTP Version Not Supported"},
};

// The reply texts of the FTP standard.
const StatusText FTP_STATUS_TEXTS[] = {
    {110, L"Restart marker reply"},
    {120, L"Service ready in (n) minutes"},
    {125, L"Data connection already open, transfer starting"},
    {150, L"File status okay, about to open data connection"},
    {200, L"Command okay"},
    {202, L"Command not implemented"},
    {211, L"System status, or system help reply"},
    {212, L"Directory status"},
    {213, L"File status"},
    {214, L"Help message"},
    {215, L"NAME system type. (NAME is an official system name from the list in the Assigned Numbers document.)"},
    {220, L"Service ready for new user"},
    {221, L"Service closing control connection. (Logged out if appropriate.)"},
    {225, L"Data connection open, no transfer in progress"},
    {226, L"Closing data connection. Requested file action successful (file transfer, abort, etc.)"},
    {227, L"Entering Passive Mode"},
    {230, L"User logged in, proceed"},
    {250, L"Requested file action okay, completed"},
    {257, L"\"PATHNAME\" created"},
    {331, L"User name okay, need password"},
    {332, L"Need account for login"},
    {350, L"Requested file action pending further information"},
    {421, L"Service not available, closing control connection"},
    {425, L"Can't open data connection"},
    {426, L"Connection closed, transfer aborted"},
    {450, L"Requested file action not taken. File unavailable (e.g., file busy)"},
    {451, L"Requested action aborted, local error in processing"},
    {452, L"Requested action not taken. Insufficient storage space in system"},
    {500, L"Syntax error, command unrecognized. This may include errors such as command line too long"},
    {501, L"Syntax error in parameters or arguments"},
    {502, L"Command not implemented"},
    {503, L"Bad sequence of commands"},
    {504, L"Command not implemented for that parameter"},
    {530, L"User not logged in"},
    {532, L"Need account for storing files"},
    {550, L"Requested action not taken. File unavailable (e.g., file not found, no access)"},
    {552, L"Requested file action aborted, storage allocation exceeded"},
    {553, L"Requested action not taken. Illegal file name"},
};

// libcurl's result codes 1 to 77, in order.
const wchar_t* const CURL_RESULT_TEXTS[] = {
    L"Unsupported protocol",
    L"Initialization failed",
    L"The URL is malformed",
    L"The URL is malformed",
    L"Couldn't resolve the proxy",
    L"Couldn't resolve the host",
    L"Couldn't connect to the server",
    L"Weird reply from the FTP server",
    L"A service was denied by the FTP server due to lack of access",
    L"Incorrect FTP password",
    L"Weird password reply from the server",
    L"Weird user reply from the server",
    L"Weird PASV reply from the server",
    L"Weird 227 reply from the server",
    L"Cannot get the FTP host",
    L"Cannot reconnect to the FTP server",
    L"Unable to set FTP to binary mode",
    L"Partial file",
    L"Unable to retrieve the file",
    L"FTP write error",
    L"FTP quote error",
    L"HTTP returned error",
    L"Write error",
    L"Malformed username",
    L"Failed FTP upload",
    L"Couldn't open/read from file",
    L"Out of memory",
    L"The timeout time was reached",
    L"TYPE A failed",
    L"FTP PORT operation failed",
    L"The REST command failed",
    L"The SIZE command failed",
    L"RANGE command didn't work",
    L"HTTP post error",
    L"Wrong when connecting with SSL",
    L"Couldn't resume download",
    L"Couldn't read the file",
    L"LDAP bind error",
    L"LDAP search failed",
    L"Library not found",
    L"Function not found",
    L"Aborted by callback",
    L"Bad function argument",
    L"NOT USED",
    L"CURLOPT_INTERFACE failed",
    L"NOT USED",
    L"catch endless re-direct loops",
    L"User specified an unknown option",
    L"Malformed telnet option",
    L"NOT USED",
    L"Peer's certificate wasn't ok",
    L"When this is a specific error",
    L"SSL crypto engine not found",
    L"Can not set SSL crypto engine as default",
    L"Failed sending network data",
    L"Failure in receiving network data",
    L"Share is in use",
    L"Problem with the local certificate",
    L"Couldn't use specified cipher",
    L"Problem with the CA cert (path?)",
    L"Unrecognized transfer encoding",
    L"Invalid LDAP URL",
    L"Maximum file size exceeded",
    L"Requested FTP SSL level failed",
    L"Sending the data requires a rewind that failed",
    L"Failed to initialise ENGINE",
    L"User: password or similar was not accepted and we failed to login",
    L"File not found on server",
    L"Permission problem on server",
    L"Out of disk space on server",
    L"Illegal TFTP operation",
    L"Unknown transfer ID",
    L"File already exists",
    L"No such user",
    L"Conversion failed",
    L"Caller must register conversion callbacks",
    L"Could not load CACERT file, missing or wrong format",
};
// GetStatusText accepts codes 1 to 77 and indexes the table with the code minus 1, so a missing or
// extra row would read past the end or shift the texts.
static_assert(sizeof CURL_RESULT_TEXTS / sizeof *CURL_RESULT_TEXTS == 77, "libcurl's codes 1 to 77");

template <size_t N> const wchar_t* FindStatusText(const StatusText (&table)[N], int code)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [code](const StatusText& entry) { return entry.code == code; });
    return found == std::end(table) ? UNKNOWN_ERROR : found->text;
}

// UrlEncode writes its escapes with the lower-case digits, UrlEncodeValue with the upper-case
// ones.
const char HEX_LOWER[] = "0123456789abcdef";
const char HEX_UPPER[] = "0123456789ABCDEF";

// Redirects are followed only to HTTPS, and at most this often.
constexpr long MAX_REDIRECTS = 5;
// Limits the connect phase only. When it runs out, libcurl returns CURLE_OPERATION_TIMEDOUT, the
// code IsUnreachable weighs together with the connected flag.
constexpr long CONNECT_TIMEOUT_S = 30;

// True when the request cannot have reached the service: a name was not resolved, the connection
// was refused, or time ran out before one was made. A timeout on an existing connection is left
// out, because the service may already have acted on the request.
bool IsUnreachable(int curlCode, bool connected)
{
    return curlCode == CURLE_COULDNT_RESOLVE_PROXY || curlCode == CURLE_COULDNT_RESOLVE_HOST ||
           curlCode == CURLE_COULDNT_CONNECT || (curlCode == CURLE_OPERATION_TIMEDOUT && !connected);
}
} // namespace

// Serves both body and headers; the buffer is the wxMemoryBuffer set as the callback's data.
// libcurl aborts a transfer when fewer bytes are reported than it delivered, so the full count is
// returned even when there is no buffer and the data is dropped.
size_t WriteCallback(char* data, size_t size, size_t count, void* buffer)
{
    const size_t bytes = size * count;
    if (buffer && bytes) static_cast<wxMemoryBuffer*>(buffer)->AppendData(data, bytes);
    return bytes;
}

size_t ReadCallback(char* destination, size_t size, size_t count, void* buffer)
{
    if (!buffer) return 0;
    SyncUploadBody& body = *static_cast<SyncUploadBody*>(buffer);
    // The offset is capped at the size so that the unsigned subtraction cannot wrap. With 10
    // bytes, offset 8 and room for 16, left is 2 and 2 bytes are copied; the next call returns 0,
    // which tells libcurl that the upload has ended.
    const size_t left = body.bytes.size() - std::min(body.offset, body.bytes.size());
    const size_t bytes = std::min(left, size * count);
    if (bytes) std::memcpy(destination, body.bytes.data() + body.offset, bytes);
    body.offset += bytes;
    return bytes;
}

const wchar_t* GetStatusText(int curlCode, int status, int kind)
{
    // A status from the server takes precedence over the curl code: code 0 with HTTP status 404
    // gives "Not Found". Only without a status does the curl code speak: status 0 with code 7
    // gives "Couldn't connect to the server". Code 0 with status 0 has no text and gives "Unknown
    // error".
    if (status != 0)
    {
        switch (kind)
        {
        case StatusKind::HTTP:
        case StatusKind::HTTPS: return FindStatusText(HTTP_STATUS_TEXTS, status);
        case StatusKind::FTP: return FindStatusText(FTP_STATUS_TEXTS, status);
        default: return UNKNOWN_ERROR;
        }
    }
    if (curlCode < 1 || curlCode > 77) return UNKNOWN_ERROR;
    return CURL_RESULT_TEXTS[curlCode - 1];
}

wxString StripTags(const wxString& text)
{
    wxString result = text;
    // Each round removes one tag, so the text shrinks until no complete tag is left; a "<" without
    // a later ">" ends the loop and stays. "<h1>Error</h1>\nBad" becomes "Error\nBad", then "Error
    // Bad", and is returned with a line break in front, so that it can follow another message
    // directly.
    for (;;)
    {
        const size_t open = result.find(wxS('<'));
        if (open == wxString::npos) break;
        const size_t close = result.find(wxS('>'), open);
        if (close == wxString::npos) break;
        result.erase(open, close - open + 1);
    }
    result.Replace(wxS("\n"), wxS(" "));
    return result.empty() ? result : wxS("\n") + result;
}

// Escapes every byte of the UTF-8 form, letters and digits included: "A" becomes "%41" and "é",
// two bytes long, becomes "%c3%a9". The output is exactly three times the input's length.
wxString UrlEncode(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string out;
    out.reserve(utf8.length() * 3);
    for (size_t i = 0; i < utf8.length(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(utf8.data()[i]);
        out += '%';
        out += HEX_LOWER[byte >> 4];
        out += HEX_LOWER[byte & 0xF];
    }
    return wxString::FromAscii(out.c_str());
}

// Keeps ASCII letters, digits, "." and "_" and escapes every other byte, so "a b-c" becomes
// "a%20b%2Dc". It is meant for a single value: the "&" and "=" of a whole query would be escaped
// too.
wxString UrlEncodeValue(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string out;
    out.reserve(utf8.length() * 3);
    for (size_t i = 0; i < utf8.length(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(utf8.data()[i]);
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '.' || byte == '_';
        if (kept)
            out += static_cast<char>(byte);
        else
        {
            out += '%';
            out += HEX_UPPER[byte >> 4];
            out += HEX_UPPER[byte & 0xF];
        }
    }
    return wxString::FromAscii(out.c_str());
}

// Chooses between three cases. Without a server the options stay as constructed, and SetProxy
// leaves the choice to libcurl. With a server, the proxy is bypassed only when both flags are set;
// directConnection without retryDirect still goes through the proxy. A type other than 1 or 2
// means an HTTP proxy.
ProxyOptions GetProxyOptions(const ProxyParameters& proxy, bool directConnection, bool retryDirect)
{
    ProxyOptions options;
    if (proxy.server.empty()) return options;
    if (directConnection && retryDirect)
    {
        options.bypass = true;
        return options;
    }
    options.useProxy = true;
    options.host = std::string(proxy.server.utf8_str());
    options.type = proxy.type == 1 ? CURLPROXY_SOCKS4 : proxy.type == 2 ? CURLPROXY_SOCKS5 : CURLPROXY_HTTP;
    if (!proxy.user.empty())
    {
        wxString credentials = proxy.user;
        if (!proxy.password.empty())
        {
            // Decoding works in place, so it is done on a copy and the caller's parameters keep
            // the encoded password. A password without a user name is never used.
            wxString password = proxy.password;
            Sorvandine_Decode(password, true);
            credentials += wxS(":") + password;
        }
        options.credentials = std::string(credentials.utf8_str());
    }
    return options;
}

// Decides the fate of a queued operation. Only a finished transfer with a status of 200 to 299 is
// a success: 204 / 100 is 2, while 302 / 100 is 3 and gives SYNC_ERROR. An unreachable service or
// a transfer stopped because the worker quits gives SYNC_SERVICE_FAILURE, which keeps the
// operation for a later try.
int JudgeTransfer(int curlCode, long status, bool connected)
{
    if (curlCode == CURLE_OK && status / 100 == 2) return SYNC_OK;
    if (IsUnreachable(curlCode, connected) || curlCode == CURLE_ABORTED_BY_CALLBACK) return SYNC_SERVICE_FAILURE;
    return SYNC_ERROR;
}

// Tells which failures need no report: a transfer stopped by the worker's quitting, and an
// unreachable service on the first, proxied attempt when a direct one may still follow. Once
// directConnection is set there is no further fallback, so the failure is reported.
bool IsSilentFailure(int curlCode, bool connected, bool retryDirect, bool directConnection)
{
    if (curlCode == CURLE_ABORTED_BY_CALLBACK) return true;
    return IsUnreachable(curlCode, connected) && retryDirect && !directConnection;
}

void LogTransferResult(const CCalendarHandler* handler, int curlCode, long status)
{
    SyncLog(handler, LOG_INFO, L"Result: (%i) %i %s.", curlCode, static_cast<int>(status),
            GetStatusText(curlCode, static_cast<int>(status), StatusKind::HTTP));
}

void LogReply(const CCalendarHandler* handler, const wxString& reply, size_t characters)
{
    // Leaves before the reply is cut and converted when the line would not be logged.
    if (!SyncLogWanted(LOG_DEBUG)) return;
    SyncLog(handler, LOG_DEBUG, L"%s", static_cast<const wchar_t*>(reply.Left(characters).wc_str()));
}

wxString GetMessageTimePrefix() { return wxS("[") + wxDateTime::Now().Format(wxS("%X")) + wxS("] "); }

// The format must take two integers and a wide string, in this order: curl code, HTTP status and
// status text. StripTags brings its own leading line break, so an empty reply adds nothing after
// the message.
wxString FormatReplyError(const wxString& format, int curlCode, long status, const wxString& reply)
{
    return GetMessageTimePrefix() +
           wxString::Format(format, curlCode, static_cast<int>(status),
                            GetStatusText(curlCode, static_cast<int>(status), StatusKind::HTTP)) +
           StripTags(reply);
}

void ReportSyncError(const CCalendarHandler* handler, const wxString& text, bool suppressErrors)
{
    // The text may hold parts of a server's reply, so it is passed as an argument and never as the
    // format: a "%" in it is not interpreted.
    if (suppressErrors)
        SyncLog(handler, LOG_ERROR, L"%s", static_cast<const wchar_t*>(text.wc_str()));
    else
        Sorvandine_Message(text, MessageStyle::OK | MessageStyle::ICON_WARNING, true);
}

wxString ReplyText(const wxMemoryBuffer& bytes)
{
    const char* data = static_cast<const char*>(bytes.GetData());
    const size_t size = bytes.GetDataLen();
    if (!data || !size) return wxString();
    // The text ends at the first zero byte, if there is one; what follows it is dropped.
    const void* zero = std::memchr(data, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : size;
    const wxString text = wxString::FromUTF8(data, length);
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. They are then read as ISO
    // 8859-1, where every byte is a character, so a reply in another encoding still yields some
    // text.
    return text.empty() && length ? wxString(data, wxConvISO8859_1, length) : text;
}

CSyncRequest::CSyncRequest(const CSyncWorker* worker) : m_Handle(curl_easy_init()), m_Worker(worker)
{
    // When libcurl gives no handle, the object stays usable in form: libcurl answers calls on a
    // null handle with an error code, so Perform reports a failed transfer.
    if (!m_Handle) return;
    CURL* h = m_Handle;
    // Transfers run on worker threads, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteCallback);
    // libcurl keeps the addresses of the two buffers, and below that of the request itself, so the
    // object must stay at its place in memory for as long as the handle lives.
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &m_Body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &WriteCallback);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &m_HeaderBytes);
    // The peer and its name are verified whatever libcurl's defaults or the environment say; the
    // certificates come from libcurl's own file unless the tests' variable names another.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& bundle = CSyncEndpoints::Get().GetCaBundle();
    if (!bundle.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, bundle.c_str());
    // Addresses come partly from the services' replies: nothing but HTTP(S) is ever fetched, and a
    // redirect (where one is followed) leads to HTTPS only. libcurl sends no credentials of a request
    // to another host than the first (CURLOPT_UNRESTRICTED_AUTH stays off).
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Off until SetFollowRedirects turns it on; a 3xx reply then ends the transfer and
    // JudgeTransfer counts it as an error.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_S);
    // A transfer has no time limit of its own; it ends when its worker is asked to quit, so that
    // stopping a calendar never waits on the network.
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CSyncRequest::OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    // libcurl calls the progress function only when this option is 0.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

CSyncRequest::~CSyncRequest()
{
    // The handle goes first because it still points to the header list and the request's buffers.
    if (m_Handle) curl_easy_cleanup(m_Handle);
    if (m_Headers) curl_slist_free_all(m_Headers);
    // The decoded proxy password, and a login's form with the account's password, are not left in freed
    // memory.
    std::fill(m_ProxyCredentials.begin(), m_ProxyCredentials.end(), '\0');
    std::fill(m_PostBody.begin(), m_PostBody.end(), '\0');
}

// libcurl calls this again and again during a transfer, also while no data moves. A result other
// than 0 ends the transfer with CURLE_ABORTED_BY_CALLBACK, which JudgeTransfer turns into a retry
// and IsSilentFailure keeps quiet. Without a worker the transfer is never stopped this way.
int CSyncRequest::OnProgress(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const CSyncWorker* worker = static_cast<CSyncRequest*>(request)->m_Worker;
    return worker && worker->IsQuitting() ? 1 : 0;
}

void CSyncRequest::SetUrl(const wxString& url) { curl_easy_setopt(m_Handle, CURLOPT_URL, url.utf8_str().data()); }

void CSyncRequest::SetUserAgent(const char* agent) { curl_easy_setopt(m_Handle, CURLOPT_USERAGENT, agent); }

void CSyncRequest::AddHeader(const wxString& line)
{
    // On failure curl_slist_append returns null and leaves the old list intact, so the result is
    // checked before m_Headers is replaced; the line is then missing, but the earlier ones are
    // neither lost nor leaked. libcurl does not copy the list, which is why the request owns it.
    curl_slist* list = curl_slist_append(m_Headers, line.utf8_str().data());
    if (!list) return;
    m_Headers = list;
    curl_easy_setopt(m_Handle, CURLOPT_HTTPHEADER, m_Headers);
}

void CSyncRequest::SetFollowRedirects(bool follow)
{
    curl_easy_setopt(m_Handle, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
}

// Can be called again on the same request, for example to go direct after a proxied attempt: each
// path sets or clears the proxy, its credentials and its authentication, so nothing carries over
// from the call before.
void CSyncRequest::SetProxy(const ProxyParameters& proxy, bool directConnection, bool retryDirect)
{
    const ProxyOptions options = GetProxyOptions(proxy, directConnection, retryDirect);
    std::fill(m_ProxyCredentials.begin(), m_ProxyCredentials.end(), '\0');
    m_ProxyHost = options.host;
    m_ProxyCredentials = options.credentials;
    if (!options.useProxy)
    {
        // A bypassed proxy means a direct connection: "" also keeps the environment's proxy away.
        curl_easy_setopt(m_Handle, CURLOPT_PROXY, options.bypass ? "" : static_cast<const char*>(nullptr));
        curl_easy_setopt(m_Handle, CURLOPT_PROXYUSERPWD, static_cast<const char*>(nullptr));
        curl_easy_setopt(m_Handle, CURLOPT_PROXYAUTH, 0L);
        return;
    }
    curl_easy_setopt(m_Handle, CURLOPT_PROXY, m_ProxyHost.c_str());
    curl_easy_setopt(m_Handle, CURLOPT_PROXYTYPE, options.type);
    if (m_ProxyCredentials.empty())
    {
        curl_easy_setopt(m_Handle, CURLOPT_PROXYUSERPWD, static_cast<const char*>(nullptr));
        curl_easy_setopt(m_Handle, CURLOPT_PROXYAUTH, 0L);
    }
    else
    {
        curl_easy_setopt(m_Handle, CURLOPT_PROXYUSERPWD, m_ProxyCredentials.c_str());
        curl_easy_setopt(m_Handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
}

void CSyncRequest::SetPostBody(const std::string& bytes)
{
    m_PostBody = bytes;
    curl_easy_setopt(m_Handle, CURLOPT_POST, 1L);
    // libcurl keeps this pointer and does not copy the bytes, so m_PostBody must not change until
    // the transfer is over. The size is given separately, so a zero byte in the body does not end
    // it.
    curl_easy_setopt(m_Handle, CURLOPT_POSTFIELDS, m_PostBody.data());
    curl_easy_setopt(m_Handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_PostBody.size()));
}

void CSyncRequest::SetPutBody(const std::string& bytes)
{
    m_Upload.bytes = bytes;
    m_Upload.offset = 0;
    // Makes the HTTP request a PUT whose body ReadCallback supplies piece by piece; the size set
    // below lets libcurl announce the length beforehand.
    curl_easy_setopt(m_Handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_Handle, CURLOPT_READFUNCTION, &ReadCallback);
    curl_easy_setopt(m_Handle, CURLOPT_READDATA, &m_Upload);
    curl_easy_setopt(m_Handle, CURLOPT_INFILESIZE, static_cast<long>(m_Upload.bytes.size()));
}

void CSyncRequest::Rewind()
{
    // After a first attempt the offset may stand at the end, and a second one would send no bytes.
    // The buffers are emptied because WriteCallback only appends, and the new reply would follow
    // the old one. A POST body needs no reset, since libcurl reads it from its start.
    m_Upload.offset = 0;
    m_Body.SetDataLen(0);
    m_HeaderBytes.SetDataLen(0);
}

int CSyncRequest::Perform()
{
    m_CurlCode = curl_easy_perform(m_Handle);
    // Cleared first so that a status of an earlier attempt cannot survive; it stays 0 when no
    // reply came, and GetStatusText then describes the curl code instead.
    m_Status = 0;
    curl_easy_getinfo(m_Handle, CURLINFO_RESPONSE_CODE, &m_Status);
    // A connection was made when libcurl took the time of its connect phase.
    curl_off_t connectTime = 0;
    m_Connected = curl_easy_getinfo(m_Handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
    return m_CurlCode;
}

wxString CSyncRequest::GetBodyText() const { return ReplyText(m_Body); }

wxString CSyncRequest::GetHeaderText() const { return ReplyText(m_HeaderBytes); }
