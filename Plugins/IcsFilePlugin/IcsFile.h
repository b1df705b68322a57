// iCalendar file plug-in: CIcsFile, one calendar file parsed whole into a tree of top-level components
// (usually VCALENDARs), changed in memory and written back whole. The set keeps the text it was read
// from: a component nothing changed is written back as the lines it was read from, so that what libical
// does not keep or writes differently (empty values, parameters it does not know, experimental
// components, the precision of numbers, the spelling of rules) stays as another program wrote it. A read
// also tells whether it took the whole text: a set that did not read clean lacks part of the file and
// must never be written over it.
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    /// The whole file as bytes; false when it cannot be read.
    static bool ReadText(const wxString& path, std::string& text);
    /// Parses iCalendar text into the set, replacing it, in time linear in the text's length, and keeps
    /// the text. A UTF-8 byte order mark before the text is skipped. What the text holds beyond what the
    /// set can keep (see IsClean) is left out of the set.
    void Parse(std::string text);
    /// Whether the last Read or Parse took the whole text: no NUL byte, no text outside a component, no
    /// line libical could not place outside an experimental (X-) component (a value or a parameter it
    /// could not read is recorded in the set as an X-LIC-ERROR property and does not count), every
    /// component closed and kept, components nested at most MAX_NESTING deep, properties with at most
    /// MAX_PARAMETERS parameters, and at least one complete VCALENDAR in text that is not blank.
    /// Experimental components are kept whole, whatever they hold.
    bool IsClean() const { return m_Problem.empty(); }
    /// What the last Read or Parse found wrong first (for the log, with the line number where one
    /// applies); empty when it read clean.
    const wxString& GetProblem() const { return m_Problem; }
    /// Writes every top-level component, in order, as the whole content of the file and commits it
    /// (flushed to the disk, closed). False when any step failed.
    bool Write(const wxString& path) const;
    /// The text Write writes. What was read and is still in the set is written as it was read: the
    /// components with their lines, the blank lines between them, and each VCALENDAR's own property
    /// lines except those of properties whose values changed in the set (written as libical writes them,
    /// where the first of the old ones stood). Components added since are written at the end of their
    /// VCALENDAR, as their given lines or as libical writes them, with the line ends of the text read.
    std::string ToString() const;

    /// The text last read or parsed.
    const std::string& Text() const { return m_Text; }

    /// The container of the top-level components (of kind XROOT); it stays the set's. Components must be
    /// removed or added through the functions below (unless the lines read were dropped), so that the
    /// set knows which of its components are still the ones it read.
    icalcomponent* Root() const { return m_Root; }

    /// The lines a component of the set is written as: those it was read from (for a top-level
    /// component or one directly inside a VCALENDAR), or those it was added with; empty otherwise.
    std::string_view LinesOf(const icalcomponent* component) const;
    /// Takes the child out of parent and frees it.
    void RemoveComponent(icalcomponent* parent, icalcomponent* child);
    /// Adds the child (the set's from now on) after parent's last component. It is written as lines when
    /// they are given (whole lines with their line ends, BEGIN to END), else as libical writes it.
    void AddComponent(icalcomponent* parent, icalcomponent* child, std::string lines = std::string());
    /// The component as libical writes it, with the line ends of the text read.
    std::string Serialize(icalcomponent* component) const;
    /// Forgets the text read (for a set whose components are taken out and that is not written): the
    /// set is written as libical writes it from now on.
    void DropLines();

    /// The deepest nesting of components a read keeps (a VALARM in a VEVENT in a VCALENDAR is 3):
    /// libical frees, copies and writes a tree recursively, so a deeper one could overflow the stack.
    static constexpr int MAX_NESTING = 16;
    /// The most parameters one property may carry: libical keeps the first 100 of a property and takes
    /// the rest for a part of its value.
    static constexpr size_t MAX_PARAMETERS = 100;

    /// Where one component or property line stands in the text read.
    struct Piece
    {
        enum Kind : uint8_t
        {
            LINE,      ///< one of the enclosing VCALENDAR's own property lines
            COMPONENT, ///< a component, still the one read
            GONE,      ///< a component taken out since
        };
        size_t begin;             ///< its first byte
        size_t end;               ///< after its last line end
        icalcomponent* component; ///< the component (COMPONENT)
        uint32_t block;           ///< a top-level VCALENDAR's block, else 0
        Kind kind;
    };
    /// The text of the whole file (block 0) or of one top-level VCALENDAR, in pieces.
    struct Block
    {
        size_t begin;                        ///< its first byte (the BEGIN line's)
        size_t opened;                       ///< after the BEGIN line
        size_t closing;                      ///< where the END line starts: components added go here
        size_t end;                          ///< after the END line
        std::vector<Piece> pieces;           ///< own lines and components in text order
        std::vector<std::string> properties; ///< a VCALENDAR's own properties as libical wrote them once read
    };

private:
    void Clear();
    const Piece* Find(const icalcomponent* component) const;
    void Forget(icalcomponent* component);
    void WriteBlock(const Block& block, icalcomponent* parent, std::string& out) const;
    void WriteHeaderLines(const std::vector<std::string>& names, icalcomponent* calendar, std::string& out) const;
    void WriteAdded(icalcomponent* component, std::string& out) const;

    icalcomponent* m_Root;
    wxString m_Problem;
    std::string m_Text;          ///< the text read
    const char* m_LineEnd;       ///< the line end of the text read ("\r\n" when none was read)
    std::vector<Block> m_Blocks; ///< block 0 the file, then one per top-level VCALENDAR read whole
    /// The components read, by address: block and piece (sorted, for a binary search), made when first
    /// asked for: a set that is only read never needs them.
    struct Place
    {
        const icalcomponent* component;
        uint32_t block;
        uint32_t piece;
        bool operator<(const Place& other) const { return component < other.component; }
    };
    mutable std::vector<Place> m_Places;
    mutable bool m_PlacesMade = true;
    std::unordered_map<const icalcomponent*, std::string> m_Added; ///< lines given with added components
};

/// A new VCALENDAR with this plug-in's header: PRODID, VERSION 2.0, METHOD PUBLISH.
icalcomponent* NewCalendarComponent();
