// Skin windows: the calendar node of a skin.xml window: its attributes and the sub-nodes that fill its
// appearance groups and its own categories.
#include "windows/build/SkinXMLCalendar.h"
#include "windows/lists/ItemCalendar.h"
#include "core/Util.h"
#include "windows/build/SkinXMLBuilder.h"

#include <wx/xml/xml.h>

namespace
{
/// The sub-nodes holding layers, and the calendar's group each fills.
const struct
{
    // Compared with the sub-node's name without regard to case.
    const wxChar* name;
    // The index under which AddArrayAt stores the layers, so it must be a group constant of
    // CItemCalendar.
    int group;
} GROUP_NODES[] = {
    {wxS("days"), CItemCalendar::GROUP_DAYS},         {wxS("exdays"), CItemCalendar::GROUP_EXDAYS},
    {wxS("weekends"), CItemCalendar::GROUP_WEEKENDS}, {wxS("exweekends"), CItemCalendar::GROUP_EXWEEKENDS},
    {wxS("today"), CItemCalendar::GROUP_TODAY},       {wxS("events"), CItemCalendar::GROUP_EVENTS},
    {wxS("weekdays"), CItemCalendar::GROUP_WEEKDAYS}, {wxS("weeknums"), CItemCalendar::GROUP_WEEKNUMS},
};

/// The FREE layout reads a coordinate pair per day: 31 days.
const size_t COORD_COUNT = 62;

} // namespace

// The calendar's own attributes go in as text through Set, then one pass over the child elements
// adds the layers. Child elements that are neither a category nor in GROUP_NODES are passed over.
std::unique_ptr<CItemCalendar> ReadCalendarNode(CSkinXMLBuilder& reader, CWindowContainer* window,
                                                const wxXmlNode* node)
{
    auto calendar = std::make_unique<CItemCalendar>(&reader, window);
    reader.ReadItemPosition(node, calendar.get());
    calendar->Set(wxS("layout"), reader.GetAttribute(node, wxS("layout"), wxS("GRID")));
    // Short lists are filled up so that each day has a pair to read: "10,20" gives two numbers and
    // gains 60 zeros. A list longer than 62 values is not cut.
    wxArrayInt coords = CUtil::StringToIntArray(reader.GetAttribute(node, wxS("coords"), wxEmptyString));
    while (coords.size() < COORD_COUNT) coords.Add(0);
    // Set takes text, so the padded numbers are turned back into a string.
    calendar->Set(wxS("coords"), CUtil::IntArrayToString(coords));
    calendar->Set(wxS("showmonth"), reader.GetAttribute(node, wxS("showmonth"), wxS("0")));
    // Only the value 1 switches this on. A "2" is stored as "0", unlike the scroll group's flags,
    // where any number but zero counts as set.
    const bool keep = CUtil::StringToInt(reader.GetAttribute(node, wxS("keeptodayinplace"), wxS("0"))) == 1;
    calendar->Set(wxS("keeptodayinplace"), keep ? wxS("1") : wxS("0"));
    calendar->Set(wxS("postshowcount"), reader.GetAttribute(node, wxS("postshowcount"), wxS("0")));
    calendar->Set(wxS("preshowcount"), reader.GetAttribute(node, wxS("preshowcount"), wxS("0")));

    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& name = child->GetName();
        // Categories are keyed by their id and not by a fixed group index, so they are handled
        // apart from the table, and the loop moves on to the next child.
        if (name.IsSameAs(wxS("category"), false))
        {
            calendar->GetCategories().AddArrayByName(reader.GetAttribute(child, wxS("id"), wxEmptyString),
                                                     reader.ReadAppearances(child));
            continue;
        }
        for (const auto& entry : GROUP_NODES)
        {
            if (!name.IsSameAs(entry.name, false)) continue;
            // Three of the groups carry extra settings as attributes of their own sub-node, not of
            // the calendar node. They are stored here, before the layers that every group has.
            if (entry.group == CItemCalendar::GROUP_EXDAYS)
            {
                // Both exdays flags default to "1", so a sub-node that leaves them out turns them
                // on.
                calendar->Set(wxS("exdays.showpreexdays"),
                              CUtil::FlagText(reader.GetAttribute(child, wxS("showpreexdays"), wxS("1"))));
                calendar->Set(wxS("exdays.showpostexdays"),
                              CUtil::FlagText(reader.GetAttribute(child, wxS("showpostexdays"), wxS("1"))));
            }
            else if (entry.group == CItemCalendar::GROUP_EVENTS)
                calendar->Set(wxS("events.separate"),
                              CUtil::FlagText(reader.GetAttribute(child, wxS("separate"), wxS("0"))));
            else if (entry.group == CItemCalendar::GROUP_WEEKDAYS)
            {
                // The number is a pair of bits: 1, the default, sets only the first argument, 2
                // only the second, 3 both and 0 neither.
                const int abbreviate = CUtil::StringToInt(reader.GetAttribute(child, wxS("abbreviate"), wxS("1")));
                calendar->SetAbbreviate((abbreviate & 1) != 0, (abbreviate & 2) != 0);
            }
            // The table's names are distinct, so the search can stop once the layers are stored.
            calendar->GetAppearances().AddArrayAt(entry.group, reader.ReadAppearances(child));
            break;
        }
    }
    return calendar;
}
