// Dialogs: CPrintHtml, the HTML documents the print dialog prints: a list of items, one block each, and
// a month grid of the store's events. Built without any window, so that what is printed can be checked
// (and previewed) on its own.
#pragma once

#include <libical/ical.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class CComponentStore;
class CConfig;
struct ComponentEntry;

/// What the printed documents depend on besides the items: the global values of three per-window
/// settings.
struct PrintSettings
{
    int firstWeekday = 1;               ///< FirstWeekday: 0 Sunday ... 6 Saturday
    bool addYears = true;               ///< AddYears: birthdays and anniversaries show their age
    bool disableTextFormatting = false; ///< DisableTextFormatting: links and "\n" stay as written

    /// The values of the settings object (their global values); the built-in defaults for null.
    static PrintSettings From(const CConfig* config);
};

class CPrintHtml
{
public:
    /// Documents of the store's items (null: the grid has no events) with those settings.
    CPrintHtml(CComponentStore* store, const PrintSettings& settings);

    /// The list document: the block of every item, in order, with a rule between two blocks; null items
    /// are skipped.
    wxString GetListHtml(const std::vector<icalcomponent*>& items) const;
    /// The month grid of the events from the week holding from to the week holding to (at least one
    /// week), with the month title above it when title is set.
    wxString GetGridHtml(const wxDateTime& from, const wxDateTime& to, bool title) const;
    /// One item's block: its summary as a heading, a table of location, start, end and due, and its
    /// description. The item's texts are printed as written (escaped for HTML).
    wxString GetItemHtml(icalcomponent* item) const;
    /// One event's line in the grid cell of day: its times (timed events), summary, age of a birthday or
    /// anniversary, location in parentheses.
    wxString GetCellHtml(const ComponentEntry* entry, const wxDateTime& day) const;

    /// The grid's title: the month of from plus 7 days, and " - " and the month of to minus 7 days when
    /// that is another month ("February 2025", "January 2025 - March 2025").
    static wxString GetTitle(const wxDateTime& from, const wxDateTime& to);
    /// The first day (00:00) of the week that holds day, weeks beginning on firstWeekday (0 Sunday).
    static wxDateTime GetWeekStart(const wxDateTime& day, int firstWeekday);
    /// The ISO 8601 number of the week (Monday its first day) that holds day.
    static int GetWeekNumber(const wxDateTime& day);

private:
    /// Link markup removed and "\n" (backslash, n) as line breaks unless the settings switch text
    /// formatting off; newlines as line breaks in any case.
    wxString Format(wxString html) const;

    CComponentStore* m_Store;
    PrintSettings m_Settings;
};
