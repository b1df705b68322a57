// iCalendar file plug-in: reading, parsing and writing one calendar file whole.
#include "IcsFile.h"
#include "platform/FileAccess.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
/// The PRODID of every VCALENDAR this plug-in creates, with the plug-in's major and minor version.
constexpr const char* PRODID_FORMAT = "-//Sorvandine/IcsFilePlugin V%i.%i//EN";
/// The byte order mark some editors put before UTF-8 text.
constexpr const char UTF8_BOM[] = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlank(const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    return true;
}

/// Names in iCalendar text are ASCII: no locale is asked.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether the first length characters of text are the word (in capitals), in any case.
bool EqualsNoCase(const char* text, size_t length, const char* word)
{
    for (size_t i = 0; i < length; ++i)
        if (word[i] == '\0' || Upper(text[i]) != word[i]) return false;
    return word[length] == '\0';
}

/// The parts of one content line that the reader looks at before libical parses it.
struct LineShape
{
    size_t nameEnd;    ///< end of the property name: the first ';' or ':' outside quotes (the length without one)
    size_t valueStart; ///< after the ':' that starts the value (the length when there is none)
    size_t parameters; ///< the ';' outside quotes before the value
    bool hasValue;     ///< there is such a ':'
};

/// One pass up to the value: quoted parameter values may hold ';' and ':'.
LineShape Shape(const std::string& line)
{
    LineShape shape{line.size(), line.size(), 0, false};
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ';' || c == ':'))
        {
            if (shape.nameEnd == line.size()) shape.nameEnd = i;
            if (c == ':')
            {
                shape.valueStart = i + 1;
                shape.hasValue = true;
                break;
            }
            ++shape.parameters;
        }
    }
    return shape;
}

/// The component name of a BEGIN or END line, without surrounding blanks, in capitals.
std::string ComponentName(const std::string& line, const LineShape& shape)
{
    size_t begin = shape.valueStart, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    std::string name = line.substr(begin, end - begin);
    for (char& c : name) c = Upper(c);
    return name;
}

/// Whether the line is an X-LIC-ERROR property whose type says that libical could not place a line
/// (such a property in the text is kept as it stands; the reader only counts it).
bool IsPlacementError(const std::string& line, const LineShape& shape)
{
    if (!EqualsNoCase(line.data(), shape.nameEnd, "X-LIC-ERROR")) return false;
    std::string parameters = line.substr(shape.nameEnd, shape.valueStart - shape.nameEnd);
    for (char& c : parameters) c = Upper(c);
    return parameters.find("COMPONENT-PARSE-ERROR") != std::string::npos ||
           parameters.find("PROPERTY-PARSE-ERROR") != std::string::npos;
}

/// libical's notes of lines it could not place: a data line without a property name, or with a property
/// name it does not know. Notes of values and parameters it could not read do not count: the rest of
/// their property and component is kept, and the write path removes the notes.
bool IsPlacementError(icalproperty* prop)
{
    icalparameter* type = icalproperty_get_first_parameter(prop, ICAL_XLICERRORTYPE_PARAMETER);
    if (!type) return false;
    const icalparameter_xlicerrortype kind = icalparameter_get_xlicerrortype(type);
    return kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR || kind == ICAL_XLICERRORTYPE_PROPERTYPARSEERROR;
}

/// Counts the components below parent that libical writes back and, with notes set, its notes of
/// lines it could not place, keeping the first such note's text. libical keeps a component of a kind
/// it does not know (an X- kind among them) in the tree but never writes it, nor anything inside it:
/// such a component is not counted. The depth is bounded by CIcsFile::MAX_NESTING, so recursion is safe.
void Survey(icalcomponent* parent, bool notes, size_t& components, size_t& errors, std::string& firstError)
{
    for (icalcomponent* child = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT))
    {
        const icalcomponent_kind kind = icalcomponent_isa(child);
        if (kind == ICAL_NO_COMPONENT || kind == ICAL_X_COMPONENT) continue;
        ++components;
        for (icalproperty* prop = notes ? icalcomponent_get_first_property(child, ICAL_XLICERROR_PROPERTY) : nullptr;
             prop; prop = icalcomponent_get_next_property(child, ICAL_XLICERROR_PROPERTY))
        {
            if (!IsPlacementError(prop)) continue;
            if (errors++ == 0)
            {
                const char* text = icalproperty_get_xlicerror(prop);
                firstError = text ? text : "";
            }
        }
        Survey(child, notes, components, errors, firstError);
    }
}

/// Feeds iCalendar text to libical's parser one unfolded content line at a time, adding every finished
/// top-level component to root, and notes the first thing that keeps the set from holding the whole
/// text. libical's own reader of text in memory scans the rest of a long line again for every 80 bytes
/// it takes (quadratic in the line's length); this one unfolds each line in one pass. Lines that would nest
/// components deeper than MAX_NESTING, lines outside any component and properties with too many
/// parameters never reach libical.
class CTextParser
{
public:
    CTextParser(const std::string& text, icalcomponent* root) : m_Text(text), m_Root(root) {}

    /// What was found wrong first, or empty.
    wxString Run()
    {
        size_t pos = m_Text.compare(0, 3, UTF8_BOM) == 0 ? 3 : 0;
        if (IsBlank(m_Text, pos)) return wxString(); // a new calendar starts empty
        if (const void* nul = memchr(m_Text.data(), '\0', m_Text.size()))
            Note(1 + std::count(m_Text.data(), static_cast<const char*>(nul), '\n'), "a NUL byte");

        icalparser* parser = icalparser_new();
        std::string line;
        size_t lineNumber = 0;
        while (pos < m_Text.size())
        {
            const size_t first = lineNumber + 1;
            pos = NextLine(pos, line, lineNumber);
            if (!IsBlank(line)) Take(parser, line, first);
        }
        if (m_Depth > 0)
            Note(lineNumber, "the text ends inside " + (m_Open.empty() ? std::string("a component") : m_Open.back()));
        icalparser_free(parser); // frees what was left open

        size_t components = 0, errors = 0;
        std::string firstError;
        // Only a line after which libical's parser was in its error state can have left a note.
        Survey(m_Root, m_ParserErrors > 0, components, errors, firstError);
        if (errors > m_ErrorsInText) Note(0, "libical could not read a line: " + firstError);
        if (components < m_Begins)
            Note(0, std::to_string(m_Begins - components) + " of " + std::to_string(m_Begins) +
                        " components were not kept");
        if (!icalcomponent_get_first_component(m_Root, ICAL_VCALENDAR_COMPONENT)) Note(0, "no complete VCALENDAR");
        return m_Problem;
    }

private:
    /// Puts the content line starting at pos into line, without its line end: folded lines (the next
    /// line starts with a blank or a tab) are joined without that character, as RFC 5545 unfolds them.
    /// Returns where the next line starts.
    size_t NextLine(size_t pos, std::string& line, size_t& lineNumber) const
    {
        const char* text = m_Text.data();
        const size_t size = m_Text.size();
        line.clear();
        bool folded = false;
        do
        {
            const char* start = text + pos;
            const char* newline = static_cast<const char*>(memchr(start, '\n', size - pos));
            const size_t length = newline ? static_cast<size_t>(newline - start) : size - pos;
            size_t content = length;
            if (content > 0 && start[content - 1] == '\r') --content;
            if (folded)
                line.append(start + 1, content - 1); // a folded line starts with its blank: content >= 1
            else
                line.assign(start, content);
            pos += length + (newline ? 1 : 0);
            ++lineNumber;
            folded = true;
        } while (pos < size && (text[pos] == ' ' || text[pos] == '\t'));
        return pos;
    }

    void Take(icalparser* parser, std::string& line, size_t lineNumber)
    {
        const LineShape shape = Shape(line);
        if (shape.hasValue && EqualsNoCase(line.data(), shape.nameEnd, "BEGIN"))
        {
            ++m_Begins;
            if (++m_Depth > CIcsFile::MAX_NESTING)
            {
                Note(lineNumber, "components nested deeper than " + std::to_string(CIcsFile::MAX_NESTING));
                return;
            }
            m_Open.push_back(ComponentName(line, shape));
        }
        else if (shape.hasValue && EqualsNoCase(line.data(), shape.nameEnd, "END"))
        {
            if (m_Depth == 0)
            {
                Note(lineNumber, "END:" + ComponentName(line, shape) + " without BEGIN");
                return;
            }
            if (m_Depth-- > CIcsFile::MAX_NESTING) return;
            const std::string name = ComponentName(line, shape);
            if (name != m_Open.back()) Note(lineNumber, "END:" + name + " closes " + m_Open.back());
            m_Open.pop_back();
        }
        else
        {
            if (m_Depth == 0)
            {
                Note(lineNumber, "text outside of any component");
                return;
            }
            if (m_Depth > CIcsFile::MAX_NESTING) return;
            if (shape.parameters > CIcsFile::MAX_PARAMETERS)
            {
                Note(lineNumber,
                     "a property with more than " + std::to_string(CIcsFile::MAX_PARAMETERS) + " parameters");
                return;
            }
            if (IsPlacementError(line, shape)) ++m_ErrorsInText;
        }
        if (icalcomponent* done = icalparser_add_line(parser, &line[0])) icalcomponent_add_component(m_Root, done);
        if (icalparser_get_state(parser) == ICALPARSER_ERROR) ++m_ParserErrors;
    }

    void Note(size_t lineNumber, const std::string& what)
    {
        if (!m_Problem.empty()) return;
        m_Problem = lineNumber ? wxString::Format(wxS("line %zu: %s"), lineNumber, wxString::FromUTF8(what))
                               : wxString::FromUTF8(what);
    }

    const std::string& m_Text;
    icalcomponent* m_Root;
    wxString m_Problem;
    int m_Depth = 0;                 ///< components open at this line, kept or not
    std::vector<std::string> m_Open; ///< names of the open components that reached libical
    size_t m_Begins = 0;             ///< BEGIN lines, kept or not
    size_t m_ParserErrors = 0;       ///< lines after which libical's parser was in its error state (values too)
    size_t m_ErrorsInText = 0;       ///< X-LIC-ERROR lines of the text that name a line libical could not place
};
} // namespace

CIcsFile::CIcsFile() : m_Root(icalcomponent_new(ICAL_XROOT_COMPONENT)) {}

CIcsFile::~CIcsFile() { icalcomponent_free(m_Root); }

bool CIcsFile::Read(const wxString& path)
{
    m_Problem = wxS("the file could not be read");
    std::string text;
    {
        wxLogNull quiet; // the caller reports a file that cannot be read
        wxFFile file(path, wxS("rb"));
        if (!file.IsOpened()) return false;
        const wxFileOffset length = file.Length();
        if (length < 0) return false;
        text.resize(static_cast<size_t>(length));
        if (length > 0 && file.Read(&text[0], text.size()) != text.size()) return false;
    }
    Parse(text);
    return true;
}

void CIcsFile::Parse(const std::string& text)
{
    icalcomponent_free(m_Root);
    m_Root = icalcomponent_new(ICAL_XROOT_COMPONENT);
    m_Problem = CTextParser(text, m_Root).Run();
}

std::string CIcsFile::ToString() const
{
    std::string text;
    for (icalcomponent* comp = icalcomponent_get_first_component(m_Root, ICAL_ANY_COMPONENT); comp;
         comp = icalcomponent_get_next_component(m_Root, ICAL_ANY_COMPONENT))
    {
        char* part = icalcomponent_as_ical_string_r(comp);
        if (part) text += part;
        free(part);
    }
    return text;
}

bool CIcsFile::Write(const wxString& path) const
{
    const std::string text = ToString();
    return Platform::WriteFileCommitted(path, text.data(), text.size());
}

icalcomponent* NewCalendarComponent()
{
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    const wxString prodid = wxString::Format(PRODID_FORMAT, PLUGIN_VERSION_MAJOR, PLUGIN_VERSION_MINOR);
    icalcomponent_add_property(calendar, icalproperty_new_prodid(prodid.utf8_str()));
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    return calendar;
}
