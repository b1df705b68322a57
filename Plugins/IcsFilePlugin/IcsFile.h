// iCalendar file plug-in: CIcsFile, one calendar file parsed whole into a tree of top-level components
// (usually VCALENDARs), changed in memory and written back whole. Components and properties the
// plug-in does not interpret are kept as they were read. A read also tells whether it took the whole
// text: a set that did not read clean lacks part of the file and must never be written over it.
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

    /// Reads and parses the whole file, replacing the set. False when the file cannot be read. An empty
    /// file (or one of blanks and line ends only) gives an empty set that reads clean.
    bool Read(const wxString& path);
    /// Parses iCalendar text into the set, replacing it, in time linear in the text's length. A UTF-8
    /// byte order mark before the text is skipped. What the text holds beyond what the set can keep
    /// (see IsClean) is left out of the set.
    void Parse(const std::string& text);
    /// Whether the last Read or Parse took the whole text: no NUL byte, no text outside a component, no
    /// line libical could not place (a value or a parameter it could not read is recorded in the set as
    /// an X-LIC-ERROR property and does not count), every component closed and kept, components nested
    /// at most MAX_NESTING deep, properties with at most MAX_PARAMETERS parameters, and at least one
    /// complete VCALENDAR in text that is not blank.
    bool IsClean() const { return m_Problem.empty(); }
    /// What the last Read or Parse found wrong first (for the log, with the line number where one
    /// applies); empty when it read clean.
    const wxString& GetProblem() const { return m_Problem; }
    /// Writes every top-level component, in order, as the whole content of the file and commits it
    /// (flushed to the disk, closed). False when any step failed.
    bool Write(const wxString& path) const;
    /// The text Write writes.
    std::string ToString() const;

    /// The container of the top-level components (of kind XROOT); it stays the set's.
    icalcomponent* Root() const { return m_Root; }

    /// The deepest nesting of components a read keeps (a VALARM in a VEVENT in a VCALENDAR is 3):
    /// libical frees, copies and writes a tree recursively, so a deeper one could overflow the stack.
    static constexpr int MAX_NESTING = 16;
    /// The most parameters one property may carry: libical keeps the first 100 of a property and takes
    /// the rest for a part of its value.
    static constexpr size_t MAX_PARAMETERS = 100;

private:
    icalcomponent* m_Root;
    wxString m_Problem;
};

/// A new VCALENDAR with this plug-in's header: PRODID, VERSION 2.0, METHOD PUBLISH.
icalcomponent* NewCalendarComponent();
