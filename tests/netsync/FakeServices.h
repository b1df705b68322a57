// Tests of the online plug-ins: the local fake services (tests/fakes/fake_services.py), started once
// for the test process on first use and ended by their process id when it ends. The tests seed
// replies, inject faults and read the request log through its control port.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SyncTest
{
/// One request the fake services saw.
struct FakeRequest
{
    int id = 0;
    std::string port; ///< "tls", "foreign_tls", "plain", "socks"
    std::string method;
    std::string target;  ///< as sent: a path and query, or an absolute URL (through a proxy)
    int64_t start = 0;   ///< ms since 1970
    int64_t end = -1;    ///< -1 while it runs
    std::string headers; ///< "Name: value\n" lines
    std::string body;
    /// The value of the header (first of that name, any case), or "<none>".
    std::string Header(const std::string& name) const;
};

/// The text with its %XX escapes read.
std::string PercentDecode(const std::string& text);

class CFakeServices
{
public:
    /// The process's fake services, started on the first call (in the folder SetFolder named).
    /// IsRunning tells whether that worked.
    static CFakeServices& Get();
    /// Where the fakes keep their certificates; ca.pem there is their authority.
    static void SetFolder(const std::string& folder);
    /// Ends the fakes (SIGTERM to their process id), if they were started.
    static void Shutdown();

    bool IsRunning() const { return m_Pid > 0; }
    /// "https://127.0.0.1:port", "https://localhost:port" (the same server by another host name), the
    /// server whose certificate comes from another authority, and the plain HTTP one.
    std::string TlsOrigin() const;
    std::string TlsOriginByName() const;
    std::string ForeignTlsOrigin() const;
    std::string PlainOrigin() const;
    int PlainPort() const { return Port("plain"); }
    int SocksPort() const { return Port("socks"); }
    int Port(const std::string& name) const;

    void Reset();
    /// The reply to method ("*": any) and path (query ignored) until the next reset.
    void Seed(const std::string& method, const std::string& path, int status, const std::string& body,
              const std::map<std::string, std::string>& headers = {});
    /// A fault for requests whose path begins with path: kind "status", "close", "hang" or "redirect";
    /// extra holds further JSON members (",\"location\": ...").
    void Fault(const std::string& path, const std::string& kind, int count = 1, const std::string& extra = "");
    /// Frees the requests that hang.
    void Release();
    std::vector<FakeRequest> Log() const;
    /// Waits until at least count requests were logged; false after timeoutMs.
    bool WaitForRequests(size_t count, int timeoutMs) const;

    /// A port of 127.0.0.1 nothing listens on (it was free a moment ago).
    static int ClosedPort();
    /// A JSON string literal of the text.
    static std::string Json(const std::string& text);
    /// A request to the control port (a service's own ones too: see the routes_NAME.py modules); true for
    /// a 200 reply, whose body goes to reply.
    bool Control(const std::string& method, const std::string& path, const std::string& body,
                 std::string* reply = nullptr) const;
    /// A request to the plain HTTP service (where a service's stand-in keeps its test routes, such as
    /// "/fake-rtm/..."): a POST with body when method is "POST", else a GET; the answer's body.
    std::string Plain(const std::string& method, const std::string& path, const std::string& body = "") const;

private:
    CFakeServices() = default;
    /// Sends the request to the fakes' port of that name; true for a 200 reply, whose body goes to reply.
    bool Send(const std::string& port, const std::string& method, const std::string& path, const std::string& body,
              std::string* reply) const;
    void Start();

    int m_Pid = -1;
    std::map<std::string, int> m_Ports;
};
} // namespace SyncTest
