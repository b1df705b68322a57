// Tests of the online plug-ins: starting, driving and ending the fake services.
#include "FakeServices.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SyncTest
{
namespace
{
std::string g_fakeFolder = "/tmp";
CFakeServices* g_fakes = nullptr;

// The body may arrive in several pieces, so each one is appended. curl treats any return value
// other than the number of bytes it handed over as a write error and ends the transfer.
size_t AppendToString(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

/// The number after "name": in the ready line, or -1.
int ReadyNumber(const std::string& line, const std::string& name)
{
    // The opening quote is part of the key, so a search for "tls" does not stop inside
    // "foreign_tls".
    const std::string key = "\"" + name + "\": ";
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
}

// Keeps empty fields, so n tabs always give n + 1 fields: "a\t\tb" gives "a", "" and "b", and an
// empty line gives one empty field. Log relies on this for its field count.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}
} // namespace

std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // An escape needs two characters after the percent sign; a shorter one at the end of the
        // text is copied as it stands. Two characters that do not begin a hex number make
        // std::stoi throw.
        if (text[i] == '%' && i + 2 < text.size())
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

std::string FakeRequest::Header(const std::string& name) const
{
    size_t start = 0;
    while (start < headers.size())
    {
        size_t end = headers.find('\n', start);
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(start, end - start);
        // The prefix comparison alone would let "Content" match "Content-Type: x"; requiring the
        // colon right at name.size() makes it a match of the whole name.
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
            colon == name.size())
            return line.substr(colon + 2);
        start = end + 1;
    }
    return "<none>";
}

// Start hands the folder to the child process, so a change takes effect only before the first Get,
// or before the next one after Shutdown.
void CFakeServices::SetFolder(const std::string& folder) { g_fakeFolder = folder; }

CFakeServices& CFakeServices::Get()
{
    // The object stays in place even when Start fails, so later calls return it without another
    // attempt until Shutdown has deleted it.
    if (!g_fakes)
    {
        g_fakes = new CFakeServices;
        g_fakes->Start();
    }
    return *g_fakes;
}

void CFakeServices::Shutdown()
{
    if (!g_fakes) return;
    if (g_fakes->m_Pid > 0)
    {
        kill(g_fakes->m_Pid, SIGTERM);
        int status = 0;
        // Waits for the child to exit, which also keeps it from staying behind as a zombie.
        // References obtained from Get are invalid once the object is deleted below.
        waitpid(g_fakes->m_Pid, &status, 0);
    }
    delete g_fakes;
    g_fakes = nullptr;
}

void CFakeServices::Start()
{
    int out[2];
    // Both pipe ends close by themselves at exec. The copy that dup2 makes on standard output does
    // not inherit that flag, so it is the one the new program keeps.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        execl(NETSYNC_PYTHON, NETSYNC_PYTHON, NETSYNC_FAKE_SERVICES, "--dir", g_fakeFolder.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when exec failed. _exit skips the exit handlers and stdio buffers that the
        // child copied from the test process.
        _exit(127);
    }
    // While the parent held its own write end, read could not report end of file if the child died
    // early, and the loop would run to its deadline.
    close(out[1]);
    // Making the certificates takes a moment; a loaded machine may need many.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiting{out[0], POLLIN, 0};
        // The short poll lets the loop look at the deadline again even when the child prints
        // nothing.
        if (poll(&waiting, 1, 200) <= 0) continue;
        char buffer[512];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    for (const char* name : {"tls", "foreign_tls", "plain", "socks", "control"})
        m_Ports[name] = ReadyNumber(line, name);
    // Without the newline the line may be cut inside a number, such as 80 from 8080, so the ports
    // count only when the line is complete.
    if (line.find('\n') == std::string::npos || m_Ports["control"] <= 0)
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        fprintf(stderr, "The fake services did not start: %s\n", line.c_str());
        return;
    }
    // Set only after success; until then m_Pid stays -1, IsRunning is false and Shutdown signals
    // no process.
    m_Pid = pid;
}

int CFakeServices::Port(const std::string& name) const
{
    const auto found = m_Ports.find(name);
    return found == m_Ports.end() ? -1 : found->second;
}

std::string CFakeServices::TlsOrigin() const { return "https://127.0.0.1:" + std::to_string(Port("tls")); }
std::string CFakeServices::TlsOriginByName() const { return "https://localhost:" + std::to_string(Port("tls")); }
std::string CFakeServices::ForeignTlsOrigin() const
{
    return "https://127.0.0.1:" + std::to_string(Port("foreign_tls"));
}
std::string CFakeServices::PlainOrigin() const { return "http://127.0.0.1:" + std::to_string(Port("plain")); }

bool CFakeServices::Control(const std::string& method, const std::string& path, const std::string& body,
                            std::string* reply) const
{
    return Send("control", method, path, body, reply);
}

std::string CFakeServices::Plain(const std::string& method, const std::string& path, const std::string& body) const
{
    std::string reply;
    Send("plain", method, path, body, &reply);
    return reply;
}

bool CFakeServices::Send(const std::string& port, const std::string& method, const std::string& path,
                         const std::string& body, std::string* reply) const
{
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    std::string text;
    const std::string url = "http://127.0.0.1:" + std::to_string(Port(port)) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Setting this option explicitly takes precedence over proxy settings in the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (method == "POST")
    {
        // curl keeps only the pointer, so body must live until the transfer is done. The explicit
        // size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // The reply is filled on failure too: a 404 returns false but still hands over its body.
    if (reply) *reply = text;
    return code == CURLE_OK && status == 200;
}

void CFakeServices::Reset() { Control("POST", "/reset", "{}"); }

void CFakeServices::Seed(const std::string& method, const std::string& path, int status, const std::string& body,
                         const std::map<std::string, std::string>& headers)
{
    std::string json = "{\"method\": " + Json(method) + ", \"path\": " + Json(path) +
                       ", \"status\": " + std::to_string(status) + ", \"body\": " + Json(body) + ", \"headers\": {";
    bool first = true;
    for (const auto& header : headers)
    {
        json += (first ? "" : ", ") + Json(header.first) + ": " + Json(header.second);
        first = false;
    }
    // The first brace closes the headers object, the second the whole request.
    Control("POST", "/seed", json + "}}");
}

void CFakeServices::Fault(const std::string& path, const std::string& kind, int count, const std::string& extra)
{
    // extra is inserted unescaped after the count, so it must bring its own leading comma and
    // valid JSON.
    Control("POST", "/fault",
            "{\"path\": " + Json(path) + ", \"kind\": " + Json(kind) + ", \"count\": " + std::to_string(count) + extra +
                "}");
}

void CFakeServices::Release() { Control("POST", "/release", "{}"); }

std::vector<FakeRequest> CFakeServices::Log() const
{
    std::string text;
    std::vector<FakeRequest> requests;
    // A failed fetch gives an empty list, just like a log without requests.
    if (!Control("GET", "/log", "", &text)) return requests;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::vector<std::string> fields = SplitFields(text.substr(start, end - start));
        start = end + 1;
        if (fields.size() != 8) continue;
        FakeRequest request;
        request.id = std::atoi(fields[0].c_str());
        request.port = fields[1];
        request.method = fields[2];
        // Decoding comes after the split, so an escaped tab or newline in a value cannot be taken
        // for a separator.
        request.target = PercentDecode(fields[3]);
        request.start = std::atoll(fields[4].c_str());
        request.end = fields[5] == "-" ? -1 : std::atoll(fields[5].c_str());
        request.headers = PercentDecode(fields[6]);
        request.body = PercentDecode(fields[7]);
        requests.push_back(request);
    }
    return requests;
}

bool CFakeServices::WaitForRequests(size_t count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // The log is checked before the deadline, so a timeout of 0 still gets one look. Each look
        // is a full request, whose duration can add to the wait.
        if (Log().size() >= count) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int CFakeServices::ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 1;
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. The socket never listens; if either call fails the result is 1.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

std::string CFakeServices::Json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20)
        {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}
} // namespace SyncTest
