// Tests of the online plug-ins: the recording host functions.
#include "SyncTestHost.h"
#include "CalendarHandler.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/PasswordEncoding.h"

#include <libical/ical.h>
#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

namespace SyncTest
{
// The static is built on the first call, and C++ makes that safe when several threads arrive
// together. The host functions below and the tests thus reach the same recorder.
CHostRecorder& CHostRecorder::Get()
{
    static CHostRecorder recorder;
    return recorder;
}

// Everything changes under one lock, so no thread sees half a reset. The folders set by
// SetHostConfigFolder and the GUID counter lie outside the recorder and keep their state.
void CHostRecorder::Reset()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Calls.clear();
    m_Proxy = ProxyParameters();
    m_LogMask = 0x1F;
    m_Paths.clear();
    m_ModalHandler = nullptr;
}

void CHostRecorder::SetModalHandler(std::function<void(const HostCall&)> handler)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ModalHandler = std::move(handler);
}

// Returns a copy so that the caller can run it after the lock is released. The handler may then
// call the recorder itself.
std::function<void(const HostCall&)> CHostRecorder::GetModalHandler() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ModalHandler;
}

void CHostRecorder::Record(HostCall call)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Calls.push_back(std::move(call));
    }
    // Notified after the lock is released, so a woken WaitFor can take it at once.
    m_Changed.notify_all();
}

// Returns a snapshot: other threads may go on recording, which can move the elements of m_Calls.
std::vector<HostCall> CHostRecorder::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Calls;
}

std::vector<HostCall> CHostRecorder::Calls(HostCall::Kind kind) const
{
    std::vector<HostCall> calls;
    // Calls() takes the lock itself, and m_Lock isn't recursive, so this method must not hold it
    // here.
    for (const HostCall& call : Calls())
        if (call.kind == kind) calls.push_back(call);
    return calls;
}

std::vector<std::string> CHostRecorder::LogLines() const
{
    std::vector<std::string> lines;
    for (const HostCall& call : Calls(HostCall::LOG)) lines.push_back(call.text);
    return lines;
}

// Counts lines, not occurrences: a line that contains the text twice adds one.
int CHostRecorder::CountLog(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : LogLines())
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

// The test runs first on the calls already recorded, so one that came before the wait isn't
// missed. It runs with m_Lock held and must use only the vector it is given; calling the recorder
// from it would deadlock. On timeout the result is that of a last check.
bool CHostRecorder::WaitFor(const std::function<bool(const std::vector<HostCall>&)>& test, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return test(m_Calls); });
}

void CHostRecorder::SetProxy(const ProxyParameters& proxy)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Proxy = proxy;
}

ProxyParameters CHostRecorder::GetProxy() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Proxy;
}

void CHostRecorder::SetLogMask(int mask)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_LogMask = mask;
}

int CHostRecorder::GetLogMask() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_LogMask;
}

void CHostRecorder::SetPath(int kind, const wxString& folder)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Paths[kind] = CUtil::AddPathSeparator(folder);
}

// A kind without a folder from SetPath falls back to the program's own folders.
wxString CHostRecorder::GetPath(int kind) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Paths.find(kind);
    return found == m_Paths.end() ? CProgramPaths::Get(kind) : found->second;
}

// Configuration and log share the folder, and the backups lie below it: "/tmp/x" gives "/tmp/x/"
// and "/tmp/x/backups/". This only sets the paths; it creates no folder.
void SetHostConfigFolder(const wxString& folder)
{
    ProgramFolders folders;
    folders.config = CUtil::AddPathSeparator(folder);
    folders.log = folders.config;
    folders.backups = CUtil::AddPathSeparator(folders.config + wxS("backups"));
    CProgramPaths::SetFolders(folders);
}
} // namespace SyncTest

namespace
{
using SyncTest::CHostRecorder;
using SyncTest::HostCall;

// Copies what the tests need into strings, because the host functions free the component right
// after recording. A null component still gives a call, with uid, summary and text empty.
HostCall ComponentCall(HostCall::Kind kind, icalcomponent* component, CCalendarHandler* calendar, int mode)
{
    HostCall call{kind};
    call.mode = mode;
    call.calendar = calendar;
    if (component)
    {
        // Looks only at the component's own properties, not at those of components nested in it.
        icalproperty* uid = icalcomponent_get_first_property(component, ICAL_UID_PROPERTY);
        if (uid && icalproperty_get_uid(uid)) call.uid = icalproperty_get_uid(uid);
        icalproperty* summary = icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY);
        if (summary && icalproperty_get_summary(summary)) call.summary = icalproperty_get_summary(summary);
        // The "_r" variant returns a buffer that belongs to the caller, hence the free below.
        char* text = icalcomponent_as_ical_string_r(component);
        if (text) call.text = text;
        icalmemory_free_buffer(text);
    }
    return call;
}
} // namespace

// The host functions, exported by the test program as the program exports them.
extern "C"
{
    // Takes ownership of the component. It is recorded before it is freed, since ComponentCall
    // reads it. The calendar is kept as a bare pointer, so a recorded call doesn't keep it alive.
    void Sorvandine_AddComponent(icalcomponent* component, CCalendarHandler* calendar, int mode)
    {
        CHostRecorder::Get().Record(ComponentCall(HostCall::ADD, component, calendar, mode));
        if (component) icalcomponent_free(component);
    }

    void Sorvandine_RemoveComponent(icalcomponent* component, CCalendarHandler* calendar)
    {
        CHostRecorder::Get().Record(ComponentCall(HostCall::REMOVE, component, calendar, 0));
        if (component) icalcomponent_free(component);
    }

    // Records the line whatever its level: the mask is only reported by Sorvandine_GetLogLevel,
    // and applying it is left to the caller. Null text becomes an empty line.
    void Sorvandine_Log(int level, const wchar_t* text)
    {
        HostCall call{HostCall::LOG};
        call.mode = level;
        call.text = std::string(wxString(text ? text : L"").utf8_str());
        CHostRecorder::Get().Record(call);
    }

    int Sorvandine_GetLogLevel() { return CHostRecorder::Get().GetLogMask(); }

    const wxMemoryBuffer* Sorvandine_GetMachineID() { return &CUtil::GetMachineID(); }

    int Sorvandine_Message(const wxString& text, int style, bool async)
    {
        HostCall call{HostCall::MESSAGE};
        call.mode = style;
        call.async = async;
        call.text = std::string(text.utf8_str());
        // Recorded before the handler runs, so another thread can see the message while it is
        // still "open".
        CHostRecorder::Get().Record(call);
        if (!async)
        {
            // Runs on the calling thread without the recorder's lock, and the caller waits for it
            // as for a real modal message.
            if (auto handler = CHostRecorder::Get().GetModalHandler()) handler(call);
        }
        return async ? 0 : wxID_OK;
    }

    void Sorvandine_ReloadComponents(const wxString& calendarId)
    {
        HostCall call{HostCall::RELOAD};
        call.text = std::string(calendarId.utf8_str());
        CHostRecorder::Get().Record(call);
    }

    // Each call allocates a new string, which passes to the caller.
    wxString* Sorvandine_GetPath(int kind) { return new wxString(CHostRecorder::Get().GetPath(kind)); }

    void Sorvandine_CreateGUID(wxString& out)
    {
        // Atomic, so threads never get the same number. The first GUID ends in 000000000001 and
        // the tenth in 00000000000a, as the count is written in hexadecimal.
        static std::atomic<unsigned> counter{0};
        out = wxString::Format(wxS("{00000000-0000-4000-8000-%012x}"), ++counter);
    }

    // Nothing is stored, only recorded. The separators aren't escaped, so a ";" inside a part
    // looks like one between parts.
    void Sorvandine_WriteSetting(wxString group, wxString key, wxString value)
    {
        HostCall call{HostCall::WRITE_SETTING};
        call.text = std::string((group + wxS(";") + key + wxS(";") + value).utf8_str());
        CHostRecorder::Get().Record(call);
    }

    void Sorvandine_Encode(wxString& text, bool encipher) { EncodeStoredPassword(text, encipher); }

    void Sorvandine_Decode(wxString& text, bool enciphered) { DecodeStoredPassword(text, enciphered); }

    void Sorvandine_GetProxyParameters(ProxyParameters* parameters)
    {
        if (parameters) *parameters = CHostRecorder::Get().GetProxy();
    }

    // Returns null without opening a window, so a test run never waits for a user.
    wxString* Sorvandine_ShowFileDialog(wxWindow*, long, const wchar_t*) { return nullptr; }
}
