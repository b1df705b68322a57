// iCalendar file plug-in: the calendar handler of local iCalendar files, its settings, the write path
// through the working copy, import, export and the file monitor.
#include "IcsFileHandler.h"
#include "IcsFile.h"
#include "PluginSetting.h"
#include "SorvandineExports.h"
#include "core/ConfigGroup.h"
#include "platform/FileAccess.h"
#include "platform/FileMonitor.h"

#include <wx/config.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

const wchar_t* const ICS_PLUGIN_NAME = L"iCalendar Format";

namespace
{
/// Style of every message this plug-in shows.
constexpr int ERROR_MESSAGE_STYLE = MessageStyle::OK | MessageStyle::ICON_ERROR;
/// Appended to the calendar file's name to name its working copy.
const wxString WORKING_COPY_SUFFIX = wxS("-bak");

const wchar_t* W(const wxString& text) { return text.wc_str(); }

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

std::vector<icalcomponent*> Children(icalcomponent* parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> children;
    for (icalcomponent* child = icalcomponent_get_first_component(parent, kind); child;
         child = icalcomponent_get_next_component(parent, kind))
        children.push_back(child);
    return children;
}

/// Takes every VEVENT and VTODO out of the set's VCALENDARs, in file order, and gives it to take. The
/// components are moved, not copied: the set is thrown away unwritten afterwards.
template <typename Take> void TakeItems(CIcsFile& file, Take take)
{
    for (icalcomponent* calendar : Children(file.Root(), ICAL_VCALENDAR_COMPONENT))
    {
        // One pass: the calendar's iterator moves on before the item is taken out, which libical
        // allows (a large calendar's items are not walked twice).
        icalcomponent* item = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
        while (item)
        {
            icalcomponent* next = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT);
            if (IsItem(item))
            {
                icalcomponent_remove_component(calendar, item);
                take(item);
            }
            item = next;
        }
    }
}

/// The components directly inside the set's VCALENDARs, by UID, in file order, so that a write with
/// many items does not search the whole file for each.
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
                if (const char* uid = GetUid(comp)) m_Places[uid].push_back({calendar, comp});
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
    StopMonitor();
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
    if (!wxFileName::FileExists(path))
    {
        HandlerLog(this, LOG_WARNING, L"The file \"%s\" does not exist.", W(path));
        ReadClean(path); // nothing to lose: the first write creates the file
        return;
    }
    CIcsFile file;
    if (!file.Read(path))
    {
        HandlerLog(this, LOG_ERROR, L"Unable to open file \"%s\" for reading.", W(path));
        ReadUnclean(path, wxEmptyString);
        return;
    }
    // What did read is shown all the same; the calendar is read-only while it lacks the rest.
    if (file.IsClean())
        ReadClean(path);
    else
        ReadUnclean(path, file.GetProblem());
    int events = 0, todos = 0;
    TakeItems(file,
              [&](icalcomponent* item)
              {
                  ++(icalcomponent_isa(item) == ICAL_VEVENT_COMPONENT ? events : todos);
                  Sorvandine_AddComponent(item, this, 0);
              });
    HandlerLog(this, LOG_INFO, L"Read %i VEVENTs and %i VTODOs from file \"%s\"", events, todos, W(path));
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

void CIcsFileHandler::WriteFile(const std::function<void(CIcsFile&)>& change)
{
    const wxString path = GetFullPath();
    if (RefuseUncleanWrite(path)) return;
    const bool exists = wxFileName::FileExists(path);
    if (exists && !wxFile::Access(path, wxFile::write))
    {
        Sorvandine_Message(OpenForWritingMessage(filename), ERROR_MESSAGE_STYLE, true);
        return;
    }

    MonitorHold hold(monitorThread.get());
    // The working copy starts as a copy of the file so that it keeps the file's permissions; a
    // calendar that does not exist yet starts empty (an older working copy is not read).
    const wxString workingPath = path + WORKING_COPY_SUFFIX;
    CIcsFile file;
    if (exists)
    {
        bool copied;
        {
            wxLogNull quiet; // reported below
            copied = wxCopyFile(path, workingPath, true);
        }
        if (!copied)
        {
            Sorvandine_Message(
                wxString::Format(_("Write Error!\nUnable to make a temporary copy of the file \"%s\"."), path),
                ERROR_MESSAGE_STYLE, true);
            hold.KeepHeld();
            return;
        }
        if (!file.Read(workingPath))
        {
            Sorvandine_Message(OpenForWritingMessage(filename), ERROR_MESSAGE_STYLE, false);
            return;
        }
        if (!file.IsClean()) // changed since the last reload, or never reloaded
        {
            wxRemoveFile(workingPath);
            ReadUnclean(path, file.GetProblem());
            return;
        }
    }

    change(file);

    // Committed before it replaces anything: a working copy that did not reach the disk whole never
    // takes the file's place, and the file stays as it was.
    if (!file.Write(workingPath))
    {
        wxRemoveFile(workingPath);
        Sorvandine_Message(OpenForWritingMessage(filename), ERROR_MESSAGE_STYLE, false);
        return;
    }
    if (!Platform::ReplaceFile(workingPath, path))
    {
        Sorvandine_Message(wxString::Format(_("Write Error!\nUnable to replace the file \"%s\"."), path),
                           ERROR_MESSAGE_STYLE, true);
        hold.KeepHeld();
        return;
    }
}

void CIcsFileHandler::AddComponents(const wxArrayPtrVoid& components)
{
    WriteFile(
        [&](CIcsFile& file)
        {
            icalcomponent* root = file.Root();
            UidIndex index(root);
            icalcomponent* first = nullptr;
            for (void* pointer : components)
            {
                icalcomponent* item = static_cast<icalcomponent*>(pointer);
                if (!item) continue;
                if (!first) first = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
                const char* uid = GetUid(item);
                bool found = false;
                // The series is replaced where it is; its overridden occurrences stay beside it.
                for (UidIndex::Place& place : index.Find(uid))
                {
                    if (IsOverride(place.component)) continue;
                    icalcomponent_remove_component(place.calendar, place.component);
                    icalcomponent_free(place.component);
                    place.component = icalcomponent_new_clone(item);
                    icalcomponent_add_component(place.calendar, place.component);
                    found = true;
                }
                if (found) continue;
                if (!first)
                {
                    first = NewCalendarComponent();
                    icalcomponent_add_component(root, first);
                }
                icalcomponent* copy = icalcomponent_new_clone(item);
                icalcomponent_add_component(first, copy);
                index.Add(uid, {first, copy});
            }
            if (first)
            {
                icalcomponent_strip_errors(first);
                SetCalendarName(first);
            }
        });
}

void CIcsFileHandler::RemoveComponents(const wxArrayPtrVoid& components)
{
    WriteFile(
        [&](CIcsFile& file)
        {
            UidIndex index(file.Root());
            for (void* pointer : components)
            {
                icalcomponent* item = static_cast<icalcomponent*>(pointer);
                if (!item) continue;
                const char* uid = GetUid(item);
                for (const UidIndex::Place& place : index.Find(uid))
                {
                    icalcomponent_remove_component(place.calendar, place.component);
                    icalcomponent_free(place.component);
                }
                if (uid) index.Remove(uid);
            }
        });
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
