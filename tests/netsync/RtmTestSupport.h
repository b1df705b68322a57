// Tests of the task list plug-in: what its test files share. The plug-in's library built with the
// tests' key and secret, loaded as the program loads plug-ins; the task service's stand-in
// (tests/fakes/routes_rtm.py) driven and read through its test routes; a browser stub first on PATH that
// visits the page it is given, as a user's browser would; and to-dos written as iCalendar text.
#pragma once

#include "FakeServices.h"
#include "LoadedSyncPlugin.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"

#include <wx/dynlib.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace SyncTest
{
/// The dummy key and secret the plug-in under test was built with (tests/netsync/CMakeLists.txt).
constexpr const char* RTM_TEST_KEY = "3f8e1a7c5b9d2e4f6a8c0b1d3e5f7a9c";
constexpr const char* RTM_TEST_SECRET = "c4e6a8b0d2f41357";

/// The tab-separated, percent-encoded lines of a text answer of the stand-in.
inline std::vector<std::vector<std::string>> RtmRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields;
        const std::string line = text.substr(start, end - start);
        size_t from = 0;
        for (;;)
        {
            const size_t tab = line.find('\t', from);
            fields.push_back(
                PercentDecode(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from)));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        rows.push_back(fields);
        start = end + 1;
    }
    return rows;
}

/// One call the stand-in saw.
struct RtmCall
{
    std::string method;
    int64_t start = 0, end = -1;
    int error = 0;
    std::map<std::string, std::string> params; ///< without api_sig
    bool Has(const std::string& name) const { return params.count(name) != 0; }
    std::string Param(const std::string& name) const
    {
        const auto found = params.find(name);
        return found == params.end() ? "<none>" : found->second;
    }
};

/// The task service's stand-in of the process's fake services.
class CRtmFake
{
public:
    explicit CRtmFake(CFakeServices& fakes) : m_Fakes(fakes) {}

    void Reset() { Request("POST", "/fake-rtm/reset", "{}"); }
    /// Sets up the key and secret of the tests' build and what the JSON members add ("tokens", "lists",
    /// "series", "deny").
    void Setup(const std::string& members = "")
    {
        Request("POST", "/fake-rtm/setup",
                std::string("{\"api_key\": \"") + RTM_TEST_KEY + "\", \"secret\": \"" + RTM_TEST_SECRET + "\"" +
                    (members.empty() ? "" : ", " + members) + "}");
    }
    /// A fault for the method ("*" any): kind and further JSON members.
    void Fault(const std::string& method, const std::string& kind, int count = 1, const std::string& extra = "")
    {
        Request("POST", "/fake-rtm/fault",
                "{\"method\": " + CFakeServices::Json(method) + ", \"kind\": " + CFakeServices::Json(kind) +
                    ", \"count\": " + std::to_string(count) + extra + "}");
    }
    std::vector<RtmCall> Calls() const
    {
        std::vector<RtmCall> calls;
        for (const auto& row : RtmRows(Request("GET", "/fake-rtm/calls", "")))
        {
            if (row.size() < 5) continue;
            RtmCall call;
            call.method = row[0];
            call.start = std::atoll(row[1].c_str());
            call.end = std::atoll(row[2].c_str());
            call.error = std::atoi(row[3].c_str());
            size_t from = 0;
            const std::string& pairs = row[4];
            while (from < pairs.size())
            {
                size_t amp = pairs.find('&', from);
                if (amp == std::string::npos) amp = pairs.size();
                const std::string pair = pairs.substr(from, amp - from);
                const size_t eq = pair.find('=');
                call.params[pair.substr(0, eq)] = PercentDecode(pair.substr(eq + 1));
                from = amp + 1;
            }
            calls.push_back(call);
        }
        return calls;
    }
    std::vector<std::string> Methods() const
    {
        std::vector<std::string> methods;
        for (const RtmCall& call : Calls()) methods.push_back(call.method);
        return methods;
    }
    /// Every departure the stand-in saw, one text each ("kind method: detail").
    std::vector<std::string> Violations() const
    {
        std::vector<std::string> texts;
        for (const auto& row : RtmRows(Request("GET", "/fake-rtm/violations", "")))
            if (row.size() >= 3) texts.push_back(row[0] + " " + row[1] + ": " + row[2]);
        return texts;
    }
    /// The task series the service holds: id, list, name, tags, rrule, notes, tasks (see routes_rtm.py).
    std::vector<std::vector<std::string>> Series() const { return RtmRows(Request("GET", "/fake-rtm/series", "")); }
    size_t Visits() const { return RtmRows(Request("GET", "/fake-rtm/visits", "")).size(); }
    /// Waits until the stand-in saw count calls.
    bool WaitForCalls(size_t count, int timeoutMs = 30000) const
    {
        return Eventually([&] { return Calls().size() >= count; }, timeoutMs);
    }

private:
    std::string Request(const std::string& method, const std::string& path, const std::string& body) const
    {
        return m_Fakes.Plain(method, path, body);
    }
    CFakeServices& m_Fakes;
};

/// Points the process's task service at the fake services and puts a browser stub first on PATH; set
/// before the plug-in is loaded, which reads its endpoints once per load.
class CRtmEnvironment
{
public:
    explicit CRtmEnvironment(const TempFolder& folder)
    {
        CFakeServices& fakes = CFakeServices::Get();
        setenv("SORVANDINE_RTM_URL", fakes.TlsOrigin().c_str(), 1);
        setenv("SORVANDINE_RTM_AUTH_URL", fakes.TlsOrigin().c_str(), 1);
        const std::string bin = folder / "bin";
        mkdir(bin.c_str(), 0700);
        m_BrowserLog = folder / "browser.txt";
        const std::string stub = bin + "/xdg-open";
        {
            std::ofstream out(stub);
            // Records its argument vector (one argument a line, then a blank line) and visits the page.
            out << "#!" << NETSYNC_PYTHON << "\n"
                << "import os, ssl, sys, urllib.request\n"
                << "with open(" << CFakeServices::Json(m_BrowserLog) << ", 'a') as log:\n"
                << "    log.write('\\n'.join(sys.argv[1:]) + '\\n\\n')\n"
                << "context = ssl.create_default_context(cafile=os.environ['SORVANDINE_CA_BUNDLE'])\n"
                << "urllib.request.urlopen(sys.argv[1], context=context, timeout=30).read()\n";
        }
        chmod(stub.c_str(), 0700);
        const char* path = std::getenv("PATH");
        m_OldPath = path ? path : "";
        setenv("PATH", (bin + ":" + m_OldPath).c_str(), 1);
    }
    ~CRtmEnvironment() { setenv("PATH", m_OldPath.c_str(), 1); }
    /// What the browser stub was started with: each start's arguments.
    std::vector<std::vector<std::string>> BrowserStarts() const
    {
        std::vector<std::vector<std::string>> starts(1);
        std::istringstream lines(ReadText(m_BrowserLog));
        for (std::string line; std::getline(lines, line);)
        {
            if (line.empty())
                starts.emplace_back();
            else
                starts.back().push_back(line);
        }
        starts.pop_back();
        return starts;
    }

private:
    std::string m_BrowserLog;
    std::string m_OldPath;
};

/// The task list plug-in loaded as the program loads one.
using CRtmLibrary = CLoadedSyncPlugin;

/// A VTODO of the lines given (each without its line end).
inline Component RtmTodo(const std::vector<std::string>& lines)
{
    std::string text = "BEGIN:VTODO\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return Component(icalcomponent_new_from_string((text + "END:VTODO\r\n").c_str()));
}

/// The component's iCalendar text.
inline std::string RtmText(icalcomponent* component)
{
    if (!component) return "<null>";
    char* text = icalcomponent_as_ical_string_r(component);
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

/// Whether the text holds the line (between line ends).
inline bool HasIcalLine(const std::string& text, const std::string& line)
{
    return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos;
}
} // namespace SyncTest
