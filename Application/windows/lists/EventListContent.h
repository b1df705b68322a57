// Skin windows: the content of the event list, worked out without any window: the records of the coming
// days taken from the component store (grouping of multi-day events, dismissed alarms, row texts, order,
// headers) and the relative names of days that the event and alarm lists show in their headers.
#pragma once

#include "data/ComponentFilter.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

class CComponentStore;
class CConfig;
class CWindowBase;
struct ComponentEntry;

/// The per-window settings the event list reads.
struct EventListSettings
{
    int showComingEvents = 7;         ///< EventListShowComingEvents: days listed, today included
    bool groupMultidayEvents = false; ///< EventListGroupMultidayEvents
    bool hideDismissed = false;       ///< EventListHideDismissed
    bool showStartTime = true;        ///< EventListShowStartTime
    bool showEndTime = true;          ///< EventListShowEndTime
    bool showLocation = true;         ///< EventListShowLocation
    bool showCalendar = false;        ///< EventListShowCalendar
    bool addYears = true;             ///< AddYears
    bool showFullSummary = false;     ///< ShowFullEventSummary
    wxString headerFormat;            ///< EventListHeaderFormat
    bool ageFromStartOfWeek = true;   ///< EventListAgeFromStartOfWeek
    int firstWeekday = 1;             ///< FirstWeekday, 0 Sunday ... 6 Saturday
    ComponentFilter filter;           ///< ComponentFilter::FromSettings

    /// The values of that skin and window in the settings; the built-in defaults without any.
    static EventListSettings Read(const CConfig* config, const wxString& skin, const wxString& window);
    /// Read from the window's settings with its skin name and id (defaults for null).
    static EventListSettings Read(const CWindowBase* window);
};

/// One candidate row of the event list.
struct EventListEntry
{
    wxDateTime Start;                ///< first day of the occurrence, time cleared
    wxDateTime End;                  ///< last day of the occurrence, time cleared; Start when the event has no end
    wxString Text;                   ///< the row text (empty from a build into a block of texts)
    size_t TextAt = 0;               ///< from a build into a block: where the text starts in it
    size_t TextLength = 0;           ///< and its length (a 0 follows it)
    wxDateTime Day;                  ///< the day the row is grouped under: the listed day, or Start when grouping
    bool AllDay = false;             ///< DTSTART is a DATE value
    ComponentEntry* Entry = nullptr; ///< the store's entry, not owned
    int SecondsOfDay = 0;            ///< local time of day of the (uncleared) start, in seconds
};

class CEventListContent
{
public:
    CEventListContent() = delete;

    /// The records of the days from today on, sorted by CompareEntries (records that compare equal in
    /// the order a sort of them as the day queries list them gives); GUI thread (the store's day queries).
    /// today is taken at midnight. The entries' last-occurrence times stay as they were.
    static std::vector<EventListEntry> Build(CComponentStore& store, const wxDateTime& today,
                                             const EventListSettings& settings);
    /// Build with the row texts written one after the other into texts (each followed by a 0) instead
    /// of into the records' Text: a long list spares itself a string for each row.
    static std::vector<EventListEntry> Build(CComponentStore& store, const wxDateTime& today,
                                             const EventListSettings& settings, std::wstring& texts);
    /// The order of the records: by Day (invalid last), all-day before timed, then by time of day,
    /// then by text ignoring case. Negative, 0 or positive.
    static int CompareEntries(const EventListEntry& a, const EventListEntry& b);
    /// Whether record needs a header row of its own after previous (null: it is the first record).
    static bool NeedsHeader(const EventListEntry* previous, const EventListEntry& record,
                            const EventListSettings& settings);
    /// The text of the header over record: the relative name of its Day, or with grouping on and a
    /// record of several days, the names of its first and last days joined by " - ".
    static wxString FormatEventDate(const EventListEntry& record, const EventListSettings& settings);
    /// The relative name of the day of date seen from today (CUtil::Now), in the header format of the
    /// settings: "Today", "Tomorrow", "Yesterday", a weekday name alone or with "next week", "last week",
    /// "Last ...", "in N weeks" or "N weeks ago" (the weekday name then in the catalog's plural form for N).
    /// A header format is a date format in which "%D" stands for the number of days from today, "%HS" for
    /// the name and "%HE" for the phrase around it, written as it stands.
    static wxString FormatRelativeDate(const wxDateTime& date, const EventListSettings& settings);
    /// FormatRelativeDate with the settings of the window (defaults for null).
    static wxString FormatRelativeDate(const wxDateTime& date, const CWindowBase* window);
};
