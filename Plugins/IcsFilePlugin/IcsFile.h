// iCalendar file plug-in: CIcsFile, one calendar file parsed whole into a tree of top-level components
// (usually VCALENDARs), changed in memory and written back whole. Components and properties the
// plug-in does not interpret are kept as they were read.
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

#include <string>

class CIcsFile
{
public:
    /// An empty set (no component).
    CIcsFile();
    /// Frees every component still in the set.
    ~CIcsFile();
    CIcsFile(const CIcsFile&) = delete;
    CIcsFile& operator=(const CIcsFile&) = delete;

    /// Reads and parses the whole file, replacing the set. False when the file cannot be read; a file
    /// that holds no iCalendar text gives an empty set.
    bool Read(const wxString& path);
    /// Parses iCalendar text into the set, replacing it.
    void Parse(const std::string& text);
    /// Writes every top-level component, in order, as the whole content of the file and commits it
    /// (flushed to the disk, closed). False when any step failed.
    bool Write(const wxString& path) const;
    /// The text Write writes.
    std::string ToString() const;

    /// The container of the top-level components (of kind XROOT); it stays the set's.
    icalcomponent* Root() const { return m_Root; }

private:
    icalcomponent* m_Root;
};

/// A new VCALENDAR with this plug-in's header: PRODID, VERSION 2.0, METHOD PUBLISH.
icalcomponent* NewCalendarComponent();
