// Dialogs: CManagerItem, what the manager lists of one item: the cell text and sort date of every
// column, worked out once when the list is filled, so that sorting and searching never read components.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <libical/ical.h>

#include <unordered_map>
#include <vector>

class CCalendarHandler;
struct ComponentEntry;

/// The manager's column ids (the values of the column settings).
enum ManagerColumn
{
    MANAGER_COLUMN_START = 0,
    MANAGER_COLUMN_END = 1, ///< the due of a task
    MANAGER_COLUMN_ALARM = 2,
    MANAGER_COLUMN_SUMMARY = 3,
    MANAGER_COLUMN_CATEGORIES = 4,
    MANAGER_COLUMN_RECURRING = 5,
    MANAGER_COLUMN_LOCATION = 6,
    MANAGER_COLUMN_CALENDARS = 7,
    MANAGER_COLUMN_DESCRIPTION = 8,
    MANAGER_COLUMN_PRIORITY = 9, ///< tasks only
    MANAGER_COLUMN_STATUS = 10,  ///< tasks only
};

/// Number of column ids of events and of tasks.
constexpr int MANAGER_EVENT_COLUMNS = 9;
constexpr int MANAGER_TODO_COLUMNS = 11;

/// The date and time texts of one fill of the list, kept by day and by time of day: items share their
/// days and times, and formatting is most of the cost of reading an item.
class CManagerDateTexts
{
public:
    /// The date of a cell; with its time unless dateOnly. Empty for an invalid date.
    const wxString& Format(const wxDateTime& date, bool dateOnly);

private:
    std::unordered_map<long, wxString> m_Dates; ///< by day number
    std::unordered_map<long, wxString> m_Times; ///< by second of the day
    wxString m_Text;
};

class CManagerItem
{
public:
    /// Reads the entry's component (an event when task is false, else a task) into the texts and dates
    /// of every column id.
    CManagerItem(const ComponentEntry& entry, bool task, CManagerDateTexts& dateTexts);

    /// Whether the column id sorts by its date rather than by its text.
    static bool SortsByDate(int column);
    /// The text a date cell shows: empty for a null source or an invalid date; else the date, and its time
    /// unless source is a DATE value.
    static wxString FormatItemDate(const icaltimetype& source, const wxDateTime& date);
    /// The same with the texts of one fill.
    static wxString FormatItemDate(const icaltimetype& source, const wxDateTime& date, CManagerDateTexts& texts);

    /// The UID of the item (the key of its store entry).
    const wxString& GetUid() const { return m_Uid; }
    /// The cell text of a column id; empty for an id the item has no text for.
    const wxString& GetText(int column) const;
    /// The sort date of a column id; invalid where the column has none.
    const wxDateTime& GetDate(int column) const;
    /// Whether some cell text, in lower case, holds lowerText (which must be lower case already).
    bool Matches(const wxString& lowerText) const;
    /// Replaces the text of a column id (for an item built by hand).
    void SetText(int column, const wxString& text);
    /// Whether the item still shows the entry as it is: the same content and the same calendars.
    bool Shows(const ComponentEntry& entry) const;
    /// The content stamp of the entry it was read from.
    uint64_t GetStamp() const { return m_Stamp; }

private:
    uint64_t m_Stamp = 0;
    std::vector<const CCalendarHandler*> m_Calendars; ///< the entry's calendars when it was read
    wxString m_Uid;
    std::vector<wxString> m_Texts;   ///< by column id
    std::vector<wxDateTime> m_Dates; ///< by column id
    mutable wxString m_SearchKey;    ///< every text in lower case, one a line; made by the first search
    mutable bool m_SearchKeyMade = false;
};
