// Skin items: the texts of the tooltip window's tips, made by its list: one entry per event or to-do, its
// header (times, summary, age, location, calendars) and its text (description, the to-do's dates, priority,
// status and categories).
#include "windows/lists/ItemListTooltip.h"
#include "CalendarHandler.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "windows/lists/TodoListContent.h"
#include "windows/shell/WindowTooltip.h"

#include <libical/ical.h>
#include <wx/translation.h>

namespace
{
/// Bits of TooltipTodoItems: which lines a to-do's tip adds.
enum TodoTipLine
{
    TODO_TIP_START = 0x01,
    TODO_TIP_DUE = 0x02,
    TODO_TIP_PRIORITY = 0x04,
    TODO_TIP_STATUS = 0x08,
    TODO_TIP_CATEGORIES = 0x10,
};

wxString DateAndTime(const wxDateTime& when) { return CUtil::FormatDate(when) + wxS(" ") + CUtil::FormatTime(when); }

/// Adds "label: value" as a line of its own (the first line of an empty body needs no break).
void AddLine(wxString& body, const wxString& label, const wxString& value)
{
    if (!body.empty()) body += wxS("\n");
    body += label + wxS(": ") + value;
}

/// A global setting's default value (the one stored without skin and window).
bool DefaultFlag(const CConfig* config, CWindowSetting<bool> CConfig::*setting, bool fallback)
{
    // The member pointer lets one helper read different settings; the fallback applies only when
    // there is no configuration at all.
    return config ? (config->*setting).Get(wxEmptyString, wxEmptyString) : fallback;
}

wxString Header(const CConfig* config, const ComponentEntry& entry, const wxDateTime& day)
{
    icalcomponent* component = entry.component;
    const bool event = icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
    wxString header;
    if (event)
    {
        const icaltimetype start = icalcomponent_get_dtstart(component);
        // A start that is a date without a time belongs to an all-day event, which shows no times.
        if (!icaltime_is_null_time(start) && !start.is_date)
        {
            header = CUtil::FormatTime(CUtil::IcalToDateTime(start));
            // The property is checked first because libical can work out an end from a duration
            // when there is no DTEND. Such an event shows its start alone.
            if (icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY))
            {
                const icaltimetype end = icalcomponent_get_dtend(component);
                // An end equal to the start would only repeat the same time.
                if (!icaltime_is_null_time(end) && icaltime_compare(start, end) != 0)
                    header += wxS(" - ") + CUtil::FormatTime(CUtil::IcalToDateTime(end));
            }
            header += wxS(" ");
        }
    }
    // libical returns null when the component has no summary.
    const char* summary = icalcomponent_get_summary(component);
    const wxString text = summary ? CUtil::FromUTF8(summary) : wxString();
    header += text;
    if (!text.empty() && DefaultFlag(config, &CConfig::AddYears, true))
        header += CComponentStore::GetAnniversaryText(&entry, day);
    // Runs before the location and calendar names are added, so date tags are expanded in the
    // summary part only.
    CUtil::ExpandDateTags(header, day);

    const bool showLocation = event ? DefaultFlag(config, &CConfig::EventListShowLocation, true)
                                    : DefaultFlag(config, &CConfig::TodoListShowLocation, true);
    const char* location = icalcomponent_get_location(component);
    // An empty location is skipped as well as a missing one, which avoids a bare "()".
    if (showLocation && location && *location) header += wxS(" (") + CUtil::FromUTF8(location) + wxS(")");

    const bool showCalendar = event ? DefaultFlag(config, &CConfig::EventListShowCalendar, false)
                                    : DefaultFlag(config, &CConfig::TodoListShowCalendar, false);
    if (showCalendar)
    {
        wxString names;
        for (size_t i = 0; i < entry.calendars.size(); ++i)
        {
            const auto* calendar = static_cast<const CCalendarHandler*>(entry.calendars[i]);
            if (!calendar) continue;
            if (!names.empty()) names += wxS(", ");
            names += calendar->id;
        }
        header += wxS(" [") + names + wxS("]");
    }
    // Reached only when no part added anything. An event with a start time but no summary keeps
    // its time as the header.
    if (header.empty()) header = _("*Empty*");
    return header;
}

// Takes the description as the start of the body and appends the chosen lines below it, in the
// order start, due, priority, status, category.
wxString TodoLines(const CConfig* config, const ComponentEntry& entry, wxString body)
{
    icalcomponent* component = entry.component;
    // Without a configuration the value is -1, which has all bits set, so every line is on. A
    // value of 0x06 would give the due date and the priority only.
    const int lines = config ? static_cast<int>(config->TooltipTodoItems) : -1;
    if ((lines & TODO_TIP_START) && icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY))
        AddLine(body, _("Start"), DateAndTime(CComponentStore::GetTodoStart(component)));
    if (lines & TODO_TIP_DUE)
    {
        const wxDateTime due = CComponentStore::GetTodoDue(component);
        // A to-do without a usable due date yields an invalid date and gets no line.
        if (due.IsValid()) AddLine(body, _("Due"), DateAndTime(due));
    }
    if (lines & TODO_TIP_PRIORITY)
        if (icalproperty* priority = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY))
            AddLine(body, _("Priority"), TodoList::GetPriorityName(icalproperty_get_priority(priority)));
    if (lines & TODO_TIP_STATUS)
    {
        const icalproperty_status status = CComponentStore::GetTodoStatus(component);
        const wxString name = TodoList::GetStatusName(status);
        // A status without a name leaves out the whole line, including any date or percentage.
        if (!name.empty())
        {
            wxString value = name;
            icalproperty* completed = icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY);
            icalproperty* percent = icalcomponent_get_first_property(component, ICAL_PERCENTCOMPLETE_PROPERTY);
            // The addition depends on the status: a completed to-do shows its completion date, one
            // in process its percentage, for example " (40 %)". A percentage left on a completed
            // to-do is not shown.
            if (status == ICAL_STATUS_COMPLETED && completed)
                value += wxS(" (") + CUtil::FormatDate(CUtil::IcalToDateTime(icalproperty_get_completed(completed))) +
                         wxS(")");
            else if (status == ICAL_STATUS_INPROCESS && percent)
                value += wxString::Format(wxS(" (%i %%)"), icalproperty_get_percentcomplete(percent));
            AddLine(body, _("Status"), value);
        }
    }
    if (lines & TODO_TIP_CATEGORIES)
    {
        wxArrayString categories;
        CUtil::GetTextProperties(component, ICAL_CATEGORIES_PROPERTY, categories);
        wxString list;
        for (const wxString& category : categories)
        {
            if (!list.empty()) list += wxS(", ");
            // Names found in the translation catalogue are shown translated; wxWidgets returns
            // others unchanged.
            list += wxGetTranslation(category);
        }
        if (!categories.empty()) AddLine(body, _("Category"), list);
    }
    return body;
}
} // namespace

std::unique_ptr<CTooltip> CItemListTooltip::CreateTooltip(const CWindowTooltip* tooltipWindow,
                                                          const std::vector<ComponentEntry*>& entries,
                                                          CWindowBase* owner, const wxRect& area, const wxDateTime& day)
{
    if (entries.empty()) return nullptr;
    // The settings of the set the tip is shown in: the tooltip window's, else its owner's.
    const CConfig* config = tooltipWindow ? tooltipWindow->Context().Settings()
                            : owner       ? owner->Context().Settings()
                                          : nullptr;
    const wxString skin = tooltipWindow ? tooltipWindow->GetSkinName() : wxString();
    // Descriptions are on when there is no configuration to ask.
    const bool description = !config || config->TooltipShowDescription.Get(skin, TOOLTIP_WINDOW_ID);
    // The tooltip's list gives each line the layers of its item's categories.
    auto* list = tooltipWindow ? dynamic_cast<CItemListTooltip*>(tooltipWindow->GetListItem()) : nullptr;
    auto tip = std::make_unique<CTooltip>(area, owner);
    for (const ComponentEntry* entry : entries)
    {
        // Entries without a component are passed over, so a non-empty list can still end without
        // lines; the return below answers null for that case too.
        if (!entry || !entry->component) continue;
        auto text = std::make_unique<CTooltipText>();
        text->Header = Header(config, *entry, day);
        if (description)
        {
            const char* bytes = icalcomponent_get_description(entry->component);
            wxString body = bytes ? CUtil::FromUTF8(bytes) : wxString();
            // Carriage returns are dropped so that CRLF breaks become plain line feeds.
            body.Replace(wxS("\r"), wxEmptyString);
            CUtil::ExpandDateTags(body, day);
            // The to-do lines are added after tag expansion, so their values are not searched for
            // tags. They belong to the description block: with descriptions off, a to-do's tip has
            // its header only.
            if (icalcomponent_isa(entry->component) == ICAL_VTODO_COMPONENT) body = TodoLines(config, *entry, body);
            text->Text = body;
        }
        if (list)
        {
            text->Appearances =
                list->GetCategories().GetForComponent(tooltipWindow->GetSkin(), entry, APPEARANCE_TARGET_TOOLTIP);
            for (const auto& layer : text->Appearances) layer->showAlways = 1;
        }
        tip->Lines.push_back(std::move(text));
    }
    // The explicit move is needed because the conditional expression would otherwise try to copy
    // the unique_ptr.
    return tip->Lines.empty() ? nullptr : std::move(tip);
}
