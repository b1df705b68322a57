// Online calendars: the offline copy, its file and its merge with a download.
#include "OfflineStore.h"
#include "CalendarHandler.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "platform/FileAccess.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// WriteFile joins this head, the items' own texts and the tail as plain text, without building a
// calendar component. The lines end in CR LF, as iCalendar requires.
const char* const OFFLINE_FILE_HEAD =
    "BEGIN:VCALENDAR\r\nPRODID:-//Sorvandine/OfflineFile//EN\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n";
const char* const OFFLINE_FILE_TAIL = "END:VCALENDAR\r\n";

// After a failed write the copy is written again once it changes, or after this long.
constexpr int64_t WRITE_RETRY_MS = 60000;

// A steady clock, so setting the system time neither shortens nor stretches the retry wait. The
// value is only good for differences.
int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

/// LAST-MODIFIED of the component, or the null time.
icaltimetype LastModified(icalcomponent* component)
{
    icalproperty* property =
        component ? icalcomponent_get_first_property(component, ICAL_LASTMODIFIED_PROPERTY) : nullptr;
    return property ? icalproperty_get_lastmodified(property) : icaltime_null_time();
}

// Deleter for the texts of libical's "_r" functions, which the caller must free.
struct TextFree
{
    void operator()(char* text) const { icalmemory_free_buffer(text); }
};
} // namespace

// Empty for a null component as well as for a missing UID. The callers here take an empty result
// as "cannot be keyed" and leave the component out.
std::string GetComponentUid(icalcomponent* component)
{
    icalproperty* property = component ? icalcomponent_get_first_property(component, ICAL_UID_PROPERTY) : nullptr;
    const char* uid = property ? icalproperty_get_uid(property) : nullptr;
    return uid ? std::string(uid) : std::string();
}

// Loads the file at once. Read stores items without MarkChanged, so loading alone never causes the
// file to be written again.
COfflineStore::COfflineStore(const wxFileName& file)
    : m_File(file), m_Dirty(false), m_WriteFailed(false), m_ChangedSinceFailure(false), m_FailedAtMs(0),
      m_LogPrefix(file.GetName() + wxS(": "))
{
    Read();
}

COfflineStore::~COfflineStore()
{
    // Calls WriteFile rather than Write, so the retry wait cannot hold back this last attempt. It
    // must come before the components are freed, since their texts are made from them.
    if (m_Dirty) WriteFile();
    for (auto& entry : m_Components) icalcomponent_free(entry.second);
    ClearResults();
}

void COfflineStore::Log(int level, const wchar_t* format, ...) const
{
    va_list args;
    va_start(args, format);
    const wxString text = m_LogPrefix + HandlerFormatV(format, args);
    va_end(args);
    Sorvandine_Log(level, text.wc_str());
}

void COfflineStore::Read()
{
    const wxString path = m_File.GetFullPath();
    Log(LOG_INFO, L"Reading offline file \"%s\"", static_cast<const wchar_t*>(path.wc_str()));
    if (!m_File.FileExists())
    {
        Log(LOG_DEBUG, L"The offline file doesn't exist.");
        return;
    }
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit of text, not of in, so it is not reported as unreadable; the
    // test for empty bytes then leaves the copy empty.
    if (in) text << in.rdbuf();
    if (!in || in.bad())
    {
        Log(LOG_ERROR, L"Unable to open file \"%s\" for reading.", static_cast<const wchar_t*>(path.wc_str()));
        return;
    }
    const std::string bytes = text.str();
    icalcomponent* root = bytes.empty() ? nullptr : icalparser_parse_string(bytes.c_str());
    if (!root) return;
    // Several top-level components come wrapped in an XROOT: the first of them is the copy's calendar.
    icalcomponent* calendar = root;
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT)
        calendar = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT);
    if (calendar)
    {
        // The children are listed first because libical keeps the iteration position inside the
        // parent, and removing a child during the walk would disturb it.
        std::vector<icalcomponent*> children;
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
            children.push_back(c);
        // The items move out of the parsed tree into the copy rather than being cloned.
        for (icalcomponent* child : children)
        {
            const std::string uid = GetComponentUid(child);
            // A child without a UID, such as a VTIMEZONE, stays in the tree and is freed with
            // root.
            if (uid.empty()) continue;
            // Detached before it is stored; otherwise freeing root would also free it and leave a
            // dangling pointer in m_Components.
            icalcomponent_remove_component(calendar, child);
            Store(uid, child);
        }
    }
    icalcomponent_free(root);
}

// Takes ownership of component and frees the one held under the same UID, so of two items with one
// UID the later stays. The caller must not pass the pointer already held, and calls MarkChanged
// itself where the file has to follow.
void COfflineStore::Store(const std::string& uid, icalcomponent* component)
{
    auto found = m_Components.find(uid);
    if (found != m_Components.end())
    {
        icalcomponent_free(found->second);
        found->second = component;
    }
    else
        m_Components.emplace(uid, component);
}

// Frees the component, so a pointer obtained from Find for this UID is dead afterwards. An unknown
// UID does nothing.
void COfflineStore::Erase(const std::string& uid)
{
    auto found = m_Components.find(uid);
    if (found == m_Components.end()) return;
    icalcomponent_free(found->second);
    m_Components.erase(found);
}

void COfflineStore::MarkChanged()
{
    // The first flag asks for a write; the second lets Write skip the wait after a failed one.
    m_Dirty = true;
    m_ChangedSinceFailure = true;
}

bool COfflineStore::Write()
{
    if (!m_Dirty) return true;
    // After a failure at 100000 ms, a call at 130000 ms with no change returns false, as only
    // 30000 ms have passed; one at 160000 ms tries again. A change in between makes the next call
    // try at once.
    if (m_WriteFailed && !m_ChangedSinceFailure && MonotonicMs() - m_FailedAtMs < WRITE_RETRY_MS) return false;
    return WriteFile();
}

bool COfflineStore::WriteFile()
{
    const wxString path = m_File.GetFullPath();
    Log(LOG_INFO, L"Writing offline file \"%s\"", static_cast<const wchar_t*>(path.wc_str()));

    // Private calendar data: a missing folder is made for the user alone.
    const wxString folder = m_File.GetPath();
    if (!folder.empty() && !wxDirExists(folder)) mkdir(folder.fn_str(), 0700);

    // Holds pointers to the map's keys and components, which stay valid because the map is not
    // altered during the write.
    std::vector<std::pair<const std::string*, icalcomponent*>> items;
    items.reserve(m_Components.size());
    for (const auto& entry : m_Components) items.emplace_back(&entry.first, entry.second);
    // Sorted by UID so that the order in the file does not depend on the map's.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::string text = OFFLINE_FILE_HEAD;
    for (const auto& item : items)
    {
        std::unique_ptr<char, TextFree> component(icalcomponent_as_ical_string_r(item.second));
        if (component) text += component.get();
    }
    text += OFFLINE_FILE_TAIL;

    int error = 0;
    Platform::FileStamp like;
    if (!Platform::StampFile(path, like, error) || !like.exists)
    {
        // A new copy is readable by the user alone.
        like = Platform::FileStamp();
        like.exists = true;
        like.mode = 0600;
        like.owner = geteuid();
        like.group = getegid();
    }
    Platform::WorkingCopy copy;
    Platform::WorkingCopy::Step step = Platform::WorkingCopy::CREATE;
    // Drops any error from the stamp, so the message below reports only the write steps.
    error = 0;
    // The chain stops at the first failing step, leaving its error for the message. Replace comes
    // last, after the whole text has been committed.
    const bool written = copy.Create(path, like, error) && copy.Commit(text.data(), text.size(), step, error) &&
                         copy.Replace(false, error);
    if (written)
    {
        // m_ChangedSinceFailure needs no reset: Write reads it only while m_WriteFailed is set,
        // and the next failure clears it.
        m_Dirty = false;
        m_WriteFailed = false;
        return true;
    }
    // Told once as an error; the same failure again, a minute or a change later, as a debug line.
    Log(m_WriteFailed ? LOG_DEBUG : LOG_ERROR, L"Unable to write the offline file \"%s\": %s",
        static_cast<const wchar_t*>(path.wc_str()), static_cast<const wchar_t*>(Platform::ErrorText(error).wc_str()));
    // Set after the message, whose level depends on the earlier value. m_Dirty stays true, so the
    // changes still await a later write.
    m_WriteFailed = true;
    m_ChangedSinceFailure = false;
    m_FailedAtMs = MonotonicMs();
    return false;
}

// Stores a clone, so the caller keeps its component. LAST-MODIFIED is not compared: the given
// version replaces the held one even if it is older.
void COfflineStore::AddOrUpdate(icalcomponent* component)
{
    const std::string uid = GetComponentUid(component);
    if (uid.empty())
    {
        Log(LOG_ERROR, L"The UID is missing from the component.");
        return;
    }
    Store(uid, icalcomponent_new_clone(component));
    MarkChanged();
}

void COfflineStore::Remove(icalcomponent* component)
{
    const std::string uid = GetComponentUid(component);
    if (uid.empty())
    {
        Log(LOG_ERROR, L"The UID is missing from the component.");
        return;
    }
    if (m_Components.count(uid))
        Erase(uid);
    else
        Log(LOG_WARNING, L"Unable to find component: %hs", uid.c_str());
    MarkChanged();
}

// Hands out clones, so the copy keeps its own components whatever becomes of those passed on.
void COfflineStore::PushAll(CCalendarHandler* handler)
{
    for (const auto& entry : m_Components) Sorvandine_AddComponent(icalcomponent_new_clone(entry.second), handler, 0);
}

// Strictly newer: with equal times, or none on either side, the result is false and neither
// version displaces the other. A missing time is the null time, with year 0, and so counts as
// older than a real one.
bool COfflineStore::IsNewer(icalcomponent* a, icalcomponent* b)
{
    return icaltime_compare(LastModified(a), LastModified(b)) > 0;
}

// The component still belongs to the copy and is valid only until it is replaced or erased.
icalcomponent* COfflineStore::Find(const std::string& uid) const
{
    const auto found = m_Components.find(uid);
    return found == m_Components.end() ? nullptr : found->second;
}

void COfflineStore::ClearResults()
{
    for (icalcomponent* component : m_ToOnline) icalcomponent_free(component);
    for (icalcomponent* component : m_ToRemove) icalcomponent_free(component);
    m_ToOnline.clear();
    m_ToRemove.clear();
}

// Works in three passes: held items against the download (full download only), downloaded items
// into the copy, then cancelled ones out of it. An incremental download lists just changes, so an
// item's absence from it says nothing and the first pass is skipped. m_ToOnline and m_ToRemove
// receive components the copy owns until the next ClearResults; online and cancelled are only read
// and cloned from. lastSync is in seconds since 1970, like the time it is compared with.
void COfflineStore::Merge(const SyncComponentMap& online, const SyncComponentList& cancelled, bool incremental,
                          int64_t lastSync)
{
    // The lines below are many on a large calendar: made only when they are logged.
    const bool debug = SyncLogWanted(LOG_DEBUG);
    if (debug)
    {
        Log(LOG_DEBUG, L"%i items in the online calendar", static_cast<int>(online.size()));
        Log(LOG_DEBUG, L"%i items in the offline calendar", static_cast<int>(m_Components.size()));
    }
    ClearResults();

    if (!incremental)
    {
        // No increment in the loop head, because the removal branch continues from the iterator
        // erase returns.
        for (auto entry = m_Components.begin(); entry != m_Components.end();)
        {
            const std::string& uid = entry->first;
            icalcomponent* component = entry->second;
            const auto match = online.find(uid);
            if (match != online.end())
            {
                // The newer held version is queued for upload. The second pass leaves it in place,
                // since the online one is not newer.
                if (IsNewer(component, match->second))
                {
                    if (debug) Log(LOG_DEBUG, L"Updated component from offline to online \"%hs\"", uid.c_str());
                    m_ToOnline.push_back(icalcomponent_new_clone(component));
                }
                ++entry;
                continue;
            }
            if (debug) Log(LOG_DEBUG, L"New component in offline file: \"%hs\"", uid.c_str());
            const icaltimetype modified = LastModified(component);
            // An empty download is not taken as proof that everything was deleted, and an item
            // without a time cannot be judged. In both cases the item is queued for upload instead
            // of being removed.
            if (!online.empty() && !icaltime_is_null_time(modified))
            {
                const int64_t time =
                    static_cast<int64_t>(icaltime_as_timet_with_zone(modified, icaltimezone_get_utc_timezone()));
                // With lastSync 1000, an item last modified at 900 and now absent online counts as
                // deleted there. One modified at 1000 or 1100 counts as new here and is uploaded.
                if (time < lastSync)
                {
                    if (debug)
                    {
                        Log(LOG_DEBUG,
                            L"The component was created before the last sync (%lli < %lli) --> remove from offline.",
                            static_cast<long long>(time), static_cast<long long>(lastSync));
                        Log(LOG_DEBUG, L"The component was removed from the offline calendar");
                    }
                    // The component itself moves to m_ToRemove, so it is not freed here. The
                    // reference uid points into the map entry and must not be used after the
                    // erase.
                    m_ToRemove.push_back(component);
                    entry = m_Components.erase(entry);
                    MarkChanged();
                    continue;
                }
                if (debug)
                    Log(LOG_DEBUG,
                        L"The component was created after the last sync (%lli > %lli) --> add it to the online.",
                        static_cast<long long>(time), static_cast<long long>(lastSync));
            }
            if (debug) Log(LOG_DEBUG, L"The component was added to the online calendar");
            m_ToOnline.push_back(icalcomponent_new_clone(component));
            ++entry;
        }
    }

    // Items removed by the first pass cannot return here, as they had no match in online.
    for (const auto& entry : online)
    {
        const auto held = m_Components.find(entry.first);
        if (held == m_Components.end())
        {
            if (debug) Log(LOG_DEBUG, L"New component in online file: \"%hs\"", entry.first.c_str());
            m_Components.emplace(entry.first, icalcomponent_new_clone(entry.second));
            MarkChanged();
        }
        else if (IsNewer(entry.second, held->second))
        {
            if (debug) Log(LOG_DEBUG, L"Updated component from online to offline: \"%hs\"", entry.first.c_str());
            icalcomponent_free(held->second);
            held->second = icalcomponent_new_clone(entry.second);
            MarkChanged();
        }
    }

    // Runs last, so a UID found in both online and cancelled ends up absent from the copy.
    for (icalcomponent* component : cancelled)
    {
        const std::string uid = GetComponentUid(component);
        if (uid.empty()) continue;
        if (m_Components.count(uid))
        {
            if (debug) Log(LOG_DEBUG, L"Removed component from offline file: \"%hs\"", uid.c_str());
            Erase(uid);
            MarkChanged();
        }
        else if (debug)
            Log(LOG_DEBUG, L"Removed component was not found from offline file: \"%hs\"", uid.c_str());
    }
}
