// Dialogs: CManagerItem, what the manager lists of one item: the cell text and sort date of every
// column, worked out once when the list is filled, so that sorting and searching never read components.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <libical/ical.h>

#include <vector>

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

class CManagerItem
{
public:
    /// Reads the entry's component (an event when task is false, else a task) into the texts and dates
    /// of every column id.
    CManagerItem(const ComponentEntry& entry, bool task);

    /// Whether the column id sorts by its date rather than by its text.
    static bool SortsByDate(int column);
    /// The text a date cell shows: empty for a null source or an invalid date; else the date, and its time
    /// unless source is a DATE value.
    static wxString FormatItemDate(const icaltimetype& source, const wxDateTime& date);

    /// The UID of the item (the key of its store entry).
    const wxString& GetUid() const { return m_Uid; }
    /// The cell text of a column id; empty for an id the item has no text for.
    const wxString& GetText(int column) const;
    /// The sort date of a column id; invalid where the column has none.
    const wxDateTime& GetDate(int column) const;
    /// Whether some cell text, in lower case, holds lowerText (which must be lower case already).
    bool Matches(const wxString& lowerText) const;

private:
    wxString m_Uid;
    std::vector<wxString> m_Texts;   ///< by column id
    std::vector<wxDateTime> m_Dates; ///< by column id
    wxString m_SearchKey;            ///< every text in lower case, one a line
};
