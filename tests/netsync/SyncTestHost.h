// Tests of the online plug-ins: the test programs' host. Like the program, the test executable exports
// the fourteen host functions (SorvandineExports.h) that plug-ins and the netsync base call; here they
// record every call the tests check (components added or removed with their modes, log lines, settings
// written, messages), answer folder and proxy requests from the test's set-up, and encode and decode
// stored values with the program's own code.
#pragma once

#include "SorvandineExports.h"

#include <wx/string.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CCalendarHandler;

namespace SyncTest
{
/// One call of a host function.
struct HostCall
{
    enum Kind
    {
        ADD,           ///< Sorvandine_AddComponent: mode, uid, text (the component's iCalendar text)
        REMOVE,        ///< Sorvandine_RemoveComponent: uid, text
        LOG,           ///< Sorvandine_Log: mode = level, text = the line
        WRITE_SETTING, ///< Sorvandine_WriteSetting: text = group ";" key ";" value
        MESSAGE,       ///< Sorvandine_Message: mode = style, async, text
        RELOAD,        ///< Sorvandine_ReloadComponents: text = calendar id
    };
    explicit HostCall(Kind kind) : kind(kind) {}
    Kind kind;
    int mode = 0;
    const CCalendarHandler* calendar = nullptr;
    std::string uid;
    std::string text;
    bool async = false;
    std::string summary; ///< SUMMARY of an added component
};

/// The record of host calls, shared by every thread of the test program.
class CHostRecorder
{
public:
    static CHostRecorder& Get();

    /// Forgets the calls and restores the set-up (every log level on, no proxy, the default folders).
    void Reset();
    void Record(HostCall call);
    std::vector<HostCall> Calls() const;
    std::vector<HostCall> Calls(HostCall::Kind kind) const;
    /// The log lines at every level, in order.
    std::vector<std::string> LogLines() const;
    /// How many log lines contain the text.
    int CountLog(const std::string& text) const;
    /// Waits until the test holds for the calls so far (checked on every new call), at most timeoutMs.
    bool WaitFor(const std::function<bool(const std::vector<HostCall>&)>& test, int timeoutMs) const;

    /// What the "user" does while a modal message is shown (async false), before it is closed with OK; the
    /// recorder's set-up has none. Reset clears it.
    void SetModalHandler(std::function<void(const HostCall&)> handler);
    std::function<void(const HostCall&)> GetModalHandler() const;

    void SetProxy(const ProxyParameters& proxy);
    ProxyParameters GetProxy() const;
    void SetLogMask(int mask);
    int GetLogMask() const;
    /// The folder Sorvandine_GetPath gives for the kind (with a trailing separator).
    void SetPath(int kind, const wxString& folder);
    wxString GetPath(int kind) const;

private:
    CHostRecorder() = default;
    mutable std::mutex m_Lock;
    mutable std::condition_variable_any m_Changed;
    std::vector<HostCall> m_Calls;
    ProxyParameters m_Proxy;
    int m_LogMask = 0x1F;
    std::map<int, wxString> m_Paths;
    std::function<void(const HostCall&)> m_ModalHandler;
};

/// Sets the program's configuration folder, where the encoding of stored values keeps its seed.
void SetHostConfigFolder(const wxString& folder);
} // namespace SyncTest
