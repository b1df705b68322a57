// Skin items: the task list's content as plain data (records, keys, headers, templates, progress) and
// the move of a task into another group.
#include "windows/lists/TodoListContent.h"

#include "CalendarHandler.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
// Turns stored tasks into the sorted, grouped records of a list and writes a task back when it
// changes group. BuildRecords drives the reading side: it takes entries from the store, skips
// those the options hide, has GetSortKey make two keys per task, splits list keys into one record
// per value, then sets headers and sorts. The number codes GetSortKey gives statuses and
// priorities are read again by SetGroupHeaders and MoveToGroup, so the three must change together.
// Records point at the store's entries without owning them, while MoveToGroup edits a clone and
// hands that over.
const wxString TYPE_STRING_LIST = wxS("arrstring");

/// The PRIORITY value; 0 when absent.
int Priority(icalcomponent* task)
{
    int priority = 0;
    CUtil::GetIntProperty(task, ICAL_PRIORITY_PROPERTY, priority);
    return priority;
}

// A null value reads as empty text. So does a key still holding an empty string list, which is
// what BuildRecords leaves for a task without categories.
wxString StringOf(const wxVariant& value) { return value.IsNull() ? wxString() : value.GetString(); }

// The fallback covers both a null value and one that does not convert. Callers pass the code of
// the "nothing set" group: 0 for status, 3 for priority.
long LongOf(const wxVariant& value, long fallback)
{
    if (value.IsNull()) return fallback;
    long number = fallback;
    return value.Convert(&number) ? number : fallback;
}

// The type is checked before GetDateTime because a key of another type has no date to give;
// callers then see an invalid date.
wxDateTime DateOf(const wxVariant& value)
{
    return (value.IsNull() || value.GetType() != wxS("datetime")) ? wxDateTime() : value.GetDateTime();
}

// Cuts a date to midnight, so tasks due at 09:00 and 17:00 on one day get the same key and share a
// group. An invalid date passes through untouched, since its time cannot be reset.
wxDateTime TaskDayOf(wxDateTime date)
{
    if (date.IsValid()) date.ResetTime();
    return date;
}

/// The names (ids) of the entry's calendars, in joining order.
wxArrayString CalendarNames(const ComponentEntry* entry)
{
    wxArrayString names;
    for (const CCalendarHandler* calendar : entry->calendars)
        if (calendar) names.Add(calendar->id);
    return names;
}

/// Orders whose keys compare as numbers, as dates and as texts.
bool IsNumberOrder(int order)
{
    return order == TODO_SORT_STATUS || order == TODO_SORT_PRIORITY || order == TODO_SORT_CUSTOM;
}
bool IsDateOrder(int order) { return order == TODO_SORT_DUE || order == TODO_SORT_START; }
} // namespace

TodoListSettings TodoListSettings::Read(const CConfig* config, const wxString& skin, const wxString& window,
                                        const wxString& itemId)
{
    TodoListSettings options;
    // Without settings the struct's initialisers stand, so upcoming tasks are hidden while
    // locations and due times are shown.
    if (!config) return options;
    options.primary = config->GetTodoListSorting(skin, itemId, true);
    options.secondary = config->GetTodoListSorting(skin, itemId, false);
    options.hideCompleted = config->TodoListHideCompleted.Get(skin, itemId);
    options.hideCanceled = config->TodoListHideCanceled.Get(skin, itemId);
    options.hideComing = config->TodoListHideComing.Get(skin, itemId);
    options.showLocation = config->TodoListShowLocation.Get(skin, window);
    options.showCalendar = config->TodoListShowCalendar.Get(skin, window);
    options.showDueTime = config->TodoListShowDueTime.Get(skin, window);
    options.fullSummary = config->ShowFullTodoSummary.Get(skin, window);
    options.filter = ComponentFilter::FromSettings(*config, skin, window);
    return options;
}

namespace TodoList
{
wxString GetPriorityName(int priority)
{
    // Zero has to be tested first, because the test below 5 would otherwise call a task without a
    // priority high.
    if (priority == 0) return _("None");
    if (priority < 5) return _("High");
    if (priority == 5) return _("Medium");
    return _("Low");
}

wxString GetStatusName(icalproperty_status status)
{
    switch (status)
    {
    case ICAL_STATUS_COMPLETED: return _("Completed");
    case ICAL_STATUS_NEEDSACTION: return _("Needs Action");
    case ICAL_STATUS_CANCELLED: return _("Cancelled");
    case ICAL_STATUS_INPROCESS: return _("In Progress");
    default: return wxString();
    }
}

wxString GetSortOrderName(int order)
{
    switch (order)
    {
    case TODO_SORT_ALPHABETICAL: return _("Alphabetically");
    case TODO_SORT_CATEGORY: return _("By Category");
    case TODO_SORT_DUE: return _("By Due Date");
    case TODO_SORT_START: return _("By Start Date");
    case TODO_SORT_STATUS: return _("By Status");
    case TODO_SORT_PRIORITY: return _("By Priority");
    case TODO_SORT_LOCATION: return _("By Location");
    case TODO_SORT_CALENDAR: return _("By Calendar");
    case TODO_SORT_CUSTOM: return _("Custom");
    default: return wxString();
    }
}

// Builds the text by appending, so the order of the blocks is the order on screen. A title "Call"
// with location "Office", calendars Work and Home and a valid due date gives "Call (Office) [Work,
// Home] [Due ...]" when the three options are on.
wxString FormatTaskText(const ComponentEntry* entry, const TodoListSettings& options)
{
    if (!entry || !entry->component) return wxString();
    icalcomponent* task = entry->component;
    wxString text = CUtil::GetComponentTitle(task, false, false);
    // Read once for two uses: the date tags in the title and the due suffix at the end.
    const wxDateTime due = CComponentStore::GetTodoDue(task);
    CUtil::ExpandDateTags(text, due);
    wxString location;
    if (options.showLocation && CUtil::GetTextProperty(task, ICAL_LOCATION_PROPERTY, location) && !location.empty())
        text << wxS(" (") << location << wxS(")");
    if (options.showCalendar)
    {
        const wxArrayString names = CalendarNames(entry);
        text << wxS(" [");
        for (size_t k = 0; k < names.size(); ++k) text << (k ? wxS(", ") : wxS("")) << names[k];
        text << wxS("]");
    }
    if (options.showDueTime && due.IsValid())
    {
        // The date replaces %x after translation, so a translated text can place it wherever its
        // grammar needs.
        wxString dueText = _("[Due %x]");
        dueText.Replace(wxS("%x"), CUtil::FormatDate(due));
        text << wxS(" ") << dueText;
    }
    return text;
}

// Needs record.Entry set, and record.Text too for the alphabetical order, whose key is the text
// itself. Category, calendar, custom and alphabetical keys return early and leave GroupValue
// alone; for the two list orders BuildRecords fills it in when it splits the list.
wxVariant GetSortKey(int order, TodoListEntry& record, bool setGroup, const CConfig* positions)
{
    icalcomponent* task = record.Entry ? record.Entry->component : nullptr;
    wxVariant key;
    switch (order)
    {
    case TODO_SORT_CATEGORY:
    {
        wxArrayString categories, kept;
        CUtil::GetTextProperties(task, ICAL_CATEGORIES_PROPERTY, categories);
        // Empty categories are dropped so that a task holding nothing else counts as having none,
        // rather than getting a group with a blank name.
        for (const wxString& category : categories)
            if (!category.empty()) kept.Add(category);
        return wxVariant(kept);
    }
    case TODO_SORT_CALENDAR: return wxVariant(record.Entry ? CalendarNames(record.Entry) : wxArrayString());
    case TODO_SORT_DUE: key = wxVariant(TaskDayOf(CComponentStore::GetTodoDue(task))); break;
    case TODO_SORT_START: key = wxVariant(TaskDayOf(CComponentStore::GetTodoStart(task))); break;
    case TODO_SORT_STATUS:
    {
        // The codes are also the group order: needs action 0, in progress 1, completed 2,
        // cancelled 3. Any other status counts as 0.
        long status = 0;
        switch (CComponentStore::GetTodoStatus(task))
        {
        case ICAL_STATUS_COMPLETED: status = 2; break;
        case ICAL_STATUS_CANCELLED: status = 3; break;
        case ICAL_STATUS_INPROCESS: status = 1; break;
        default: break;
        }
        key = wxVariant(status);
        break;
    }
    case TODO_SORT_PRIORITY:
    {
        const int p = Priority(task);
        // Stored priorities become ranks that sort the most urgent first and those without one
        // last: 3 gives 0, 5 gives 1, 9 gives 2 and 0 gives 3.
        key = wxVariant(p == 0 ? 3L : p < 5 ? 0L : p == 5 ? 1L : 2L);
        break;
    }
    case TODO_SORT_LOCATION:
    {
        wxString location;
        CUtil::GetTextProperty(task, ICAL_LOCATION_PROPERTY, location);
        key = wxVariant(location);
        break;
    }
    case TODO_SORT_CUSTOM:
    {
        const wxString uid = task ? CUtil::GetUID(task) : wxString();
        return wxVariant(static_cast<long>(positions ? positions->GetCustomTodoPosition(uid) : -1));
    }
    default: return wxVariant(record.Text);
    }
    // Only the primary order's call asks for this; the secondary call must not overwrite the value
    // of the group the record stands in.
    if (setGroup) record.GroupValue = key;
    return key;
}

// Expects list keys to be split already, so that each record's primary key holds one value. The
// text is worked out for each record on its own, so records of one group get equal headers.
void SetGroupHeaders(int primary, std::vector<TodoListEntry>& records)
{
    for (TodoListEntry& record : records)
    {
        wxString& header = record.HeaderText;
        switch (primary)
        {
        case TODO_SORT_CATEGORY:
            header = StringOf(record.PrimaryKey);
            // Reached by tasks without a category, whose key is still an empty list.
            if (header.empty()) header = _("No category");
            break;
        case TODO_SORT_DUE:
        case TODO_SORT_START:
        {
            const wxDateTime date = DateOf(record.PrimaryKey);
            header = date.IsValid() ? CUtil::FormatDate(date) : wxString(_("Unknown"));
            break;
        }
        case TODO_SORT_STATUS:
            switch (LongOf(record.PrimaryKey, 0))
            {
            case 1: header = _("In Progress"); break;
            case 2: header = _("Completed"); break;
            case 3: header = _("Cancelled"); break;
            default: header = _("Needs Action"); break;
            }
            break;
        case TODO_SORT_PRIORITY:
            // The fallback 3 puts a missing key under "No Priority"; 0 would claim it was high.
            switch (LongOf(record.PrimaryKey, 3))
            {
            case 0: header = _("High Priority"); break;
            case 1: header = _("Medium Priority"); break;
            case 2: header = _("Low Priority"); break;
            default: header = _("No Priority"); break;
            }
            break;
        case TODO_SORT_LOCATION:
            header = StringOf(record.PrimaryKey);
            if (header.empty()) header = _("No location");
            break;
        case TODO_SORT_CALENDAR: header = StringOf(record.PrimaryKey); break;
        // Alphabetical and custom orders do not group, and an empty header stands for that.
        default: header.clear(); break;
        }
    }
}

// The order decides how both keys are read: as dates, as numbers, or otherwise as text without
// regard to case. Only the sign of the result counts, as the text comparison need not return
// exactly 1 or -1.
int CompareKeys(int order, const wxVariant& a, const wxVariant& b)
{
    if (IsDateOrder(order))
    {
        const wxDateTime first = DateOf(a), second = DateOf(b);
        // Undated keys go last: a valid first and an invalid second give 0 - 1 = -1. Two invalid
        // ones give 0, which leaves the decision to the secondary key.
        if (!first.IsValid() || !second.IsValid()) return (first.IsValid() ? 0 : 1) - (second.IsValid() ? 0 : 1);
        return first.IsEarlierThan(second) ? -1 : first.IsLaterThan(second) ? 1 : 0;
    }
    if (IsNumberOrder(order))
    {
        const long first = LongOf(a, 0), second = LongOf(b, 0);
        return first < second ? -1 : first > second ? 1 : 0;
    }
    const wxString first = StringOf(a), second = StringOf(b);
    // Empty texts go last by the same subtraction, so "No category" and "No location" close the
    // list instead of opening it.
    if (first.empty() || second.empty()) return (first.empty() ? 1 : 0) - (second.empty() ? 1 : 0);
    return first.CmpNoCase(second);
}

// Takes the orders from the first record alone, which works because BuildRecords gives every
// record of a list the same two.
int CompareEntries(const TodoListEntry& a, const TodoListEntry& b)
{
    const int primary = CompareKeys(a.PrimaryOrder, a.PrimaryKey, b.PrimaryKey);
    return primary != 0 ? primary : CompareKeys(a.SecondaryOrder, a.SecondaryKey, b.SecondaryKey);
}

void AddMissingCustomPositions(CConfig* config, const std::vector<ComponentEntry*>& entries)
{
    if (!config) return;
    bool added = false;
    for (const ComponentEntry* entry : entries)
    {
        if (!entry || !entry->component) continue;
        const wxString uid = CUtil::GetUID(entry->component);
        // A position of -1 means the task has none yet; existing positions are left as they are.
        if (config->GetCustomTodoPosition(uid) != -1) continue;
        config->SetCustomTodoPosition(-1, uid);
        added = true;
    }
    // Written once after the loop, so many new tasks cost one write and an unchanged list costs
    // none.
    if (added) config->WriteCustomTodoPositions();
}

std::vector<TodoListEntry> BuildRecords(CComponentStore& store, TodoListSettings options, const wxDateTime& now,
                                        CConfig* positions)
{
    std::vector<ComponentEntry*> entries;
    store.GetItems(entries, now, ALL_TODOS, &options.filter);

    const int primary = options.primary;
    // A second sort by the same order could not separate equal keys. With both set to the due
    // date, tasks of one day are sorted by their text instead.
    const int secondary = options.secondary == primary ? TODO_SORT_ALPHABETICAL : options.secondary;
    // Has to come before the loop, because GetSortKey only reads positions and would return -1 for
    // new tasks. It runs ahead of the hide options, so tasks they hide get a position as well.
    if (primary == TODO_SORT_CUSTOM || secondary == TODO_SORT_CUSTOM) AddMissingCustomPositions(positions, entries);
    const wxDateTime today = TaskDayOf(now);

    std::vector<TodoListEntry> records;
    records.reserve(entries.size());
    for (ComponentEntry* entry : entries)
    {
        icalcomponent* task = entry ? entry->component : nullptr;
        if (!task) continue;
        const icalproperty_status status = CComponentStore::GetTodoStatus(task);
        if (options.hideCompleted && status == ICAL_STATUS_COMPLETED) continue;
        if (options.hideCanceled && status == ICAL_STATUS_CANCELLED) continue;
        if (options.hideComing)
        {
            const wxDateTime start = CComponentStore::GetTodoStart(task);
            // Whole days are compared, so a task starting at 18:00 today is kept at 09:00 and one
            // starting tomorrow is skipped. A task without a start date is never hidden here.
            if (start.IsValid() && today.IsEarlierThan(TaskDayOf(start))) continue;
        }

        TodoListEntry record;
        // Text and Entry must be filled before the keys are made, since GetSortKey reads both.
        record.Text = FormatTaskText(entry, options);
        record.Entry = entry;
        record.PrimaryOrder = primary;
        record.SecondaryOrder = secondary;
        record.PrimaryKey = GetSortKey(primary, record, true, positions);
        record.SecondaryKey = GetSortKey(secondary, record, false, positions);
        // A secondary key does not multiply records, so a list is reduced to its first value,
        // translated. A task in Work and Home sorts by Work within its primary group.
        if (record.SecondaryKey.GetType() == TYPE_STRING_LIST)
        {
            const wxArrayString list = record.SecondaryKey.GetArrayString();
            record.SecondaryKey = list.empty() ? wxString() : wxGetTranslation(list[0]);
        }
        // Single keys need no splitting. An empty list also ends here, because the loop below
        // would produce no record and the task would vanish from the list.
        if (record.PrimaryKey.GetType() != TYPE_STRING_LIST || record.PrimaryKey.GetArrayString().empty())
        {
            records.push_back(record);
            continue;
        }
        // One record per category or calendar. The group keeps the stored value: only the key the list
        // sorts and heads the group by is translated, so a drop writes back what the task holds.
        const wxArrayString values = record.PrimaryKey.GetArrayString();
        // A task in Work and Home yields two records that share the same Entry and secondary key
        // but fall into different groups.
        for (const wxString& value : values)
        {
            TodoListEntry copy = record;
            copy.GroupValue = value;
            copy.PrimaryKey = primary == TODO_SORT_CATEGORY ? wxGetTranslation(value) : value;
            records.push_back(copy);
        }
    }

    SetGroupHeaders(primary, records);
    // A stable sort keeps records with equal keys in the order they were built, so ties do not
    // change places between refreshes of the same data.
    std::stable_sort(records.begin(), records.end(),
                     [](const TodoListEntry& a, const TodoListEntry& b) { return CompareEntries(a, b) < 0; });
    return records;
}

int ChooseTemplate(icalcomponent* task, const wxDateTime& now, const std::function<bool(int)>& hasTemplate)
{
    // Calling an empty std::function throws, so a missing callback is treated as a list without
    // templates.
    auto has = [&hasTemplate](int index) { return hasTemplate && hasTemplate(index); };
    const icalproperty_status status = CComponentStore::GetTodoStatus(task);
    // A completed or cancelled task whose template is missing falls through to the priority rows;
    // it is never tried as overdue.
    if (status == ICAL_STATUS_COMPLETED)
    {
        if (has(TODO_ROW_COMPLETED)) return TODO_ROW_COMPLETED;
    }
    else if (status == ICAL_STATUS_CANCELLED)
    {
        if (has(TODO_ROW_CANCELLED)) return TODO_ROW_CANCELLED;
    }
    else
    {
        const wxDateTime due = CComponentStore::GetTodoDue(task);
        // Compares the full time, not the day: a task due at 10:00 today is overdue at 10:01.
        if (due.IsValid() && due.IsEarlierThan(now) && has(TODO_ROW_OVERDUE)) return TODO_ROW_OVERDUE;
    }
    const int part = PriorityPart(task);
    if (part != TODO_ROW_NONE && has(part)) return part;
    // The plain item also serves a task whose priority has no template, such as priority 9 in a
    // list without the low priority row.
    return has(TODO_ROW_ITEM) ? TODO_ROW_ITEM : TODO_ROW_NONE;
}

// Uses the same bands as GetSortKey but returns template indexes, not its ranks 0 to 3, so the two
// results must not be mixed.
int PriorityPart(icalcomponent* task)
{
    const int p = Priority(task);
    if (p >= 1 && p <= 4) return TODO_ROW_HIGH_PRIORITY;
    if (p == 5) return TODO_ROW_MEDIUM_PRIORITY;
    if (p > 5) return TODO_ROW_LOW_PRIORITY;
    return TODO_ROW_NONE;
}

double ProgressFraction(icalcomponent* task)
{
    if (!task) return 0.0;
    const icalproperty_status status = CComponentStore::GetTodoStatus(task);
    if (status == ICAL_STATUS_COMPLETED) return 1.0;
    if (status != ICAL_STATUS_INPROCESS) return 0.0;
    icalproperty* percent = icalcomponent_get_first_property(task, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (!percent) return 0.0;
    // Clamped at both ends: 45 gives 0.45, 150 gives 1.0 and a negative percentage gives 0.
    const double fraction = std::min(1.0, icalproperty_get_percentcomplete(percent) * 0.01);
    return fraction > 0.0 ? fraction : 0.0;
}

bool MoveToGroup(CComponentStore& store, int primary, const wxString& uid, const wxVariant& src, const wxVariant& dst)
{
    // The orders that group are numbered 1 to 7 without a gap, so this range test shuts out
    // alphabetical (0) and custom (8). Renumbering the enum would break it.
    if (primary < TODO_SORT_CATEGORY || primary > TODO_SORT_CALENDAR) return false;
    ComponentEntry* entry = store.FindComponent(uid);
    if (!entry || !entry->component) return false;

    // Owns the clone until it is handed over, so that each early return below frees it.
    struct ClonePtr
    {
        icalcomponent* component;
        ~ClonePtr()
        {
            if (component) icalcomponent_free(component);
        }
    } clone{icalcomponent_new_clone(entry->component)};
    // A copy, so that changing the calendars does not touch the store's entry if the move is given
    // up.
    std::vector<CCalendarHandler*> calendars = entry->calendars;

    switch (primary)
    {
    case TODO_SORT_CATEGORY:
    {
        const wxString from = StringOf(src), to = StringOf(dst);
        // Names differing only in case count as one group, just as CompareKeys sorts them as
        // equal.
        if (from.IsSameAs(to, false)) return false;
        wxArrayString values;
        // Coming from the group without a category, the task has none to keep, so the new one is
        // the whole list.
        if (from.empty())
            values.Add(to);
        else
        {
            CUtil::GetTextProperties(clone.component, ICAL_CATEGORIES_PROPERTY, values);
            const int at = values.Index(from, true);
            if (at != wxNOT_FOUND) values.RemoveAt(static_cast<size_t>(at));
            // Avoids a duplicate: moving a task in Work and Home from Work to Home leaves just
            // Home. An empty target only removes the old category, so the task stays in its
            // others.
            if (!to.empty() && values.Index(to, true) == wxNOT_FOUND) values.Add(to);
        }
        CUtil::SetTextProperties(clone.component, ICAL_CATEGORIES_PROPERTY, values);
        break;
    }
    case TODO_SORT_DUE:
    case TODO_SORT_START:
    {
        const wxDateTime from = DateOf(src), to = DateOf(dst);
        if (from.IsValid() && to.IsValid() && from.IsEqualTo(to)) return false;
        const icalproperty_kind kind = primary == TODO_SORT_DUE ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY;
        icalproperty* current = icalcomponent_get_first_property(clone.component, kind);
        // Remembers whether the stored value is a date without a time, so that the move writes the
        // same kind back.
        const bool dateOnly = current && icalproperty_get_value(current) &&
                              icalvalue_isa(icalproperty_get_value(current)) == ICAL_DATE_VALUE;
        // Group dates are midnights, so the old time of day is carried over: due on the 3rd at
        // 14:30 and dropped on the 5th becomes the 5th at 14:30.
        wxDateTime moved = to;
        wxDateTime time;
        // A task without the date (or with one that does not convert) lands at the start of the day.
        if (moved.IsValid() && CUtil::GetDateTimeProperty(clone.component, kind, time) && time.IsValid())
            moved.SetHour(time.GetHour()).SetMinute(time.GetMinute()).SetSecond(time.GetSecond());
        CUtil::SetDateTimeProperty(clone.component, kind, &moved, dateOnly);
        break;
    }
    case TODO_SORT_STATUS:
    {
        const long from = LongOf(src, 0), to = LongOf(dst, 0);
        if (from == to) return false;
        // Turns the codes of GetSortKey back into statuses, with anything other than 1 to 3
        // meaning needs action.
        const icalproperty_status status = to == 1   ? ICAL_STATUS_INPROCESS
                                           : to == 2 ? ICAL_STATUS_COMPLETED
                                           : to == 3 ? ICAL_STATUS_CANCELLED
                                                     : ICAL_STATUS_NEEDSACTION;
        CComponentStore::SetTodoStatus(clone.component, status, 0);
        break;
    }
    case TODO_SORT_PRIORITY:
    {
        const long from = LongOf(src, 3), to = LongOf(dst, 3);
        if (from == to) return false;
        // A group covers several priorities, so one value stands for each: 1 for high, 5 for
        // medium, 9 for low, 0 for none. A task with 7 moved to high and back therefore ends with
        // 9.
        const int priority = to == 0 ? 1 : to == 1 ? 5 : to == 2 ? 9 : 0;
        CUtil::SetIntProperty(clone.component, ICAL_PRIORITY_PROPERTY, &priority);
        break;
    }
    case TODO_SORT_LOCATION:
    {
        const wxString from = StringOf(src), to = StringOf(dst);
        if (from.IsSameAs(to, false)) return false;
        CUtil::SetTextProperty(clone.component, ICAL_LOCATION_PROPERTY, to);
        break;
    }
    case TODO_SORT_CALENDAR:
    {
        const wxString from = StringOf(src), to = StringOf(dst);
        if (from.IsSameAs(to, false)) return false;
        // Makes a test for a calendar id that skips null pointers and ignores case. It keeps a
        // reference to the id, so the string must outlive the test, as from and to do here.
        const auto named = [](const wxString& id)
        { return [&id](const CCalendarHandler* calendar) { return calendar && calendar->id.IsSameAs(id, false); }; };
        const auto leaving = std::find_if(calendars.begin(), calendars.end(), named(from));
        if (leaving != calendars.end()) calendars.erase(leaving);
        CCalendarHandler* target = to.empty() ? nullptr : store.GetCalendar(to);
        // Checked after the old calendar is removed. A task in A and B moved from A to C ends in B
        // and C; moved from A to B it ends in B alone.
        const bool present = std::any_of(calendars.begin(), calendars.end(), named(to));
        if (target && !present) calendars.push_back(target);
        // Handing the store an empty list would delete the task from every calendar.
        if (calendars.empty())
        {
            LogWarning(wxS("TodoList::MoveToGroup(): %s would be left in no calendar; not moved"), uid);
            return false;
        }
        break;
    }
    default: return false;
    }

    const wxDateTime now = CUtil::Now();
    CUtil::SetDateTimeProperty(clone.component, ICAL_LASTMODIFIED_PROPERTY, &now, false);
    icalcomponent* handed = clone.component;
    // Ownership is given up before the call, so the guard does not free the clone afterwards, even
    // when AddComponent returns false.
    clone.component = nullptr;
    if (!store.AddComponent(handed, calendars, MODE_WRITE | MODE_OVERWRITE)) return false;
    store.FlushComponents();
    return true;
}
} // namespace TodoList
