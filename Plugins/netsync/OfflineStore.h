// Online calendars: COfflineStore, the offline copy of an online calendar, an iCalendar file in the
// backups folder. It shows the calendar at once on every reload, takes the user's changes while the
// service cannot be reached, and is merged with every download: changes made offline go up to the
// service, items deleted online leave the copy and the host. Made, used and destroyed by its worker
// thread alone.
#pragma once

#include <libical/ical.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CCalendarHandler;

/// Items by UID (UTF-8), as a download collects them. The map's owner frees the components.
using SyncComponentMap = std::unordered_map<std::string, icalcomponent*>;
using SyncComponentList = std::vector<icalcomponent*>;

class COfflineStore
{
public:
    /// Reads the file: a missing file gives an empty copy (a debug line), an unreadable one an empty
    /// copy and an error line. Items without a UID (time zones) are skipped; of two with one UID the
    /// later stays.
    explicit COfflineStore(const wxFileName& file);
    /// Writes the file when the copy changed, then frees everything.
    ~COfflineStore();
    COfflineStore(const COfflineStore&) = delete;
    COfflineStore& operator=(const COfflineStore&) = delete;

    /// When the copy changed since it was read or written: writes a new file beside the old one (its
    /// folder made, 0700, when missing) and puts it in the old one's place in one rename. True when the
    /// file holds the copy. On failure the old file stays whole, the failure is logged and the copy
    /// stays changed: a later call tries again once the copy changed again or a minute has passed
    /// (the destructor always does), and a failure repeated in a row is logged as a debug line.
    bool Write();
    /// Stores a clone of the item under its UID, replacing the item held; the caller keeps its item.
    /// An item without UID changes nothing (an error line).
    void AddOrUpdate(icalcomponent* component);
    /// Deletes the item with the component's UID; one not held is logged as a warning. Both count as
    /// a change. An item without UID changes nothing (an error line).
    void Remove(icalcomponent* component);
    /// Hands a clone of every item to the host for the handler (Sorvandine_AddComponent, mode 0).
    void PushAll(CCalendarHandler* handler);
    /// Whether a's LAST-MODIFIED is strictly later than b's; a missing one is earlier than any other.
    static bool IsNewer(icalcomponent* a, icalcomponent* b);
    /// Merges a download (online, cancelled: the caller's) into the copy. Newer items win both ways and
    /// cancelled items leave the copy. On a full download (incremental false) an item only in the copy
    /// goes up to the service (GetToOnline) unless the service listed items and it was last modified
    /// before lastSync (seconds since 1970), which means it was deleted online: it leaves the copy for
    /// GetToRemove. The results of the previous merge are freed first.
    void Merge(const SyncComponentMap& online, const SyncComponentList& cancelled, bool incremental, int64_t lastSync);

    /// Clones of the items the service must receive (the store's; valid until the next merge).
    const SyncComponentList& GetToOnline() const { return m_ToOnline; }
    /// Items taken out of the copy because they were deleted online (the store's; valid until the next
    /// merge).
    const SyncComponentList& GetToRemove() const { return m_ToRemove; }

    /// The item held under the UID, or null (the store's).
    icalcomponent* Find(const std::string& uid) const;
    size_t GetCount() const { return m_Components.size(); }
    bool IsDirty() const { return m_Dirty; }
    const wxFileName& GetFile() const { return m_File; }

private:
    void Read();
    void MarkChanged();
    bool WriteFile();
    void Store(const std::string& uid, icalcomponent* component);
    void Erase(const std::string& uid);
    void ClearResults();
    void Log(int level, const wchar_t* format, ...) const;

    std::unordered_map<std::string, icalcomponent*> m_Components; ///< owned
    SyncComponentList m_ToOnline;                                 ///< owned
    SyncComponentList m_ToRemove;                                 ///< owned
    wxFileName m_File;
    bool m_Dirty;
    bool m_WriteFailed;         ///< the last write failed
    bool m_ChangedSinceFailure; ///< the copy changed after that failure
    int64_t m_FailedAtMs;       ///< when it failed (monotonic clock)
    wxString m_LogPrefix;       ///< the file's name without folder and extension, and ": "
};

/// The UID of a component as UTF-8 (empty when it has none).
std::string GetComponentUid(icalcomponent* component);
