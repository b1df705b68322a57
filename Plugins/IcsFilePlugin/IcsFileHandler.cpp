// iCalendar file plug-in: the calendar handler of local iCalendar files, its settings, the write path
// (a lock shared with other writers, a working copy that replaces the file, changes kept until they
// are written), import, export and the file monitor.
#include "IcsFileHandler.h"
#include "IcsFile.h"
#include "IcsItemRewrite.h"
#include "PluginSetting.h"
#include "SorvandineExports.h"
#include "core/ConfigGroup.h"
#include "platform/FileAccess.h"
#include "platform/FileMonitor.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

const wchar_t* const ICS_PLUGIN_NAME = L"iCalendar Format";

namespace
{
/// Style of every message this plug-in shows.
constexpr int ERROR_MESSAGE_STYLE = MessageStyle::OK | MessageStyle::ICON_ERROR;
/// Appended to the calendar file's name to name the lock file that orders the writers of the file. It
/// stays beside the file: a lock on the file itself would not order the next writer, whose file is the
/// one the rename put in its place.
const wxString LOCK_SUFFIX = wxS(".lock");
/// How long a save waits for another writer's lock before it fails.
constexpr int LOCK_TIMEOUT_MS = 10000;
/// How often a save starts again because another program changed the file meanwhile, before it fails.
constexpr int MAX_SAVE_ATTEMPTS = 50;
/// A save that failed that way is tried again after this long, then after twice as long each time, up to
/// the last wait, until one succeeds.
constexpr int FIRST_RETRY_MS = 1000;
constexpr int LAST_RETRY_MS = 60000;

const wchar_t* W(const wxString& text) { return text.wc_str(); }

struct ComponentDeleter
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

wxString OpenForWritingMessage(const wxString& file)
{
    return wxString::Format(_("Write Error!\nUnable to open file \"%s\" for writing."), file);
}

wxString OpenForReadingMessage(const wxString& file)
{
    return wxString::Format(_("Read Error!\nUnable to open file \"%s\" for reading."), file);
}

bool IsItem(icalcomponent* comp)
{
    const icalcomponent_kind kind = icalcomponent_isa(comp);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

/// An overridden occurrence of a series: it carries a RECURRENCE-ID and shares the series' UID.
bool IsOverride(icalcomponent* comp)
{
    return icalcomponent_get_first_property(comp, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

/// The UID, or null when the component has none or an empty one (such an item matches nothing).
const char* GetUid(icalcomponent* comp)
{
    const char* uid = icalcomponent_get_uid(comp);
    return uid && *uid ? uid : nullptr;
}

/// The non-null components of a list the host passes.
std::vector<icalcomponent*> Items(const wxArrayPtrVoid& components)
{
    std::vector<icalcomponent*> items;
    for (void* pointer : components)
        if (pointer) items.push_back(static_cast<icalcomponent*>(pointer));
    return items;
}

std::vector<icalcomponent*> Children(icalcomponent* parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> children;
    for (icalcomponent* child = icalcomponent_get_first_component(parent, kind); child;
         child = icalcomponent_get_next_component(parent, kind))
        children.push_back(child);
    return children;
}

/// Asks the processor for the memory from one component up to the next, at most this many bytes.
constexpr uintptr_t MAX_PREFETCH_BYTES = 16384;
constexpr uintptr_t CACHE_LINE_BYTES = 64;

/// Takes every VEVENT and VTODO out of the set's VCALENDARs, in file order, and gives it to take. The
/// components are moved, not copied: the set is thrown away unwritten afterwards.
template <typename Take> void TakeItems(CIcsFile& file, Take take)
{
    file.DropLines();
    for (icalcomponent* calendar : Children(file.Root(), ICAL_VCALENDAR_COMPONENT))
    {
        const std::vector<icalcomponent*> children = Children(calendar, ICAL_ANY_COMPONENT);
        for (size_t i = 0; i < children.size(); ++i)
        {
            // The store reads each item's properties when it is given one. A large calendar's tree has
            // long left the processor's caches by then, and each property is a small block of its own.
            // The parser made a component's blocks one after the other, mostly at rising addresses up
            // to the next component: that stretch of the item after this one is asked for now, so that
            // it arrives while this one is worked on. (Only a hint: a stretch that holds something else
            // costs a little time, never a fault.)
            if (i + 2 < children.size())
            {
                const uintptr_t from = reinterpret_cast<uintptr_t>(children[i + 1]);
                const uintptr_t to = reinterpret_cast<uintptr_t>(children[i + 2]);
                if (to > from && to - from <= MAX_PREFETCH_BYTES)
                    for (uintptr_t line = from; line < to; line += CACHE_LINE_BYTES)
                        __builtin_prefetch(reinterpret_cast<const void*>(line));
            }
            icalcomponent* item = children[i];
            if (IsItem(item))
            {
                icalcomponent_remove_component(calendar, item);
                take(item);
            }
        }
    }
}

/// The components directly inside the set's VCALENDARs, by UID, in file order, so that a write with
/// many items does not search the whole file for each. Experimental components and those of kinds
/// libical does not know are another program's: no item replaces or removes them.
class UidIndex
{
public:
    struct Place
    {
        icalcomponent* calendar;
        icalcomponent* component;
    };

    explicit UidIndex(icalcomponent* root)
    {
        for (icalcomponent* calendar : Children(root, ICAL_VCALENDAR_COMPONENT))
            for (icalcomponent* comp : Children(calendar, ICAL_ANY_COMPONENT))
            {
                const icalcomponent_kind kind = icalcomponent_isa(comp);
                if (kind == ICAL_X_COMPONENT || kind == ICAL_NO_COMPONENT) continue;
                if (const char* uid = GetUid(comp)) m_Places[uid].push_back({calendar, comp});
            }
    }

    /// The places of the UID (empty for a null UID).
    std::vector<Place>& Find(const char* uid)
    {
        m_None.clear();
        if (!uid) return m_None;
        auto found = m_Places.find(uid);
        return found == m_Places.end() ? m_None : found->second;
    }
    void Add(const char* uid, const Place& place)
    {
        if (uid) m_Places[uid].push_back(place);
    }
    void Remove(const char* uid) { m_Places.erase(uid); }

private:
    std::unordered_map<std::string, std::vector<Place>> m_Places;
    std::vector<Place> m_None;
};

/// The first VCALENDAR of the file, made (with this plug-in's header) when there is none.
icalcomponent* FirstCalendar(CIcsFile& file, bool create)
{
    icalcomponent* first = icalcomponent_get_first_component(file.Root(), ICAL_VCALENDAR_COMPONENT);
    if (!first && create)
    {
        first = NewCalendarComponent();
        file.AddComponent(file.Root(), first);
    }
    return first;
}

/// Deletes every component with the UID of a listed item from the file's VCALENDARs.
void DeleteItems(CIcsFile& file, const std::vector<icalcomponent*>& items)
{
    UidIndex index(file.Root());
    for (icalcomponent* item : items)
    {
        const char* uid = GetUid(item);
        for (const UidIndex::Place& place : index.Find(uid)) file.RemoveComponent(place.calendar, place.component);
        if (uid) index.Remove(uid);
    }
}

/// An item another program wrote into a file while a save replaced it, with the lines it was written as.
struct SalvagedItem
{
    ComponentPtr item;
    std::string lines;
};

/// Adds copies of the items whose UIDs the file does not hold to its first VCALENDAR, as they were written.
void AddMissing(CIcsFile& file, const std::vector<SalvagedItem>& items)
{
    if (items.empty()) return;
    UidIndex index(file.Root());
    for (const SalvagedItem& salvaged : items)
    {
        const char* uid = GetUid(salvaged.item.get());
        if (!index.Find(uid).empty()) continue;
        icalcomponent* calendar = FirstCalendar(file, true);
        icalcomponent* copy = icalcomponent_new_clone(salvaged.item.get());
        file.AddComponent(calendar, copy, salvaged.lines);
        index.Add(uid, {calendar, copy});
    }
}

/// The UIDs of the items of iCalendar text.
std::unordered_set<std::string> ItemUids(const std::string& text)
{
    CIcsFile file;
    file.Parse(text);
    std::unordered_set<std::string> uids;
    for (icalcomponent* calendar : Children(file.Root(), ICAL_VCALENDAR_COMPONENT))
        for (icalcomponent* item : Children(calendar, ICAL_ANY_COMPONENT))
            if (const char* uid = GetUid(item)) uids.insert(uid);
    return uids;
}

/// What another program wrote into the file that a save has just replaced, after the save had checked
/// it: copies of the items whose UIDs were not in the text the save was based on (and not taken yet).
void Salvage(const Platform::OpenedFile& replaced, const std::string& basedOn, std::vector<SalvagedItem>& salvaged)
{
    std::string text;
    Platform::FileStamp stamp;
    int error = 0;
    if (!replaced.Read(text, stamp, error)) return;
    const std::unordered_set<std::string> known = ItemUids(basedOn);
    std::unordered_set<std::string> taken;
    for (const SalvagedItem& item : salvaged) taken.insert(GetUid(item.item.get()));
    CIcsFile file;
    file.Parse(std::move(text));
    for (icalcomponent* calendar : Children(file.Root(), ICAL_VCALENDAR_COMPONENT))
        for (icalcomponent* item : Children(calendar, ICAL_ANY_COMPONENT))
        {
            const char* uid = GetUid(item);
            if (!IsItem(item) || !uid || known.count(uid) || !taken.insert(uid).second) continue;
            salvaged.push_back({ComponentPtr(icalcomponent_new_clone(item)), std::string(file.LinesOf(item))});
        }
}

/// Holds the monitor while the handler writes its own file; re-arms it with the new size at the end
/// of the scope unless the write failed in a way that keeps it held.
class MonitorHold
{
public:
    explicit MonitorHold(MonitorThread* monitor) : m_Monitor(monitor)
    {
        if (m_Monitor) m_Monitor->Hold();
    }
    ~MonitorHold()
    {
        if (m_Monitor && m_Rearm) m_Monitor->Rearm();
    }
    MonitorHold(const MonitorHold&) = delete;
    MonitorHold& operator=(const MonitorHold&) = delete;
    /// The file may not be what this handler last wrote: stay held until its next successful write.
    void KeepHeld() { m_Rearm = false; }

private:
    MonitorThread* m_Monitor;
    bool m_Rearm = true;
};
} // namespace

CIcsFileHandler::CIcsFileHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName)
    : CCalendarHandler(config, id, pluginName), settings{new CPluginSetting, new CPluginSetting, nullptr},
      monitor(false), started(false)
{
    ReadConfig();
}

CIcsFileHandler::~CIcsFileHandler()
{
    m_Retry.reset();
    StopMonitor();
    if (!m_Pending.empty())
    {
        // One last attempt, told to the log alone: the program may be ending.
        const size_t waiting = m_Pending.size();
        if (!WriteFile({false, {}}, true))
            HandlerLog(this, LOG_ERROR, L"%i changes of the calendar could not be written and are lost.",
                       static_cast<int>(waiting));
        DropPending();
    }
    delete settings[0];
    delete settings[1];
}

CCalendarHandler* CIcsFileHandler::Clone()
{
    auto* clone = new CIcsFileHandler(config, id.wc_str(), pluginName.wc_str());
    clone->CopyFrom(*this);
    clone->readOnly = m_Unclean ? m_ReadOnlyBefore : readOnly; // the clone has read nothing yet
    *clone->settings[0] = *settings[0];
    *clone->settings[1] = *settings[1];
    return clone;
}

void CIcsFileHandler::Start(WXWidget)
{
    started = true;
    if (enabled && !monitorThread && monitor) StartMonitor();
}

void CIcsFileHandler::SetEnabled(bool enable)
{
    enabled = enable;
    if (enable)
    {
        if (started && !monitorThread && monitor) StartMonitor();
    }
    else
        StopMonitor();
}

void CIcsFileHandler::StartMonitor()
{
    const wxString calendarId = id; // the thread asks for a reload of this calendar
    auto thread = std::make_unique<MonitorThread>(
        GetFullPath(), [calendarId] { Sorvandine_ReloadComponents(calendarId); },
        [this](int level, const wxString& text) { HandlerLog(this, level, L"%s", W(text)); });
    const wxThreadError error = thread->Run();
    if (error != wxTHREAD_NO_ERROR)
    {
        HandlerLog(this, LOG_ERROR, L"Unable to start the monitor thread (%i)", static_cast<int>(error));
        return;
    }
    monitorThread = std::move(thread);
}

void CIcsFileHandler::StopMonitor()
{
    if (!monitorThread) return;
    monitorThread->QuitThread();
    monitorThread.reset();
}

wxString CIcsFileHandler::GetFullPath() const
{
    wxFileName name(filename);
    if (!name.IsAbsolute())
    {
        // Relative file names lie in the configuration folder.
        std::unique_ptr<wxString> folder(Sorvandine_GetPath(PATH_CONFIG));
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, *folder);
    }
    return name.GetFullPath();
}

void CIcsFileHandler::ReadConfig()
{
    if (!config) return;
    CConfigGroup plugin(config, pluginName);
    CConfigGroup calendar(config, id);
    filename = config->Read(wxS("Filename"), wxEmptyString);
    monitor = config->ReadBool(wxS("Monitor"), false);
}

void CIcsFileHandler::WriteConfig()
{
    if (!config) return;
    CConfigGroup plugin(config, pluginName);
    CConfigGroup calendar(config, id);
    config->Write(wxS("Filename"), filename);
    config->Write(wxS("Monitor"), monitor);
}

void CIcsFileHandler::SetCalendarName(icalcomponent* calendar)
{
    if (id.empty()) return;
    const wxScopedCharBuffer name = id.utf8_str();
    for (icalproperty* prop = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); prop;
         prop = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY))
    {
        const char* propertyName = icalproperty_get_x_name(prop);
        if (!propertyName || strcmp(propertyName, "X-WR-CALNAME") != 0) continue;
        if (icalvalue* value = icalproperty_get_value(prop)) icalvalue_set_x(value, name.data());
        return;
    }
    icalproperty* prop = icalproperty_new_x(name.data());
    icalproperty_set_x_name(prop, "X-WR-CALNAME");
    icalcomponent_add_property(calendar, prop);
}

void CIcsFileHandler::Reload()
{
    const wxString path = GetFullPath();
    if (wxFileName::DirExists(path))
    {
        HandlerLog(this, LOG_ERROR, L"The file \"%s\" is a directory.", W(path));
        ReadUnclean(path, wxEmptyString);
        return;
    }
    CIcsFile file;
    if (!wxFileName::FileExists(path))
    {
        HandlerLog(this, LOG_WARNING, L"The file \"%s\" does not exist.", W(path));
        ReadClean(path); // the first write creates the file
        // A file read before that has gone is no empty calendar: the calendar stays as it was last read or
        // written, and the next save writes it back.
        KeepLostFile(path);
        if (m_Lost) file.Parse(m_LastText);
    }
    else
    {
        std::string text;
        if (!CIcsFile::ReadText(path, text))
        {
            HandlerLog(this, LOG_ERROR, L"Unable to open file \"%s\" for reading.", W(path));
            ReadUnclean(path, wxEmptyString);
            return;
        }
        file.Parse(text);
        // What did read is shown all the same; the calendar is read-only while it lacks the rest.
        if (file.IsClean())
        {
            ReadClean(path);
            m_LastText = std::move(text);
            m_Lost = false;
        }
        else
            ReadUnclean(path, file.GetProblem());
    }
    ApplyPending(file); // the calendar as the user left it, also what is not written yet
    int events = 0, todos = 0;
    TakeItems(file,
              [&](icalcomponent* item)
              {
                  ++(icalcomponent_isa(item) == ICAL_VEVENT_COMPONENT ? events : todos);
                  Sorvandine_AddComponent(item, this, 0);
              });
    HandlerLog(this, LOG_INFO, L"Read %i VEVENTs and %i VTODOs from file \"%s\"", events, todos, W(path));
}

void CIcsFileHandler::KeepLostFile(const wxString& path)
{
    if (m_Lost || m_LastText.empty()) return;
    CIcsFile last;
    last.Parse(m_LastText);
    int items = 0;
    TakeItems(last,
              [&](icalcomponent* item)
              {
                  ++items;
                  icalcomponent_free(item);
              });
    if (items == 0) return; // nothing to lose: the first write creates the file
    m_Lost = true;
    HandlerLog(this, LOG_WARNING,
               L"The file \"%s\" was deleted: its %i items are kept and written back by the next save.", W(path),
               items);
    Sorvandine_Message(wxString::Format(_("Calendar file deleted!\nThe file \"%s\" was deleted while Sorvandine was "
                                          "running. Its events and tasks are kept and written to the file again with "
                                          "the next change."),
                                        path),
                       MessageStyle::OK | MessageStyle::ICON_WARNING, true);
}

void CIcsFileHandler::ReadUnclean(const wxString& path, const wxString& problem)
{
    if (!problem.empty()) HandlerLog(this, LOG_ERROR, L"The file \"%s\" did not read whole: %s.", W(path), W(problem));
    if (m_Unclean) return;
    m_Unclean = true;
    m_ReadOnlyBefore = readOnly;
    readOnly = true;
    HandlerLog(this, LOG_WARNING, L"The calendar is read-only until its file reads whole.");
    Sorvandine_Message(OpenForReadingMessage(path), ERROR_MESSAGE_STYLE, true);
}

void CIcsFileHandler::ReadClean(const wxString& path)
{
    if (!m_Unclean) return;
    m_Unclean = false;
    readOnly = m_ReadOnlyBefore;
    HandlerLog(this, LOG_INFO, L"The file \"%s\" reads whole again: the calendar is writable.", W(path));
}

bool CIcsFileHandler::RefuseUncleanWrite(const wxString& path)
{
    if (!m_Unclean) return false;
    HandlerLog(this, LOG_WARNING, L"The file \"%s\" is not written: it did not read whole.", W(path));
    return true;
}

bool CIcsFileHandler::WriteFile(const ItemChange& change, bool quiet)
{
    const wxString path = GetFullPath();
    if (RefuseUncleanWrite(path))
    {
        KeepPending(change);
        return false;
    }
    // A link at the calendar's path stays a link: the file it leads to is the one replaced.
    const wxString target = Platform::ResolveLinks(path);
    SaveResult result;
    {
        Platform::FileStamp stamp;
        int error = 0;
        if (Platform::StampFile(target, stamp, error) && stamp.exists && !wxFile::Access(target, wxFile::write))
        {
            result.kind = SaveResult::NOT_WRITABLE;
            result.error = errno ? errno : EACCES;
        }
    }
    if (result.kind == SaveResult::SAVED)
    {
        MonitorHold hold(monitorThread.get());
        result = SaveCycle(target, change);
        // After a failure the file may not be what this handler last wrote: the monitor stays held
        // until the next successful write.
        if (result.kind != SaveResult::SAVED) hold.KeepHeld();
    }
    if (result.kind != SaveResult::SAVED)
    {
        KeepPending(change);
        // A file that no longer reads whole (damaged since the last reload, or never reloaded) makes
        // the calendar read-only; the user is told that once, not as a failed write.
        if (result.kind == SaveResult::UNCLEAN)
            ReadUnclean(path, result.problem);
        else
            Report(result, path, quiet);
        ScheduleRetry(result.kind == SaveResult::CHANGING);
        return false;
    }
    if (m_RetryDelayMs > 0)
        HandlerLog(this, LOG_INFO, L"The changes of the calendar were written to \"%s\" on a later attempt.", W(path));
    ScheduleRetry(false);
    DropPending();
    for (const wxString& warning : result.warnings) HandlerLog(this, LOG_WARNING, L"%s", W(warning));
    m_Lost = false;
    // The held monitor did not see what other programs changed meanwhile; the store should.
    if (result.mergedOutside && monitorThread) Sorvandine_ReloadComponents(id);
    return true;
}

CIcsFileHandler::SaveResult CIcsFileHandler::SaveCycle(const wxString& target, const ItemChange& change)
{
    SaveResult result;
    Platform::FileLock lock;
    if (!lock.Acquire(target + LOCK_SUFFIX, LOCK_TIMEOUT_MS, result.error))
    {
        result.kind = SaveResult::LOCK;
        return result;
    }
    // Holding the lock, no other writer is saving: a working copy still there is a killed one's.
    Platform::WorkingCopy::RemoveLeftovers(target);

    std::vector<SalvagedItem> salvaged;
    for (int attempt = 0; attempt < MAX_SAVE_ATTEMPTS; ++attempt)
    {
        // The file stays open to the end of the attempt: what is written into it after the rename
        // can still be seen.
        Platform::OpenedFile source;
        std::string text;
        Platform::FileStamp read;
        if (!source.Open(target, result.error) || !source.Read(text, read, result.error))
        {
            result.kind = SaveResult::READ;
            return result;
        }
        CIcsFile file;
        if (source.Exists())
            file.Parse(std::move(text));
        else if (m_Lost)
            file.Parse(std::string(m_LastText)); // the calendar as it was before its file was deleted
        if (!file.IsClean())
        {
            result.kind = SaveResult::UNCLEAN;
            result.problem = file.GetProblem();
            return result;
        }
        AddMissing(file, salvaged);
        result.warnings.clear(); // those of the attempt that is written count
        ApplyPending(file, &result.warnings);
        Apply(file, change, &result.warnings);
        const std::string content = file.ToString();

        Platform::WorkingCopy copy;
        if (!copy.Create(target, read, result.error))
        {
            result.kind = SaveResult::CREATE;
            return result;
        }
        Platform::WorkingCopy::Step step;
        if (!copy.Commit(content.data(), content.size(), step, result.error))
        {
            result.kind = step == Platform::WorkingCopy::SYNC ? SaveResult::SYNC : SaveResult::WRITE;
            return result;
        }

        // The file must still be the one that was read: another program may have changed it, or put
        // another file in its place, since. Then the save starts again from what it holds now.
        Platform::FileStamp now;
        if (!Platform::StampFile(target, now, result.error))
        {
            result.kind = SaveResult::READ;
            return result;
        }
        if (now != read)
        {
            HandlerLog(this, LOG_INFO, L"The file \"%s\" was changed by another program; saving again.", W(target));
            result.mergedOutside = true;
            continue;
        }
        // A calendar that did not exist must not replace one that another program has just made.
        if (!copy.Replace(!read.exists, result.error))
        {
            if (result.error == EEXIST)
            {
                result.mergedOutside = true;
                continue;
            }
            result.kind = SaveResult::RENAME;
            return result;
        }
        // A program that had opened the file before the rename may have written into it after the
        // check: the items it added go into the new file with one more round.
        if (source.Exists() && source.Stamp() != read)
        {
            HandlerLog(this, LOG_INFO, L"The file \"%s\" was changed by another program; saving again.", W(target));
            Salvage(source, file.Text(), salvaged);
            result.mergedOutside = true;
            continue;
        }
        m_LastText = content; // what a reload after the file went away gives back
        return result;
    }
    result.kind = SaveResult::CHANGING;
    result.error = 0;
    return result;
}

/// Saves the handler's waiting changes again once it fires (on the GUI thread, where saves run).
class CIcsFileHandler::RetryTimer : public wxTimer
{
public:
    explicit RetryTimer(CIcsFileHandler& handler) : m_Handler(handler) {}
    void Notify() override
    {
        if (!m_Handler.m_Pending.empty()) m_Handler.WriteFile({false, {}}, true);
    }

private:
    CIcsFileHandler& m_Handler;
};

void CIcsFileHandler::ScheduleRetry(bool again)
{
    if (!again)
    {
        m_RetryDelayMs = 0;
        if (m_Retry) m_Retry->Stop();
        return;
    }
    if (!wxAppConsole::GetInstance())
        return; // a host without an event loop has no timers: the next save writes the changes
    // Other programs may keep changing the file for a while: each retry waits twice as long, up to a minute.
    m_RetryDelayMs = m_RetryDelayMs == 0 ? FIRST_RETRY_MS : std::min(2 * m_RetryDelayMs, LAST_RETRY_MS);
    if (!m_Retry) m_Retry = std::make_unique<RetryTimer>(*this);
    m_Retry->StartOnce(m_RetryDelayMs);
    HandlerLog(this, LOG_INFO, L"The save is tried again in %i ms.", m_RetryDelayMs);
}

void CIcsFileHandler::Report(const SaveResult& result, const wxString& path, bool quiet)
{
    wxString text;
    bool async = true;
    switch (result.kind)
    {
    case SaveResult::SAVED:
    case SaveResult::UNCLEAN: return; // told by ReadUnclean
    case SaveResult::NOT_WRITABLE: text = OpenForWritingMessage(filename); break;
    case SaveResult::LOCK:
        text = wxString::Format(_("Write Error!\nUnable to lock the file \"%s\" against other programs."), path);
        break;
    case SaveResult::READ:
        text = wxString::Format(_("Write Error!\nUnable to read the file \"%s\"."), path);
        async = false;
        break;
    case SaveResult::CREATE:
        text = wxString::Format(_("Write Error!\nUnable to make a temporary copy of the file \"%s\"."), path);
        async = false;
        break;
    case SaveResult::WRITE:
        text = wxString::Format(_("Write Error!\nUnable to write the temporary copy of the file \"%s\"."), path);
        async = false;
        break;
    case SaveResult::SYNC:
        text = wxString::Format(_("Write Error!\nUnable to flush the temporary copy of the file \"%s\" to the disk."),
                                path);
        async = false;
        break;
    case SaveResult::RENAME:
        text = wxString::Format(_("Write Error!\nUnable to replace the file \"%s\"."), path);
        break;
    case SaveResult::CHANGING:
        text = wxString::Format(
            _("Write Error!\nOther programs changed the file \"%s\" during every attempt to save it."), path);
        break;
    }
    if (result.error) text += wxS("\n") + Platform::ErrorText(result.error);
    HandlerLog(this, LOG_ERROR, L"%s", W(text));
    if (!quiet) Sorvandine_Message(text, ERROR_MESSAGE_STYLE, async);
}

void CIcsFileHandler::ApplyPending(CIcsFile& file, std::vector<wxString>* warnings)
{
    for (const ItemChange& change : m_Pending) Apply(file, change, warnings);
}

void CIcsFileHandler::Apply(CIcsFile& file, const ItemChange& change, std::vector<wxString>* warnings)
{
    if (change.remove)
    {
        DeleteItems(file, change.items);
        return;
    }
    icalcomponent* root = file.Root();
    UidIndex index(root);
    icalcomponent* first = nullptr;
    for (icalcomponent* item : change.items)
    {
        if (!first) first = FirstCalendar(file, false);
        const char* uid = GetUid(item);
        bool found = false;
        // The series is replaced where it is; its overridden occurrences stay beside it.
        for (UidIndex::Place& place : index.Find(uid))
        {
            if (IsOverride(place.component)) continue;
            found = true;
            // What the file holds as it is keeps the lines it was read from.
            if (CIcsItemRewrite::Same(place.component, item)) continue;
            place.component = WriteItem(file, place.calendar, place.component, item, warnings);
        }
        if (found) continue;
        if (!first) first = FirstCalendar(file, true);
        index.Add(uid, {first, WriteItem(file, first, nullptr, item, warnings)});
    }
    if (first) SetCalendarName(first);
}

icalcomponent* CIcsFileHandler::WriteItem(CIcsFile& file, icalcomponent* calendar, icalcomponent* replaced,
                                          icalcomponent* item, std::vector<wxString>* warnings)
{
    icalcomponent* copy = icalcomponent_new_clone(item);
    CIcsItemRewrite rewrite(file, replaced, copy);
    if (warnings && !rewrite.Lost().empty())
    {
        wxString lost;
        for (const std::string& what : rewrite.Lost())
            lost += (lost.empty() ? wxS("") : wxS(", ")) + wxString::FromUTF8(what);
        const char* summary = icalcomponent_get_summary(copy);
        const char* uid = GetUid(copy);
        warnings->push_back(
            wxString::Format(wxS("The item \"%s\" (UID %s) is saved without what libical cannot write of it: %s."),
                             wxString::FromUTF8(summary ? summary : ""), wxString::FromUTF8(uid ? uid : ""), lost));
    }
    if (replaced) file.RemoveComponent(calendar, replaced);
    file.AddComponent(calendar, copy, std::move(rewrite.Lines()));
    return copy;
}

void CIcsFileHandler::KeepPending(const ItemChange& change)
{
    if (change.items.empty()) return;
    ItemChange kept{change.remove, {}};
    for (icalcomponent* item : change.items) kept.items.push_back(icalcomponent_new_clone(item));
    m_Pending.push_back(std::move(kept));
}

void CIcsFileHandler::DropPending()
{
    for (ItemChange& change : m_Pending)
        for (icalcomponent* item : change.items) icalcomponent_free(item);
    m_Pending.clear();
}

bool CIcsFileHandler::AddComponents(const wxArrayPtrVoid& components) { return WriteFile({false, Items(components)}); }

bool CIcsFileHandler::RemoveComponents(const wxArrayPtrVoid& components)
{
    return WriteFile({true, Items(components)});
}

bool CIcsFileHandler::Import(wxArrayPtrVoid& out, const wxString& file)
{
    CIcsFile set;
    if (!set.Read(file))
    {
        HandlerLog(this, LOG_ERROR, L"Unable to open file \"%s\" for reading.", W(file));
        return false;
    }
    if (!set.IsClean())
        HandlerLog(this, LOG_WARNING, L"The file \"%s\" did not read whole: %s.", W(file), W(set.GetProblem()));
    TakeItems(set,
              [&](icalcomponent* item)
              {
                  if (!GetUid(item))
                  {
                      HandlerLog(this, LOG_ERROR, L"The item doesn't contain UID so a new one will be created.");
                      wxString uid;
                      Sorvandine_CreateGUID(uid);
                      icalcomponent_set_uid(item, uid.utf8_str());
                  }
                  out.Add(item);
              });
    return true;
}

bool CIcsFileHandler::CanImport(const wxString& file)
{
    const wxString end = file.Right(3).Lower();
    return end == wxS("ics") || end == wxS("vcs");
}

bool CIcsFileHandler::Export(const wxArrayPtrVoid& components, const wxString& file)
{
    wxFileName name(file);
    if (!name.HasExt()) name.SetExt(wxS("ics"));
    const wxString path = name.GetFullPath();
    {
        wxLogNull quiet;
        wxRemoveFile(path);
    }
    const wxString message = OpenForWritingMessage(file);
    if (wxFileName::FileExists(path) && !wxFile::Access(path, wxFile::write))
    {
        Sorvandine_Message(message, ERROR_MESSAGE_STYLE, true);
        return false;
    }

    CIcsFile set;
    icalcomponent* calendar = NewCalendarComponent();
    SetCalendarName(calendar);
    icalcomponent_add_component(set.Root(), calendar);
    const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    for (void* pointer : components)
    {
        if (!pointer) continue;
        icalcomponent* copy = icalcomponent_new_clone(static_cast<icalcomponent*>(pointer));
        if (!icalcomponent_get_first_property(copy, ICAL_DTSTAMP_PROPERTY))
            icalcomponent_add_property(copy, icalproperty_new_dtstamp(now));
        std::vector<icalproperty*> extensions;
        for (icalproperty* prop = icalcomponent_get_first_property(copy, ICAL_ANY_PROPERTY); prop;
             prop = icalcomponent_get_next_property(copy, ICAL_ANY_PROPERTY))
        {
            const char* propertyName = icalproperty_get_property_name(prop);
            if (propertyName && strncmp(propertyName, "X-", 2) == 0) extensions.push_back(prop);
        }
        for (icalproperty* prop : extensions)
        {
            icalcomponent_remove_property(copy, prop);
            icalproperty_free(prop);
        }
        icalcomponent_add_component(calendar, copy);
    }
    if (!set.Write(path))
    {
        wxRemoveFile(path);
        Sorvandine_Message(message, ERROR_MESSAGE_STYLE, true);
        return false;
    }
    return true;
}

wxString CIcsFileHandler::GetImportFilter() { return _("iCalendar files (*.ics)|*.ics|vCalendar files (*.vcs)|*.vcs"); }

wxString CIcsFileHandler::GetExportFilter() { return _("iCalendar files (*.ics)|*.ics"); }

CPluginSetting** CIcsFileHandler::GetSettings()
{
    CPluginSetting& file = *settings[0];
    file.label = _("Filename");
    file.type = SettingType::FILE;
    file.textValue = filename;
    file.showInWizard = true;
    CPluginSetting& watch = *settings[1];
    watch.label = _("Monitor changes");
    watch.type = SettingType::BOOL;
    watch.boolValue = monitor;
    watch.showInWizard = false;
    return settings;
}

void CIcsFileHandler::ApplySettings(CPluginSetting** values)
{
    if (values)
    {
        filename = settings[0]->textValue;
        monitor = settings[1]->boolValue;
    }
    WriteConfig();
}

wxString CIcsFileHandler::GetLocation() { return filename; }

wxString CIcsFileHandler::GetSettingsHelp()
{
    return _("Choose a file for the calendar.\n\nYou can select an existing ics-file or type a new path name in "
             "which case a new file will be created.");
}
