// Tests of the online plug-ins: what several test files share (component makers, a private folder,
// waiting with a generous limit).
#pragma once

#include "OfflineStore.h"
#include "SyncCalendarHandler.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace SyncTest
{
/// Frees a libical component at the end of the scope.
struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

/// A VEVENT with the UID, the SUMMARY and (unless empty) LAST-MODIFIED, given as "YYYYMMDDTHHMMSSZ".
inline Component Event(const std::string& uid, const std::string& summary = "Item",
                       const std::string& lastModified = "")
{
    std::string text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240301T100000Z\r\n" +
                       "SUMMARY:" + summary + "\r\n";
    if (!lastModified.empty()) text += "LAST-MODIFIED:" + lastModified + "\r\n";
    text += "END:VEVENT\r\n";
    return Component(icalcomponent_new_from_string(text.c_str()));
}

/// A VEVENT without UID.
inline Component EventWithoutUid()
{
    return Component(
        icalcomponent_new_from_string("BEGIN:VEVENT\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:No UID\r\nEND:VEVENT\r\n"));
}

/// Seconds since 1970 of a UTC time "YYYYMMDDTHHMMSSZ".
inline int64_t Seconds(const std::string& utc)
{
    return static_cast<int64_t>(
        icaltime_as_timet_with_zone(icaltime_from_string(utc.c_str()), icaltimezone_get_utc_timezone()));
}

/// The SUMMARY of a component ("" without).
inline std::string SummaryOf(icalcomponent* component)
{
    const char* summary = component ? icalcomponent_get_summary(component) : nullptr;
    return summary ? summary : "";
}

/// A folder of the test's own, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        char name[] = "/tmp/sorvandine-sync-test-XXXXXX";
        m_Path = mkdtemp(name) ? name : "";
    }
    ~TempFolder()
    {
        if (!m_Path.empty()) wxFileName::Rmdir(wxString::FromUTF8(m_Path), wxPATH_RMDIR_RECURSIVE);
    }
    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool FileExists(const std::string& path) { return wxFileName::FileExists(wxString::FromUTF8(path)); }

/// Polls the test every 20 ms until it holds or timeoutMs passed.
inline bool Eventually(const std::function<bool()>& test, int timeoutMs = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!test())
    {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

/// The UIDs of the components.
inline std::set<std::string> Uids(const SyncComponentList& components)
{
    std::set<std::string> uids;
    for (icalcomponent* component : components) uids.insert(GetComponentUid(component));
    return uids;
}

/// The types and UIDs of a queue, oldest first ("add:a", "reload"), taken out of it.
inline std::vector<std::string> Drain(CSyncCalendarHandler& handler, bool online)
{
    std::vector<std::string> records;
    while (SyncOperationPtr operation = handler.PopOperation(online))
    {
        const char* names[] = {"reload", "add", "remove"};
        std::string text = operation->type >= 0 && operation->type <= 2 ? names[operation->type] : "other";
        if (operation->component) text += ":" + GetComponentUid(operation->component);
        records.push_back(text);
    }
    return records;
}
} // namespace SyncTest
