// iCalendar file plug-in: reading, parsing and writing one calendar file whole, and the text it was
// read from.
#include "IcsFile.h"
#include "IcsText.h"
#include "platform/FileAccess.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace IcsText;

namespace
{
/// The PRODID of every VCALENDAR this plug-in creates, with the plug-in's major and minor version.
constexpr const char* PRODID_FORMAT = "-//Sorvandine/IcsFilePlugin V%i.%i//EN";
/// The byte order mark some editors put before UTF-8 text.
constexpr const char UTF8_BOM[] = "\xEF\xBB\xBF";

/// The property name a line of text (folded or not) starts with, in capitals.
std::string NameOfLine(std::string_view text)
{
    std::string line;
    size_t lines = 0;
    NextLine(text, 0, line, lines);
    return Upper(std::string_view(line).substr(0, Shape(line).nameEnd));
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
/// their property and component is kept, the lines read are written back, and an item written anew
/// is written without the notes.
bool IsPlacementError(icalproperty* prop)
{
    icalparameter* type = icalproperty_get_first_parameter(prop, ICAL_XLICERRORTYPE_PARAMETER);
    if (!type) return false;
    const icalparameter_xlicerrortype kind = icalparameter_get_xlicerrortype(type);
    return kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR || kind == ICAL_XLICERRORTYPE_PROPERTYPARSEERROR;
}

/// Counts every component below parent, whatever its kind.
size_t CountAll(icalcomponent* parent)
{
    size_t count = 0;
    for (icalcomponent* child = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT))
        count += 1 + CountAll(child);
    return count;
}

/// Counts the components below parent that the set keeps and, with notes set, libical's notes of lines
/// it could not place, keeping the first such note's text. libical keeps a component of a kind it does
/// not know in the tree but never writes it, nor anything inside it: such a component is not counted,
/// unless it is an experimental (X-) one, which is written as it was read, with everything inside it
/// (nothing in it is looked at). The depth is bounded by CIcsFile::MAX_NESTING, so recursion is safe.
void Survey(icalcomponent* parent, bool notes, size_t& components, size_t& errors, std::string& firstError)
{
    for (icalcomponent* child = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT))
    {
        const icalcomponent_kind kind = icalcomponent_isa(child);
        if (kind == ICAL_NO_COMPONENT) continue;
        if (kind == ICAL_X_COMPONENT)
        {
            components += 1 + CountAll(child);
            continue;
        }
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
/// top-level component to root, notes the first thing that keeps the set from holding the whole text,
/// and records where the top-level components, the components directly inside each VCALENDAR and each
/// VCALENDAR's own property lines stand in the text. libical's own reader of text in memory scans the
/// rest of a long line again for every 80 bytes it takes (quadratic in the line's length); this one
/// unfolds each line in one pass. Lines that would nest components deeper than MAX_NESTING, lines
/// outside any component and properties with too many parameters never reach libical.
class CTextParser
{
public:
    CTextParser(std::string_view text, icalcomponent* root, std::vector<CIcsFile::Block>& blocks)
        : m_Text(text), m_Root(root), m_Blocks(blocks)
    {
    }

    /// What was found wrong first, or empty.
    wxString Run()
    {
        size_t pos = m_Text.substr(0, 3) == UTF8_BOM ? 3 : 0;
        if (IsBlank(m_Text, pos)) return wxString(); // a new calendar starts empty
        if (const void* nul = memchr(m_Text.data(), '\0', m_Text.size()))
            Note(1 + std::count(m_Text.data(), static_cast<const char*>(nul), '\n'), "a NUL byte");

        icalparser* parser = icalparser_new();
        std::string line;
        size_t lineNumber = 0;
        while (pos < m_Text.size())
        {
            const size_t first = lineNumber + 1, start = pos;
            pos = NextLine(m_Text, pos, line, lineNumber);
            if (!IsBlank(line)) Take(parser, line, first, start, pos);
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
    /// Takes the content line found between start and end.
    void Take(icalparser* parser, std::string& line, size_t lineNumber, size_t start, size_t end)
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
            if (m_Experimental == 0 && IsExperimentalName(m_Open.back())) m_Experimental = m_Depth;
            if (m_Depth == 1)
            {
                m_Top = {start, 0, 0};
                if (m_Open.back() == "VCALENDAR")
                {
                    m_Top.block = static_cast<uint32_t>(m_Blocks.size());
                    m_Blocks.push_back({start, end, end, end, {}, {}});
                }
            }
            else if (m_Depth == 2)
                m_ChildBegin = start;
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
            if (m_Experimental > m_Depth) m_Experimental = 0;
            if (m_Depth == 1 && m_Top.block)
                m_Blocks[m_Top.block].pieces.push_back({m_ChildBegin, end, nullptr, 0, CIcsFile::Piece::COMPONENT});
            else if (m_Depth == 0)
                m_Top.closing = start;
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
            // Inside an experimental component libical's notes are not looked at: its lines are kept.
            if (m_Experimental == 0 && IsPlacementError(line, shape)) ++m_ErrorsInText;
            if (m_Depth == 1 && m_Top.block)
                m_Blocks[m_Top.block].pieces.push_back({start, end, nullptr, 0, CIcsFile::Piece::LINE});
        }
        if (icalcomponent* done = icalparser_add_line(parser, &line[0]))
        {
            icalcomponent_add_component(m_Root, done);
            if (m_Depth == 0) Place(done, end);
        }
        if (icalparser_get_state(parser) == ICALPARSER_ERROR) ++m_ParserErrors;
    }

    /// Records where the top-level component that has just ended stands, with the components directly
    /// inside it when it is a VCALENDAR. libical adds a component to its parent at its END line, so the
    /// children come in the order of the pieces; when they do not pair up (libical dropped one: the
    /// read is not clean), the calendar is written as libical writes it.
    void Place(icalcomponent* done, size_t end)
    {
        uint32_t block = m_Top.block;
        if (block)
        {
            CIcsFile::Block& calendar = m_Blocks[block];
            calendar.closing = m_Top.closing;
            calendar.end = end;
            auto piece = calendar.pieces.begin();
            for (icalcomponent* child = icalcomponent_get_first_component(done, ICAL_ANY_COMPONENT); child;
                 child = icalcomponent_get_next_component(done, ICAL_ANY_COMPONENT), ++piece)
            {
                while (piece != calendar.pieces.end() && piece->kind != CIcsFile::Piece::COMPONENT) ++piece;
                if (piece == calendar.pieces.end()) return;
                piece->component = child;
            }
            for (; piece != calendar.pieces.end(); ++piece)
                if (piece->kind == CIcsFile::Piece::COMPONENT) return;
            for (icalproperty* prop = icalcomponent_get_first_property(done, ICAL_ANY_PROPERTY); prop;
                 prop = icalcomponent_get_next_property(done, ICAL_ANY_PROPERTY))
                calendar.properties.push_back(Taken(icalproperty_as_ical_string_r(prop)));
        }
        m_Blocks[0].pieces.push_back({m_Top.begin, end, done, block, CIcsFile::Piece::COMPONENT});
    }

    void Note(size_t lineNumber, const std::string& what)
    {
        if (!m_Problem.empty()) return;
        m_Problem = lineNumber ? wxString::Format(wxS("line %zu: %s"), lineNumber, wxString::FromUTF8(what))
                               : wxString::FromUTF8(what);
    }

    std::string_view m_Text;
    icalcomponent* m_Root;
    std::vector<CIcsFile::Block>& m_Blocks;
    wxString m_Problem;
    int m_Depth = 0;                 ///< components open at this line, kept or not
    std::vector<std::string> m_Open; ///< names of the open components that reached libical
    int m_Experimental = 0;          ///< the depth of the outermost open experimental component, or 0
    size_t m_Begins = 0;             ///< BEGIN lines, kept or not
    size_t m_ParserErrors = 0;       ///< lines after which libical's parser was in its error state (values too)
    size_t m_ErrorsInText = 0;       ///< X-LIC-ERROR lines of the text that name a line libical could not place
    /// The open top-level component: where it starts, its VCALENDAR block (0 for another kind) and,
    /// once its END line came, where that starts.
    struct
    {
        size_t begin;
        uint32_t block;
        size_t closing;
    } m_Top{0, 0, 0};
    size_t m_ChildBegin = 0; ///< where the open component directly inside a VCALENDAR starts
};
} // namespace

CIcsFile::CIcsFile() : m_Root(icalcomponent_new(ICAL_XROOT_COMPONENT)), m_LineEnd("\r\n") {}

CIcsFile::~CIcsFile() { icalcomponent_free(m_Root); }

void CIcsFile::Clear()
{
    icalcomponent_free(m_Root);
    m_Root = icalcomponent_new(ICAL_XROOT_COMPONENT);
    m_Text.clear();
    m_LineEnd = "\r\n";
    m_Blocks.clear();
    m_Places.clear();
    m_PlacesMade = true;
    m_Added.clear();
}

bool CIcsFile::Read(const wxString& path)
{
    m_Problem = wxS("the file could not be read");
    std::string text;
    if (!ReadText(path, text)) return false;
    Parse(std::move(text));
    return true;
}

bool CIcsFile::ReadText(const wxString& path, std::string& text)
{
    wxLogNull quiet; // the caller reports a file that cannot be read
    wxFFile file(path, wxS("rb"));
    if (!file.IsOpened()) return false;
    const wxFileOffset length = file.Length();
    if (length < 0) return false;
    text.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(&text[0], text.size()) == text.size();
}

void CIcsFile::Parse(std::string text)
{
    Clear();
    m_Text = std::move(text);
    m_LineEnd = LineEndOf(m_Text);
    const size_t size = m_Text.size();
    m_Blocks.push_back({0, 0, size, size, {}, {}});
    m_Problem = CTextParser(m_Text, m_Root, m_Blocks).Run();
    m_PlacesMade = false;
}

void CIcsFile::DropLines()
{
    std::string().swap(m_Text);
    m_Blocks.clear();
    m_Places.clear();
    m_PlacesMade = true;
    m_Added.clear();
}

const CIcsFile::Piece* CIcsFile::Find(const icalcomponent* component) const
{
    if (!m_PlacesMade)
    {
        // Only the calendars placed whole among the top-level components count as read.
        const std::vector<Piece>& top = m_Blocks[0].pieces;
        for (uint32_t i = 0; i < top.size(); ++i)
        {
            m_Places.push_back({top[i].component, 0, i});
            if (!top[i].block) continue;
            const std::vector<Piece>& inside = m_Blocks[top[i].block].pieces;
            for (uint32_t j = 0; j < inside.size(); ++j)
                if (inside[j].kind == Piece::COMPONENT) m_Places.push_back({inside[j].component, top[i].block, j});
        }
        std::sort(m_Places.begin(), m_Places.end());
        m_PlacesMade = true;
    }
    const auto place = std::lower_bound(m_Places.begin(), m_Places.end(), Place{component, 0, 0});
    if (place == m_Places.end() || place->component != component) return nullptr;
    const Piece& piece = m_Blocks[place->block].pieces[place->piece];
    return piece.kind == Piece::COMPONENT ? &piece : nullptr;
}

void CIcsFile::Forget(icalcomponent* component)
{
    if (!m_Added.empty()) m_Added.erase(component);
    Piece* piece = const_cast<Piece*>(Find(component));
    if (!piece) return;
    piece->kind = Piece::GONE;
    // A calendar's components go with it: an address freed with them may be given to a new component.
    if (piece->block)
        for (Piece& inside : m_Blocks[piece->block].pieces)
            if (inside.kind == Piece::COMPONENT) inside.kind = Piece::GONE;
}

std::string_view CIcsFile::LinesOf(const icalcomponent* component) const
{
    if (const Piece* piece = Find(component))
        return std::string_view(m_Text).substr(piece->begin, piece->end - piece->begin);
    const auto added = m_Added.find(component);
    return added == m_Added.end() ? std::string_view() : std::string_view(added->second);
}

void CIcsFile::RemoveComponent(icalcomponent* parent, icalcomponent* child)
{
    Forget(child);
    icalcomponent_remove_component(parent, child);
    icalcomponent_free(child);
}

void CIcsFile::AddComponent(icalcomponent* parent, icalcomponent* child, std::string lines)
{
    Forget(child); // its address may be that of a component freed without the set knowing
    icalcomponent_add_component(parent, child);
    if (!lines.empty()) m_Added.emplace(child, std::move(lines));
}

std::string CIcsFile::Serialize(icalcomponent* component) const
{
    return WithLineEnds(Taken(icalcomponent_as_ical_string_r(component)), m_LineEnd);
}

std::string CIcsFile::ToString() const
{
    std::string text;
    if (m_Blocks.empty())
    {
        for (icalcomponent* comp = icalcomponent_get_first_component(m_Root, ICAL_ANY_COMPONENT); comp;
             comp = icalcomponent_get_next_component(m_Root, ICAL_ANY_COMPONENT))
            WriteAdded(comp, text);
        return text;
    }
    text.reserve(m_Text.size() + m_Text.size() / 64);
    WriteBlock(m_Blocks[0], m_Root, text);
    return text;
}

namespace
{
/// The names of the calendar's own properties whose values differ from those read (as the lists of
/// libical's texts of the properties of each name), in capitals. X-LIC-ERROR notes never count.
std::vector<std::string> ChangedProperties(const CIcsFile::Block& block, icalcomponent* calendar)
{
    std::vector<std::string> now;
    for (icalproperty* prop = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); prop;
         prop = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY))
        now.push_back(Taken(icalproperty_as_ical_string_r(prop)));
    if (now == block.properties) return {};
    auto byName = [](const std::vector<std::string>& texts)
    {
        std::vector<std::pair<std::string, std::string>> named;
        for (const std::string& text : texts) named.emplace_back(NameOfLine(text), text);
        std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return named;
    };
    const auto before = byName(block.properties), after = byName(now);
    std::vector<std::string> changed;
    auto differs = [&](const std::string& name)
    {
        auto texts = [&](const std::vector<std::pair<std::string, std::string>>& named)
        {
            std::vector<std::string> found;
            for (const auto& entry : named)
                if (entry.first == name) found.push_back(entry.second);
            return found;
        };
        return texts(before) != texts(after);
    };
    for (const auto* list : {&before, &after})
        for (const auto& entry : *list)
            if (entry.first != "X-LIC-ERROR" &&
                std::find(changed.begin(), changed.end(), entry.first) == changed.end() && differs(entry.first))
                changed.push_back(entry.first);
    return changed;
}
} // namespace

void CIcsFile::WriteBlock(const Block& block, icalcomponent* parent, std::string& out) const
{
    // The components now in the set, by address, and whether each has been written where it was read.
    std::vector<icalcomponent*> children;
    for (icalcomponent* child = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT))
        children.push_back(child);
    std::vector<std::pair<const icalcomponent*, size_t>> present;
    present.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) present.emplace_back(children[i], i);
    std::sort(present.begin(), present.end());
    std::vector<bool> written(children.size(), false);

    // The own property lines of properties that changed are written anew: where the first line of the
    // property stood, or, for a property the text did not have, after the lines before the first
    // component.
    const bool calendar = parent != m_Root;
    const std::vector<std::string> changed = calendar ? ChangedProperties(block, parent) : std::vector<std::string>();
    std::vector<std::string> missing = changed;
    size_t insertAfter = SIZE_MAX; // after the BEGIN line
    if (!changed.empty())
        for (size_t i = 0; i < block.pieces.size() && block.pieces[i].kind == Piece::LINE; ++i)
        {
            insertAfter = i;
            const std::string name = NameOfLine(std::string_view(m_Text).substr(block.pieces[i].begin));
            missing.erase(std::remove(missing.begin(), missing.end(), name), missing.end());
        }
    for (size_t i = insertAfter + 1; !changed.empty() && i < block.pieces.size(); ++i)
        if (block.pieces[i].kind == Piece::LINE)
        {
            const std::string name = NameOfLine(std::string_view(m_Text).substr(block.pieces[i].begin));
            missing.erase(std::remove(missing.begin(), missing.end(), name), missing.end());
        }

    out.append(m_Text, block.begin, block.opened - block.begin);
    if (insertAfter == SIZE_MAX) WriteHeaderLines(missing, parent, out);
    std::vector<std::string> rewritten;
    size_t pos = block.opened;
    for (size_t i = 0; i < block.pieces.size(); ++i)
    {
        const Piece& piece = block.pieces[i];
        out.append(m_Text, pos, piece.begin - pos);
        pos = piece.end;
        if (piece.kind == Piece::LINE)
        {
            std::string name;
            if (!changed.empty()) name = NameOfLine(std::string_view(m_Text).substr(piece.begin));
            if (name.empty() || std::find(changed.begin(), changed.end(), name) == changed.end())
                out.append(m_Text, piece.begin, piece.end - piece.begin);
            else if (std::find(rewritten.begin(), rewritten.end(), name) == rewritten.end())
            {
                rewritten.push_back(name);
                WriteHeaderLines({name}, parent, out);
            }
        }
        else if (piece.kind == Piece::COMPONENT)
        {
            const auto found =
                std::lower_bound(present.begin(), present.end(),
                                 std::make_pair(static_cast<const icalcomponent*>(piece.component), size_t(0)));
            if (found != present.end() && found->first == piece.component)
            {
                written[found->second] = true;
                if (piece.block)
                    WriteBlock(m_Blocks[piece.block], piece.component, out);
                else
                    out.append(m_Text, piece.begin, piece.end - piece.begin);
            }
        }
        if (i == insertAfter) WriteHeaderLines(missing, parent, out);
    }
    out.append(m_Text, pos, block.closing - pos);
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (written[i]) continue;
        if (!out.empty() && out.back() != '\n') out += m_LineEnd; // the text may end without one
        WriteAdded(children[i], out);
    }
    out.append(m_Text, block.closing, block.end - block.closing);
}

void CIcsFile::WriteHeaderLines(const std::vector<std::string>& names, icalcomponent* calendar, std::string& out) const
{
    if (names.empty()) return;
    for (icalproperty* prop = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); prop;
         prop = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY))
    {
        std::string text = Taken(icalproperty_as_ical_string_r(prop));
        if (std::find(names.begin(), names.end(), NameOfLine(text)) != names.end())
            out += WithLineEnds(std::move(text), m_LineEnd);
    }
}

void CIcsFile::WriteAdded(icalcomponent* component, std::string& out) const
{
    const auto added = m_Added.find(component);
    if (added != m_Added.end())
    {
        out += added->second;
        return;
    }
    if (icalcomponent_isa(component) != ICAL_VCALENDAR_COMPONENT)
    {
        out += Serialize(component);
        return;
    }
    // A calendar is written here, so that the lines given with its components are used.
    out += "BEGIN:VCALENDAR";
    out += m_LineEnd;
    for (icalproperty* prop = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); prop;
         prop = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
        if (icalproperty_isa(prop) != ICAL_XLICERROR_PROPERTY)
            out += WithLineEnds(Taken(icalproperty_as_ical_string_r(prop)), m_LineEnd);
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        WriteAdded(child, out);
    out += "END:VCALENDAR";
    out += m_LineEnd;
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
