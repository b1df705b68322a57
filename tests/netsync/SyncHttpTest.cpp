// Tests of the HTTP layer of the online plug-ins: the texts, the encoders, the proxy settings, how a
// result is judged and reported, and real libcurl transfers against the local fake services (TLS
// trusted through SORVANDINE_CA_BUNDLE, which the test program points at the fakes' authority).
#include "FakeServices.h"
#include "SyncHttp.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"
#include "SyncWorker.h"

#include <wx/base64.h>

using namespace SyncTest;

namespace
{
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

/// A request to the URL made with the shared set-up, performed.
struct Fetched
{
    int curlCode;
    long status;
    bool connected;
    std::string body;
};

Fetched Fetch(const std::string& url, const std::function<void(CSyncRequest&)>& prepare = nullptr)
{
    CSyncRequest request;
    EXPECT_TRUE(request.IsValid());
    request.SetUrl(wxString::FromUTF8(url));
    request.SetUserAgent("Sorvandine-Test/1.0");
    if (prepare) prepare(request);
    const int code = request.Perform();
    return {code, request.GetStatus(), request.WasConnected(), Utf8(request.GetBodyText())};
}

CFakeServices& RunningFakes()
{
    CFakeServices& fakes = CFakeServices::Get();
    EXPECT_TRUE(fakes.IsRunning());
    fakes.Reset();
    return fakes;
}

std::string Basic(const std::string& credentials)
{
    return "Basic " + Utf8(wxBase64Encode(credentials.data(), credentials.size()));
}
} // namespace

TEST(SyncHttp, StatusTexts)
{
    struct Case
    {
        int curlCode, status, kind;
        const char* text;
    } cases[] = {
        {0, 200, 1, "OK"},
        {0, 302, 1, "Moved temporarily"},
        {0, 404, 2, "Not Found"},
        {0, 505, 1, "HTTP Version Not Supported"},
        {0, 299, 1, "Unknown error"},
        {7, 503, 1, "Service Unavailable"}, // a status wins over the result code
        {0, 257, 3, "\"PATHNAME\" created"},
        {0, 202, 3, "Command not implemented"},
        {0, 502, 3, "Command not implemented"},
        {0, 200, 3, "Command okay"},
        {0, 200, 4, "Unknown error"},
        {0, 0, 1, "Unknown error"},
        {1, 0, 1, "Unsupported protocol"},
        {3, 0, 1, "The URL is malformed"},
        {4, 0, 1, "The URL is malformed"},
        {6, 0, 1, "Couldn't resolve the host"},
        {7, 0, 3, "Couldn't connect to the server"},
        {42, 0, 1, "Aborted by callback"},
        {44, 0, 1, "NOT USED"},
        {60, 0, 1, "Problem with the CA cert (path?)"},
        {77, 0, 1, "Could not load CACERT file, missing or wrong format"},
        {78, 0, 1, "Unknown error"},
        {-1, 0, 1, "Unknown error"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Utf8(GetStatusText(test.curlCode, test.status, test.kind)), test.text)
            << test.curlCode << " " << test.status << " " << test.kind;
}

TEST(SyncHttp, StripTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<html><body><p>Bad</p>\n<p>thing</p></body></html>", "\nBad thing"},
        {"", ""},
        {"<br/><p></p>", ""},
        {"plain", "\nplain"},
        {"a > b", "\na > b"},
        {"a < b", "\na < b"},
        {"x<y>z<", "\nxz<"},
        {"line\none\n", "\nline one "},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Utf8(StripTags(wxString::FromUTF8(text))), expected) << text;
}

TEST(SyncHttp, UrlEncoders)
{
    EXPECT_EQ(Utf8(UrlEncode(wxS("aZ9"))), "%61%5a%39");
    EXPECT_EQ(Utf8(UrlEncode(wxString::FromUTF8("pä ss"))), "%70%c3%a4%20%73%73");
    EXPECT_EQ(Utf8(UrlEncode(wxString())), "");
    EXPECT_EQ(Utf8(UrlEncodeValue(wxS("a b-c~d"))), "a%20b%2Dc%7Ed");
    EXPECT_EQ(Utf8(UrlEncodeValue(wxString::FromUTF8("é"))), "%C3%A9");
    EXPECT_EQ(Utf8(UrlEncodeValue(wxS("abc.DEF_123"))), "abc.DEF_123");
    EXPECT_EQ(Utf8(UrlEncodeValue(wxS("a&b=c/d%"))), "a%26b%3Dc%2Fd%25");
}

// The proxy a request gets from the settings; a stored password is decoded with the program's own code.
TEST(SyncHttp, ProxyOptionsFromTheSettings)
{
    wxString stored = wxString::FromUTF8("sécret:1");
    Sorvandine_Encode(stored, true);
    ASSERT_TRUE(stored.StartsWith(wxS("rs:")));
    struct Case
    {
        const char* name;
        ProxyParameters proxy;
        bool direct, retry;
        bool useProxy, bypass;
        std::string host;
        long type;
        std::string credentials;
    } cases[] = {
        {"no server", {wxString(), wxS("u"), stored, 0, false}, false, false, false, false, "", CURLPROXY_HTTP, ""},
        {"HTTP with user and password",
         {wxS("proxy:8080"), wxS("u"), stored, 0, false},
         false,
         false,
         true,
         false,
         "proxy:8080",
         CURLPROXY_HTTP,
         "u:sécret:1"},
        {"a user without password: the user alone",
         {wxS("proxy:8080"), wxS("u"), wxString(), 0, false},
         false,
         false,
         true,
         false,
         "proxy:8080",
         CURLPROXY_HTTP,
         "u"},
        {"no user: no credentials",
         {wxS("proxy:8080"), wxString(), stored, 0, false},
         false,
         false,
         true,
         false,
         "proxy:8080",
         CURLPROXY_HTTP,
         ""},
        {"SOCKS4",
         {wxS("socks:1080"), wxString(), wxString(), 1, false},
         false,
         false,
         true,
         false,
         "socks:1080",
         CURLPROXY_SOCKS4,
         ""},
        {"SOCKS5",
         {wxS("socks:1080"), wxString(), wxString(), 2, false},
         false,
         false,
         true,
         false,
         "socks:1080",
         CURLPROXY_SOCKS5,
         ""},
        {"another type is HTTP",
         {wxS("proxy:1"), wxString(), wxString(), 7, false},
         false,
         false,
         true,
         false,
         "proxy:1",
         CURLPROXY_HTTP,
         ""},
        {"direct while retrying without the proxy",
         {wxS("proxy:1"), wxS("u"), stored, 0, true},
         true,
         true,
         false,
         true,
         "",
         CURLPROXY_HTTP,
         ""},
        {"direct set but no retry wanted",
         {wxS("proxy:1"), wxString(), wxString(), 0, false},
         true,
         false,
         true,
         false,
         "proxy:1",
         CURLPROXY_HTTP,
         ""},
        {"retry wanted but not direct yet",
         {wxS("proxy:1"), wxString(), wxString(), 0, true},
         false,
         true,
         true,
         false,
         "proxy:1",
         CURLPROXY_HTTP,
         ""},
    };
    for (const Case& test : cases)
    {
        const ProxyOptions options = GetProxyOptions(test.proxy, test.direct, test.retry);
        EXPECT_EQ(options.useProxy, test.useProxy) << test.name;
        EXPECT_EQ(options.bypass, test.bypass) << test.name;
        EXPECT_EQ(options.host, test.host) << test.name;
        EXPECT_EQ(options.type, test.type) << test.name;
        EXPECT_EQ(options.credentials, test.credentials) << test.name;
    }
}

// How transfers are judged: only a server that was not reached (or a transfer ended because the worker
// quits) keeps an operation; a failure the next pass retries without the proxy goes unreported.
TEST(SyncHttp, JudgingTransfers)
{
    struct Case
    {
        int curlCode;
        long status;
        bool connected;
        int result;
        bool silentWithRetry; ///< retryDirect set, directConnection clear
    } cases[] = {
        {0, 200, true, SYNC_OK, false},
        {0, 201, true, SYNC_OK, false},
        {0, 302, true, SYNC_ERROR, false},
        {0, 404, true, SYNC_ERROR, false},
        {0, 0, true, SYNC_ERROR, false},
        {5, 0, false, SYNC_SERVICE_FAILURE, true},
        {6, 0, false, SYNC_SERVICE_FAILURE, true},
        {7, 0, false, SYNC_SERVICE_FAILURE, true},
        {28, 0, false, SYNC_SERVICE_FAILURE, true}, // no connection within the connect time-out
        {28, 0, true, SYNC_ERROR, false},
        {42, 0, true, SYNC_SERVICE_FAILURE, true}, // ended because the worker quits
        {52, 0, true, SYNC_ERROR, false},
        {60, 0, true, SYNC_ERROR, false},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(JudgeTransfer(test.curlCode, test.status, test.connected), test.result) << test.curlCode;
        EXPECT_EQ(IsSilentFailure(test.curlCode, test.connected, true, false), test.silentWithRetry) << test.curlCode;
        // Once direct (or without the retry), only the quit's end stays silent.
        EXPECT_EQ(IsSilentFailure(test.curlCode, test.connected, true, true), test.curlCode == 42) << test.curlCode;
        EXPECT_EQ(IsSilentFailure(test.curlCode, test.connected, false, false), test.curlCode == 42) << test.curlCode;
    }
}

// The message of a failure: the time in brackets, the operation's text with the result, the reply
// without its tags; errors suppressed go to the log instead.
TEST(SyncHttp, FailuresAreReportedWithTheTimeAndTheReply)
{
    CHostRecorder::Get().Reset();
    CSyncCalendarHandler handler(nullptr, L"Work", L"Sync Probe");
    const std::string before = Utf8(GetMessageTimePrefix());
    const wxString text =
        FormatReplyError(wxS("Google Error!\nUnable to delete the event.\nServer returned result: (%i) %i %s."), 0, 404,
                         wxS("<html><p>Bad</p>\n<p>thing</p></html>"));
    const std::string after = Utf8(GetMessageTimePrefix());
    const std::string message = Utf8(text);
    EXPECT_EQ(before.size(), Utf8(wxS("[") + wxDateTime::Now().Format(wxS("%X")) + wxS("] ")).size());
    EXPECT_TRUE(message.rfind(before, 0) == 0 || message.rfind(after, 0) == 0) << message;
    EXPECT_EQ(message.substr(before.size()),
              "Google Error!\nUnable to delete the event.\nServer returned result: (0) 404 Not Found.\nBad thing");

    ReportSyncError(&handler, text, false);
    ReportSyncError(&handler, wxS("100% wrong"), true);
    const std::vector<HostCall> messages = CHostRecorder::Get().Calls(HostCall::MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, message);
    EXPECT_EQ(messages[0].mode, 0x104);
    EXPECT_TRUE(messages[0].async);
    EXPECT_EQ(CHostRecorder::Get().CountLog("Work: 100% wrong"), 1);

    LogTransferResult(&handler, 0, 302);
    LogTransferResult(&handler, 6, 0);
    EXPECT_EQ(CHostRecorder::Get().CountLog("Work: Result: (0) 302 Moved temporarily."), 1);
    EXPECT_EQ(CHostRecorder::Get().CountLog("Work: Result: (6) 0 Couldn't resolve the host."), 1);
}

TEST(SyncHttp, WriteAndReadCallbacks)
{
    wxMemoryBuffer buffer;
    char data[] = "abcdef";
    EXPECT_EQ(WriteCallback(data, 2, 3, &buffer), 6u);
    EXPECT_EQ(WriteCallback(data, 1, 2, nullptr), 2u);
    EXPECT_EQ(std::string(static_cast<char*>(buffer.GetData()), buffer.GetDataLen()), "abcdef");
    EXPECT_EQ(Utf8(ReplyText(buffer)), "abcdef");

    SyncUploadBody body{"0123456789"};
    char out[16] = {};
    EXPECT_EQ(ReadCallback(out, 1, 4, &body), 4u);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(ReadCallback(out, 2, 4, &body), 6u); // fewer left than asked: all of them
    EXPECT_EQ(std::string(out, 6), "456789");
    EXPECT_EQ(ReadCallback(out, 1, 4, &body), 0u);
    EXPECT_EQ(ReadCallback(out, 1, 4, nullptr), 0u);
}

// A real transfer over TLS to the fake, whose authority only SORVANDINE_CA_BUNDLE names: the peer is
// verified, and the request carries what the caller set.
TEST(SyncHttp, AGetOverTlsTrustsTheAuthorityOfTheBundle)
{
    CFakeServices& fakes = RunningFakes();
    fakes.Seed("GET", "/feed", 200, "<feed>ünï</feed>");
    const Fetched fetched = Fetch(fakes.TlsOrigin() + "/feed?x=1", [](CSyncRequest& request)
                                  { request.AddHeader(wxS("Authorization: GoogleLogin auth=token")); });
    EXPECT_EQ(fetched.curlCode, 0);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, "<feed>ünï</feed>");
    EXPECT_EQ(JudgeTransfer(fetched.curlCode, fetched.status, fetched.connected), SYNC_OK);
    const std::vector<FakeRequest> log = fakes.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].port, "tls");
    EXPECT_EQ(log[0].target, "/feed?x=1");
    EXPECT_EQ(log[0].Header("User-Agent"), "Sorvandine-Test/1.0");
    EXPECT_EQ(log[0].Header("Authorization"), "GoogleLogin auth=token");
}

// Uploads: a form POST and a PUT through the read callback arrive whole.
TEST(SyncHttp, PostAndPutBodiesArriveWhole)
{
    CFakeServices& fakes = RunningFakes();
    const std::string form = "Email=a%40b&Passwd=%70%77";
    const std::string entry(100000, 'e'); // more than one read of libcurl's
    EXPECT_EQ(Fetch(fakes.TlsOrigin() + "/login", [&](CSyncRequest& r) { r.SetPostBody(form); }).status, 404);
    EXPECT_EQ(Fetch(fakes.TlsOrigin() + "/entry", [&](CSyncRequest& r) { r.SetPutBody(entry); }).status, 404);
    const std::vector<FakeRequest> log = fakes.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].body, form);
    EXPECT_EQ(log[1].method, "PUT");
    EXPECT_EQ(log[1].body, entry);
}

// Where the server cannot be reached or not trusted.
TEST(SyncHttp, UnreachableAndUntrustedServers)
{
    CFakeServices& fakes = RunningFakes();
    const Fetched closed = Fetch("https://127.0.0.1:" + std::to_string(CFakeServices::ClosedPort()) + "/feed");
    EXPECT_EQ(closed.curlCode, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(JudgeTransfer(closed.curlCode, closed.status, closed.connected), SYNC_SERVICE_FAILURE);

    const Fetched nameless = Fetch("https://name.invalid/feed");
    EXPECT_EQ(nameless.curlCode, CURLE_COULDNT_RESOLVE_HOST);
    EXPECT_EQ(JudgeTransfer(nameless.curlCode, nameless.status, nameless.connected), SYNC_SERVICE_FAILURE);

    // A certificate of another authority is refused, whatever the reply would have been.
    fakes.Seed("*", "/feed", 200, "secret");
    const Fetched foreign = Fetch(fakes.ForeignTlsOrigin() + "/feed");
    EXPECT_EQ(foreign.curlCode, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(foreign.body, "");
    EXPECT_EQ(JudgeTransfer(foreign.curlCode, foreign.status, foreign.connected), SYNC_ERROR);
    // The handshake failed before anything was sent: the fake logged no request.
    EXPECT_TRUE(fakes.Log().empty());
}

// Redirects, where a request follows them: HTTPS only, at most five, and the request's credentials never
// go to another host. Without following, the 302 comes back to the caller.
TEST(SyncHttp, RedirectsFollowedGoToHttpsOnlyAndKeepCredentialsHome)
{
    CFakeServices& fakes = RunningFakes();
    fakes.Seed("GET", "/landing", 200, "landed");
    const auto following = [](CSyncRequest& request)
    {
        request.SetFollowRedirects(true);
        request.AddHeader(wxS("Authorization: GoogleLogin auth=secret-token"));
    };

    fakes.Fault("/to-other-host", "redirect", 1,
                ", \"location\": " + CFakeServices::Json(fakes.TlsOriginByName() + "/landing"));
    const Fetched moved = Fetch(fakes.TlsOrigin() + "/to-other-host", following);
    EXPECT_EQ(moved.curlCode, 0);
    EXPECT_EQ(moved.body, "landed");
    std::vector<FakeRequest> log = fakes.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Header("Authorization"), "GoogleLogin auth=secret-token");
    EXPECT_EQ(log[1].target, "/landing");
    EXPECT_EQ(log[1].Header("Host"), "localhost:" + std::to_string(fakes.Port("tls")));
    EXPECT_EQ(log[1].Header("Authorization"), "<none>");

    fakes.Reset();
    fakes.Fault("/to-plain", "redirect", 1, ", \"location\": " + CFakeServices::Json(fakes.PlainOrigin() + "/landing"));
    const Fetched plain = Fetch(fakes.TlsOrigin() + "/to-plain", following);
    EXPECT_EQ(plain.curlCode, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(fakes.Log().size(), 1u) << "the plain server was never asked";

    fakes.Reset();
    fakes.Fault("/loop", "redirect", -1, ", \"location\": " + CFakeServices::Json(fakes.TlsOrigin() + "/loop"));
    const Fetched loop = Fetch(fakes.TlsOrigin() + "/loop", following);
    EXPECT_EQ(loop.curlCode, CURLE_TOO_MANY_REDIRECTS);
    EXPECT_EQ(fakes.Log().size(), 6u) << "the first request and five redirects";

    fakes.Reset();
    fakes.Fault("/moved", "redirect", 1, ", \"location\": " + CFakeServices::Json(fakes.TlsOrigin() + "/landing"));
    const Fetched unfollowed = Fetch(fakes.TlsOrigin() + "/moved");
    EXPECT_EQ(unfollowed.curlCode, 0);
    EXPECT_EQ(unfollowed.status, 302);
    EXPECT_EQ(fakes.Log().size(), 1u);
}

// The proxy settings reach the wire: an HTTP proxy gets the request with basic credentials (the user
// alone when there is no password, none without a user), SOCKS proxies their own greeting, and a
// direct retry bypasses the proxy.
TEST(SyncHttp, ProxySettingsReachTheProxy)
{
    CFakeServices& fakes = RunningFakes();
    wxString stored = wxS("pass word");
    Sorvandine_Encode(stored, true);
    const wxString httpProxy = wxString::Format(wxS("127.0.0.1:%d"), fakes.PlainPort());
    const wxString socksProxy = wxString::Format(wxS("127.0.0.1:%d"), fakes.SocksPort());
    // An address, not a name: a SOCKS4 proxy is given the address, so the name would be resolved here.
    const std::string target = "http://192.0.2.1/feed";
    struct Case
    {
        const char* name;
        ProxyParameters proxy;
        bool direct;
        std::string method;        ///< what the proxy saw
        std::string authorization; ///< its Proxy-Authorization header
    } cases[] = {
        {"user and password", {httpProxy, wxS("user"), stored, 0, false}, false, "GET", Basic("user:pass word")},
        {"user alone", {httpProxy, wxS("user"), wxString(), 0, false}, false, "GET", Basic("user:")},
        {"no user", {httpProxy, wxString(), stored, 0, false}, false, "GET", "<none>"},
        {"SOCKS4", {socksProxy, wxString(), wxString(), 1, false}, false, "SOCKS4", "<none>"},
        {"SOCKS5", {socksProxy, wxString(), wxString(), 2, false}, false, "SOCKS5", "<none>"},
    };
    for (const Case& test : cases)
    {
        fakes.Reset();
        Fetch(target,
              [&](CSyncRequest& request) { request.SetProxy(test.proxy, test.direct, test.proxy.retryDirect); });
        const std::vector<FakeRequest> log = fakes.Log();
        ASSERT_EQ(log.size(), 1u) << test.name;
        EXPECT_EQ(log[0].method, test.method) << test.name;
        if (test.method == "GET")
        {
            EXPECT_EQ(log[0].target, target) << test.name;
            EXPECT_EQ(log[0].Header("Proxy-Authorization"), test.authorization) << test.name;
        }
    }

    // Bypassed for a direct retry: the request goes to the server itself.
    fakes.Reset();
    const Fetched direct =
        Fetch(fakes.PlainOrigin() + "/direct",
              [&](CSyncRequest& request) {
                  request.SetProxy(ProxyParameters{wxS("127.0.0.1:1"), wxS("user"), stored, 0, true}, true, true);
              });
    EXPECT_EQ(direct.status, 404);
    std::vector<FakeRequest> log = fakes.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "/direct");
    EXPECT_EQ(log[0].Header("Proxy-Authorization"), "<none>");
    // A proxy that cannot be reached is a service failure, retried.
    const Fetched unreachable =
        Fetch(target,
              [&](CSyncRequest& request)
              {
                  request.SetProxy(ProxyParameters{wxString::Format(wxS("127.0.0.1:%d"), CFakeServices::ClosedPort()),
                                                   wxString(), wxString(), 0, true},
                                   false, true);
              });
    EXPECT_EQ(unreachable.curlCode, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(JudgeTransfer(unreachable.curlCode, unreachable.status, unreachable.connected), SYNC_SERVICE_FAILURE);
}

// The fake services' faults as the layer sees them: an error status with a page, a connection closed
// without a reply, a fault that wears off after its count; the log holds when each request ran.
TEST(SyncHttp, TheFakeServicesFaultsAsTransfersSeeThem)
{
    CFakeServices& fakes = RunningFakes();
    fakes.Seed("GET", "/feed", 200, "fine");
    fakes.Fault("/feed", "status", 1, ", \"status\": 503, \"body\": \"<h1>Busy</h1>\"");
    fakes.Fault("/feed", "close", 1);
    const Fetched busy = Fetch(fakes.TlsOrigin() + "/feed");
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, "<h1>Busy</h1>");
    EXPECT_EQ(JudgeTransfer(busy.curlCode, busy.status, busy.connected), SYNC_ERROR);
    const Fetched closed = Fetch(fakes.TlsOrigin() + "/feed");
    EXPECT_EQ(closed.curlCode, CURLE_GOT_NOTHING);
    EXPECT_EQ(JudgeTransfer(closed.curlCode, closed.status, closed.connected), SYNC_ERROR);
    const Fetched fine = Fetch(fakes.TlsOrigin() + "/feed");
    EXPECT_EQ(fine.body, "fine");
    const std::vector<FakeRequest> log = fakes.Log();
    ASSERT_EQ(log.size(), 3u);
    for (const FakeRequest& request : log)
    {
        EXPECT_GT(request.start, 0);
        EXPECT_GE(request.end, request.start);
    }
    EXPECT_LE(log[0].end, log[1].start);
}
