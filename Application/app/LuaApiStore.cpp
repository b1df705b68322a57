// Composition root: the script API's functions on the component store: listing, reading, creating,
// replacing and deleting items, and committing the queued changes.
#include "app/LuaApi.h"
#include "app/LuaApiPrivate.h"

#include "CalendarHandler.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"

#include <libical/ical.h>

#include <memory>

namespace
{
struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
/// A component the API owns until it hands it to the store.
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct BufferFree
{
    void operator()(char* text) const { icalmemory_free_buffer(text); }
};

bool IsItem(icalcomponent* component)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

/// The first event or task inside a container (a calendar, or the root libical makes for several
/// top-level components), taken out of it; null when there is none.
icalcomponent* TakeFirstItem(icalcomponent* container)
{
    for (icalcomponent* inner = icalcomponent_get_first_component(container, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(container, ICAL_ANY_COMPONENT))
    {
        icalcomponent* item = IsItem(inner) ? inner : TakeFirstItem(inner);
        if (!item) continue;
        if (item == inner) icalcomponent_remove_component(container, inner);
        return item;
    }
    return nullptr;
}

/// The item a script's iCalendar text holds, or null (with a warning) when the text does not parse. A
/// text with a VCALENDAR gives its first event or task: the store keeps items, never calendars.
ComponentPtr ParseItem(const char* name, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    ComponentPtr parsed(icalparser_parse_string(bytes.data()));
    if (parsed && !IsItem(parsed.get()))
    {
        const icalcomponent_kind kind = icalcomponent_isa(parsed.get());
        if (kind == ICAL_VCALENDAR_COMPONENT || kind == ICAL_XROOT_COMPONENT) parsed.reset(TakeFirstItem(parsed.get()));
    }
    if (!parsed) LuaApi::Warn(name, wxS("The text does not hold an iCalendar component."));
    return parsed;
}
} // namespace

using namespace LuaApi;

int Lua_ListAllComponents(lua_State* L)
{
    const wxString calendarId = OptText(L, 1);
    const wxString dateText = OptText(L, 2);
    std::vector<wxString> uids;
    CComponentStore* store = App(L).GetComponentStore();
    auto visit = [&](const ComponentEntry* entry)
    {
        if (!entry || !entry->component) return;
        if (!calendarId.empty())
        {
            bool held = false;
            for (const CCalendarHandler* calendar : entry->calendars)
                if (calendar && calendar->id.CmpNoCase(calendarId) == 0) held = true;
            if (!held) return;
        }
        uids.push_back(CUtil::GetUID(entry->component));
    };

    if (!dateText.empty())
    {
        wxDateTime day;
        CUtil::ParseNaturalDate(day, dateText);
        if (!day.IsValid())
            Warn("ListAllComponents", wxS("Unable to parse the date parameter: %s"), dateText);
        else if (store)
        {
            std::vector<ComponentEntry*> events;
            store->GetItems(events, day, EVENTS_OF_DAY, nullptr);
            for (const ComponentEntry* entry : events) visit(entry);
        }
    }
    else if (store)
    {
        for (const auto& entry : store->GetComponents()) visit(entry.second.get());
    }
    PushTextTable(L, uids, 1);
    return 1;
}

namespace
{
/// The committed entry of the UID; warns (with notFound when there is none) and gives null.
const ComponentEntry* FindCommitted(lua_State* L, const char* name, const wxString& uid, const wxString& notFound)
{
    if (WarnIf(name, uid.empty(), wxS("The uid parameter is missing."))) return nullptr;
    CComponentStore* store = App(L).GetComponentStore();
    const ComponentEntry* entry = store ? store->FindComponent(uid) : nullptr;
    return WarnIf(name, !entry || !entry->component, notFound) ? nullptr : entry;
}
} // namespace

int Lua_GetComponent(lua_State* L)
{
    const ComponentEntry* entry =
        FindCommitted(L, "GetComponent", CheckText(L, 1), wxS("The component cannot be found."));
    if (!entry) return 0;
    const std::unique_ptr<char, BufferFree> text(icalcomponent_as_ical_string_r(entry->component));
    lua_pushstring(L, text ? text.get() : "");
    return 1;
}

int Lua_DeleteComponent(lua_State* L)
{
    const wxString uid = CheckText(L, 1);
    const wxString calendarId = OptText(L, 2);
    const ComponentEntry* entry = FindCommitted(L, "DeleteComponent", uid, wxS("The component doesn't exist."));
    if (!entry) return 0;
    CComponentStore* store = App(L).GetComponentStore();
    std::vector<CCalendarHandler*> calendars = entry->calendars; // no id: every calendar of the item
    if (!calendarId.empty())
    {
        // A mistyped id deletes nothing rather than the item from every calendar.
        CCalendarHandler* calendar = store->GetCalendar(calendarId);
        if (!calendar)
        {
            Warn("DeleteComponent", wxS("Unable to find the calendar: %s"), calendarId);
            return 0;
        }
        calendars = {calendar};
    }
    store->AddComponent(icalcomponent_new_clone(entry->component), calendars, MODE_DELETE | MODE_OVERWRITE);
    return 0;
}

int Lua_CreateComponent(lua_State* L)
{
    const wxString text = CheckText(L, 1);
    const wxString calendarId = OptText(L, 2);
    if (WarnIf("CreateComponent", text.empty(), wxS("The uid parameter is missing."))) return 0;
    CComponentStore* store = App(L).GetComponentStore();
    std::vector<CCalendarHandler*> calendars;
    if (!calendarId.empty())
    {
        CCalendarHandler* calendar = store ? store->GetCalendar(calendarId) : nullptr;
        if (!calendar)
        {
            Warn("CreateComponent", wxS("Unable to find the calendar: %s"), calendarId);
            return 0;
        }
        calendars.push_back(calendar);
    }
    ComponentPtr component = ParseItem("CreateComponent", text);
    if (!component || !store) return 0;
    wxString uid = CUtil::GetUID(component.get());
    if (uid.empty())
    {
        uid = CUtil::CreateGUID();
        icalcomponent_set_uid(component.get(), uid.utf8_str());
    }
    // The store owns the component from here on, also when it refuses it (and says why in the log).
    if (!store->AddComponent(component.release(), calendars, MODE_WRITE | MODE_OVERWRITE)) return 0;
    PushText(L, uid);
    return 1;
}

int Lua_UpdateComponent(lua_State* L)
{
    const wxString text = CheckText(L, 1);
    if (WarnIf("UpdateComponent", text.empty(), wxS("The uid parameter is missing."))) return 0;
    ComponentPtr component = ParseItem("UpdateComponent", text);
    if (!component) return 0;
    CComponentStore* store = App(L).GetComponentStore();
    const wxString uid = CUtil::GetUID(component.get());
    const ComponentEntry* entry = store && !uid.empty() ? store->FindComponent(uid) : nullptr;
    if (WarnIf("UpdateComponent", !entry, wxS("The component doesn't exist."))) return 0;
    store->AddComponent(component.release(), entry->calendars, MODE_WRITE | MODE_OVERWRITE);
    return 0;
}

int Lua_FlushComponents(lua_State* L)
{
    CComponentStore* store = App(L).GetComponentStore();
    lua_pushboolean(L, store && store->FlushComponents());
    return 1;
}
