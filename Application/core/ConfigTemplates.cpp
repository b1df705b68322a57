// Application core: the keyed data of the settings: event and task templates (Templates/Event and
// Templates/Todo), custom task positions (CustomTodoPositions) and snoozed alarms (AlarmSnoozeTimes).
#include "core/Config.h"
#include "core/ConfigAccess.h"
#include "core/Log.h"
#include "core/Util.h"

#include <algorithm>
#include <climits>

namespace
{
// Holds templates, task positions and snooze times in maps that the Read methods fill from the
// settings. AddTemplate and DeleteTemplate change the map and the settings together. Positions and
// snooze times are changed in memory and stored by their Write methods, except that
// RemoveCustomTodoPosition also deletes the stored key at once. Templates are found by lower-cased
// name, with one map for events and one for tasks. Uids lose trailing blanks on lookup and change,
// and have their slashes escaped when they become settings keys, since a slash would separate
// groups.
const wxString TEMPLATES_GROUP = wxS("Templates");
const wxString POSITIONS_GROUP = wxS("CustomTodoPositions");
const wxString SNOOZE_GROUP = wxS("AlarmSnoozeTimes");

// The keys of one template group (type, key = CComponentTemplate field, value when missing), in the
// order they are read and written.
#define SORVANDINE_TEMPLATE_KEYS(X)                                                                                    \
    X(wxString, Name, wxString())                                                                                      \
    X(wxString, Summary, wxString())                                                                                   \
    X(wxString, Location, wxString())                                                                                  \
    X(wxString, Description, wxString())                                                                               \
    X(bool, Private, true)                                                                                             \
    X(bool, Busy, true)                                                                                                \
    X(bool, Alarm, true)                                                                                               \
    X(int, AlarmTime, 15)                                                                                              \
    X(int, AlarmChoise, 0)                                                                                             \
    X(wxString, AlarmFile, wxString())                                                                                 \
    X(wxString, Calendars, wxString())                                                                                 \
    X(wxString, Categories, wxString())                                                                                \
    X(bool, AllDayEvent, true)                                                                                         \
    X(bool, StartDefined, false)                                                                                       \
    X(bool, DueDefined, false)                                                                                         \
    X(bool, ShowInCalendar, true)                                                                                      \
    X(int, Priority, 0)                                                                                                \
    X(int, Status, 0)                                                                                                  \
    X(int, Progress, 0)                                                                                                \
    X(bool, Repeat, false)                                                                                             \
    X(int, RepeatCount, 1)                                                                                             \
    X(int, RepeatType, 2)                                                                                              \
    X(int, WeeklyDays, 0)                                                                                              \
    X(int, MonthlySelection, 0)                                                                                        \
    X(int, RepeatEnd, 0)                                                                                               \
    X(int, RepeatTimes, 1)

wxString KindGroup(bool task) { return task ? wxS("Todo") : wxS("Event"); }

// Takes a copy, so a const caller can look up the same trimmed form under which the setters store
// a uid.
wxString TrimmedUid(wxString uid) { return uid.Trim(true); }

/// Seconds since 1970-01-01 00:00 UTC, or -1 when they do not fit 32 bits.
int SnoozeSeconds(const wxDateTime& time)
{
    const long long ms = time.GetValue().GetValue();
    long long seconds = ms / 1000;
    // Division rounds toward zero, so times before 1970 need a step down: -1500 ms gives -1 with a
    // remainder of -500, and becomes -2.
    if (ms % 1000 < 0) --seconds;
    // The first value too large is 2147483648. The -1 stored for it is below 1, so
    // ReadAlarmSnoozeTimes turns it into an invalid time.
    if (seconds < INT_MIN || seconds > INT_MAX) return -1;
    return static_cast<int>(seconds);
}
} // namespace

// Reads from the current path, so the caller must have entered the template's own group. The
// caller owns the returned object.
CComponentTemplate* CConfig::ReadTemplate()
{
    wxConfigBase* config = wxConfigBase::Get();
    auto* tmpl = new CComponentTemplate;
// Each row of the key list becomes one assignment: X(int, AlarmTime, 15) reads the key "AlarmTime"
// into tmpl->AlarmTime, with int(15) when it is missing. Field and settings key thus share one
// spelling, and renaming a field also changes the stored key.
#define SORVANDINE_READ_TEMPLATE_KEY(type, key, missing)                                                               \
    tmpl->key = ConfigValue::Read(config, wxS(#key), type(missing));
    SORVANDINE_TEMPLATE_KEYS(SORVANDINE_READ_TEMPLATE_KEY)
#undef SORVANDINE_READ_TEMPLATE_KEY
    return tmpl;
}

// Stores every key of the list, also those equal to their default, so a later change of a default
// does not alter templates already saved.
void CConfig::WriteTemplate(const CComponentTemplate& tmpl, bool task)
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup templates(config, TEMPLATES_GROUP);
    CConfigGroup kind(config, KindGroup(task));
    // The group's name is the escaped name (a "/" would nest groups); Name keeps the real one.
    CConfigGroup group(config, ConfigValue::ToGroupName(tmpl.Name));
#define SORVANDINE_WRITE_TEMPLATE_KEY(type, key, missing) ConfigValue::Write(config, wxS(#key), tmpl.key);
    SORVANDINE_TEMPLATE_KEYS(SORVANDINE_WRITE_TEMPLATE_KEY)
#undef SORVANDINE_WRITE_TEMPLATE_KEY
}

void CConfig::ReadTemplates()
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup templates(config, TEMPLATES_GROUP);
    for (bool task : {false, true})
    {
        CConfigGroup kind(config, KindGroup(task));
        for (const wxString& name : ConfigValue::GroupNames(config))
        {
            CConfigGroup group(config, name);
            // The key comes from the group's name, not from the Name entry. It agrees with the key
            // AddTemplate uses because WriteTemplate derives the group's name from Name. If two
            // groups give the same key, reset frees the earlier template and the last one read
            // stays.
            Templates(task)[ConfigValue::FromGroupName(name).Lower()].reset(ReadTemplate());
        }
    }
}

// Takes ownership of tmpl at once and replaces a template of the same name, whatever its case, in
// the map and in the settings.
void CConfig::AddTemplate(CComponentTemplate* tmpl, bool task)
{
    std::unique_ptr<CComponentTemplate> added(tmpl);
    const wxString key = tmpl->Name.Lower();
    TemplateMap& map = Templates(task);
    const auto stored = map.find(key);
    // Both the map and added would own the object now. The map gives it up, or the erase in
    // DeleteTemplate would destroy the template about to be stored.
    if (stored != map.end() && stored->second.get() == tmpl) stored->second.release(); // the same object again
    // For a new name this finds nothing and only logs a warning. For a known one it removes the
    // old group before WriteTemplate creates it again.
    DeleteTemplate(tmpl->Name, task);
    map[key] = std::move(added);
    // The raw pointer is still good after the move, as the map now holds the object.
    WriteTemplate(*tmpl, task);
}

void CConfig::DeleteTemplate(wxString name, bool task)
{
    name.MakeLower();
    TemplateMap& map = Templates(task);
    const auto found = map.find(name);
    // The map decides: for a name it does not hold, the settings are not touched either.
    if (found == map.end())
    {
        LogWarning(wxS("No such template \"%s\""), name);
        return;
    }
    map.erase(found);
    wxConfigBase* config = wxConfigBase::Get();
    {
        CConfigGroup templates(config, TEMPLATES_GROUP);
        CConfigGroup kind(config, KindGroup(task));
        // Group names match without regard to case, so the group written with the name's own case goes.
        config->DeleteGroup(ConfigValue::ToGroupName(name));
    }
    config->Flush();
}

wxArrayString CConfig::GetTemplateNames(bool task) const
{
    wxArrayString names;
    // The names come from the templates, as the map's keys are lower-cased. Sorting heeds case, so
    // "Zoo" comes before "apple".
    for (const auto& entry : (task ? TodoTemplates : EventTemplates)) names.Add(entry.second->Name);
    names.Sort();
    return names;
}

void CConfig::ReadCustomTodoPositions()
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, POSITIONS_GROUP);
    for (const wxString& key : ConfigValue::EntryNames(config))
    {
        const wxString text = config->Read(key, wxString());
        m_CustomTodoPositions[CUtil::UnescapeSlashes(key)] = ConfigValue::LeadingInt(text);
    }
}

int CConfig::GetCustomTodoPosition(const wxString& uid) const
{
    const auto found = m_CustomTodoPositions.find(TrimmedUid(uid));
    // No position is reported as -1, the same value that makes SetCustomTodoPosition append at the
    // end.
    return found == m_CustomTodoPositions.end() ? -1 : found->second;
}

// Changes only the map; WriteCustomTodoPositions stores the result.
void CConfig::SetCustomTodoPosition(int position, wxString uid)
{
    uid.Trim(true);
    if (position == -1)
    {
        // Starting from 0 gives the first task position 1. With 1, 2 and 5 taken, the new one gets
        // 6; gaps are not filled.
        int largest = 0;
        for (const auto& entry : m_CustomTodoPositions) largest = std::max(largest, entry.second);
        position = largest + 1;
    }
    else
    {
        // Makes room by moving up everything from the wanted place on: inserting at 2 into 1, 2, 3
        // leaves 1, 3, 4 and the new 2. If the uid already has an entry, that one may be moved
        // too, but is overwritten below.
        for (auto& entry : m_CustomTodoPositions)
            if (entry.second >= position) ++entry.second;
    }
    m_CustomTodoPositions[uid] = position;
}

bool CConfig::RemoveCustomTodoPosition(wxString uid)
{
    uid.Trim(true);
    const auto found = m_CustomTodoPositions.find(uid);
    // A uid unknown in memory returns false without a look at the settings.
    if (found == m_CustomTodoPositions.end()) return false;
    m_CustomTodoPositions.erase(found);
    wxConfigBase* config = wxConfigBase::Get();
    const wxString key = CUtil::EscapeSlashes(uid);
    if (config->HasEntry(POSITIONS_GROUP + wxS("/") + key))
    {
        CConfigGroup group(config, POSITIONS_GROUP);
        config->DeleteEntry(key, true); // the group goes with its last key
    }
    return true;
}

// Writes over existing keys without clearing the group first. Keys of removed tasks do not linger,
// because RemoveCustomTodoPosition has already deleted them.
void CConfig::WriteCustomTodoPositions()
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, POSITIONS_GROUP);
    for (const auto& entry : m_CustomTodoPositions)
        config->Write(CUtil::EscapeSlashes(entry.first), wxString::Format(wxS("%i"), entry.second));
}

void CConfig::ReadAlarmSnoozeTimes()
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, SNOOZE_GROUP);
    for (const wxString& key : ConfigValue::EntryNames(config))
    {
        const int seconds = ConfigValue::Read(config, key, 0);
        // Zero and negative values become an invalid time but still get a map entry, which makes
        // the next WriteAlarmSnoozeTimes delete the stored key.
        m_AlarmSnoozeTimes[CUtil::UnescapeSlashes(key)] =
            seconds >= 1 ? wxDateTime(static_cast<time_t>(seconds)) : wxInvalidDateTime;
    }
}

wxDateTime CConfig::GetAlarmSnoozeTime(wxString uid) const
{
    const auto found = m_AlarmSnoozeTimes.find(uid.Trim(true));
    return found == m_AlarmSnoozeTimes.end() ? wxInvalidDateTime : found->second;
}

bool CConfig::SetAlarmSnoozeTime(const wxDateTime& time, wxString uid)
{
    uid.Trim(true);
    // Clearing a snooze that is not there changes nothing and returns false. Clearing a known one
    // stores the invalid time instead of erasing the entry, since WriteAlarmSnoozeTimes needs it
    // to know which key to delete.
    if (!time.IsValid() && m_AlarmSnoozeTimes.find(uid) == m_AlarmSnoozeTimes.end()) return false;
    m_AlarmSnoozeTimes[uid] = time;
    return true;
}

void CConfig::WriteAlarmSnoozeTimes()
{
    if (m_AlarmSnoozeTimes.empty()) return;
    wxConfigBase* config = wxConfigBase::Get();
    for (const auto& entry : m_AlarmSnoozeTimes)
    {
        const wxString key = CUtil::EscapeSlashes(entry.first);
        // A valid time is written as seconds, an invalid one removes its key. The invalid entry
        // stays in the map, and a later call finds no key for it and does nothing.
        if (entry.second.IsValid())
        {
            CConfigGroup group(config, SNOOZE_GROUP);
            ConfigValue::Write(config, key, SnoozeSeconds(entry.second));
        }
        else if (config->HasEntry(SNOOZE_GROUP + wxS("/") + key))
        {
            // Deleting the group's last key deletes the group too (and leaves it); the guard of
            // every entry enters the group anew, so later keys still land in it.
            CConfigGroup group(config, SNOOZE_GROUP);
            config->DeleteEntry(key, true);
        }
    }
}
