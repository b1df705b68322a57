// iCalendar file plug-in: how an item handed over by the host is written into a calendar file.
#include "IcsItemRewrite.h"
#include "IcsFile.h"
#include "IcsText.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

using namespace IcsText;

namespace
{
/// One unfolded content line of a text and where it stands there.
struct Line
{
    std::string text;
    size_t begin;
    size_t end;
};

std::vector<Line> LinesOfText(std::string_view text)
{
    std::vector<Line> lines;
    std::string line;
    size_t count = 0;
    for (size_t pos = 0; pos < text.size();)
    {
        const size_t start = pos;
        pos = NextLine(text, pos, line, count);
        if (!IsBlank(line)) lines.push_back({line, start, pos});
    }
    return lines;
}

std::string NameOf(const std::string& line) { return Upper(std::string_view(line).substr(0, Shape(line).nameEnd)); }

/// A text value with its escapes undone.
std::string Unescaped(std::string_view value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '\\' && i + 1 < value.size())
        {
            const char next = value[++i];
            text += next == 'n' || next == 'N' ? '\n' : next;
        }
        else
            text += value[i];
    }
    return text;
}

/// The line as it is compared: the name, the parameters (in capitals, without quotes, sorted) and the
/// value with its escapes undone, so that what libical only spells differently (the case of names and
/// of parameter values, quotes, the escaping of commas) counts as the same.
std::string Key(const std::string& line)
{
    const LineShape shape = Shape(line);
    const std::string name = NameOf(line);
    const size_t parametersEnd = shape.hasValue ? shape.valueStart - 1 : line.size();
    std::vector<std::string> parameters;
    for (size_t i = shape.nameEnd; i < parametersEnd;) // at a ';'
    {
        std::string parameter;
        bool quoted = false;
        size_t j = i + 1;
        for (; j < parametersEnd; ++j)
        {
            const char c = line[j];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == ';')
                break;
            else
                parameter += Upper(c);
        }
        parameters.push_back(parameter);
        i = j;
    }
    std::sort(parameters.begin(), parameters.end());
    std::string key = name;
    for (const std::string& parameter : parameters) key += ";" + parameter;
    const std::string_view value = std::string_view(line).substr(std::min(shape.valueStart, line.size()));
    if (name == "BEGIN" || name == "END")
        key += ":" + ComponentName(line, shape);
    else
        key += ":" + Unescaped(value);
    return key;
}

/// The keys of the lines, by property name, each name's keys sorted.
std::map<std::string, std::vector<std::string>> KeysByName(const std::vector<Line>& lines)
{
    std::map<std::string, std::vector<std::string>> byName;
    for (const Line& line : lines) byName[NameOf(line.text)].push_back(Key(line.text));
    for (auto& entry : byName) std::sort(entry.second.begin(), entry.second.end());
    return byName;
}

/// libical's notes in the component and everything inside it (the depth is bounded by the reader).
void CollectNotes(icalcomponent* component, std::vector<std::string>& notes)
{
    for (icalproperty* prop = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); prop;
         prop = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
    {
        const char* text = icalproperty_get_xlicerror(prop);
        notes.push_back(text ? text : "");
    }
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        CollectNotes(child, notes);
}

size_t CountExperimental(icalcomponent* component)
{
    size_t count = 0;
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        count += (icalcomponent_isa(child) == ICAL_X_COMPONENT ? 1 : 0) + CountExperimental(child);
    return count;
}
} // namespace

bool CIcsItemRewrite::Same(icalcomponent* read, icalcomponent* item)
{
    const std::string written = Taken(icalcomponent_as_ical_string_r(item));
    if (icalcomponent_get_first_property(item, ICAL_DTSTAMP_PROPERTY) ||
        !icalcomponent_get_first_property(read, ICAL_DTSTAMP_PROPERTY))
        return written == Taken(icalcomponent_as_ical_string_r(read));
    icalcomponent* clone = icalcomponent_new_clone(read);
    while (icalproperty* stamp = icalcomponent_get_first_property(clone, ICAL_DTSTAMP_PROPERTY))
    {
        icalcomponent_remove_property(clone, stamp);
        icalproperty_free(stamp);
    }
    const bool same = written == Taken(icalcomponent_as_ical_string_r(clone));
    icalcomponent_free(clone);
    return same;
}

CIcsItemRewrite::CIcsItemRewrite(const CIcsFile& file, icalcomponent* read, icalcomponent* copy)
{
    std::vector<std::string> notes;
    CollectNotes(copy, notes);
    icalcomponent_strip_errors(copy);
    // RFC 5545 asks for a DTSTAMP in every VEVENT, VTODO and VJOURNAL of a calendar file.
    if (!icalcomponent_get_first_property(copy, ICAL_DTSTAMP_PROPERTY))
        icalcomponent_add_property(
            copy, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    const std::string written = file.Serialize(copy);

    if (read && !file.LinesOf(read).empty())
    {
        // The lines read tell what libical dropped or changed better than its notes do.
        Compare(file, read, copy, written);
        return;
    }
    for (const std::string& note : notes) Lose("\"" + note + "\"");
    if (const size_t experimental = CountExperimental(copy))
        Lose(std::to_string(experimental) + (experimental == 1 ? " X- component" : " X- components"));
}

void CIcsItemRewrite::Compare(const CIcsFile& file, icalcomponent* read, icalcomponent* copy,
                              const std::string& written)
{
    const std::string_view text = file.LinesOf(read);
    const std::vector<Line> lines = LinesOfText(text);
    if (lines.size() < 2) return;

    // The experimental components of the item read, which libical does not write: those directly in
    // the item are kept as read when the copy still has as many; deeper ones are lost.
    struct Experimental
    {
        size_t begin;
        size_t end;
        std::string name;
    };
    std::vector<Experimental> direct;
    std::vector<std::string> deeper;
    std::vector<bool> inside(lines.size(), false);
    int depth = 0, experimental = 0; // experimental: the depth of the open X- component, or 0
    size_t experimentalBegin = 0;
    std::string experimentalName;
    for (size_t i = 1; i + 1 < lines.size(); ++i) // between the item's BEGIN and END lines
    {
        const std::string& line = lines[i].text;
        const LineShape shape = Shape(line);
        const bool begins = shape.hasValue && EqualsNoCase(line.data(), shape.nameEnd, "BEGIN");
        const bool ends = shape.hasValue && EqualsNoCase(line.data(), shape.nameEnd, "END");
        if (begins)
        {
            ++depth;
            std::string name = ComponentName(line, shape);
            if (experimental == 0 && IsExperimentalName(name))
            {
                experimental = depth;
                experimentalBegin = lines[i].begin;
                experimentalName = std::move(name);
            }
        }
        inside[i] = experimental != 0;
        if (ends)
        {
            if (experimental == depth)
            {
                if (depth == 1)
                    direct.push_back({experimentalBegin, lines[i].end, experimentalName});
                else
                    deeper.push_back(experimentalName);
                experimental = 0;
            }
            --depth;
        }
    }

    // Each line read that libical's writing of the item read lacks is lost or changed, unless the host
    // changed that property itself (libical writes the property's lines differently for the copy).
    const std::vector<Line> again = LinesOfText(Taken(icalcomponent_as_ical_string_r(read)));
    std::unordered_map<std::string, int> kept;
    for (const Line& line : again) ++kept[Key(line.text)];
    const auto before = KeysByName(again);
    const auto after = KeysByName(LinesOfText(written));
    auto keysOf = [](const std::map<std::string, std::vector<std::string>>& byName, const std::string& name)
    {
        const auto found = byName.find(name);
        return found == byName.end() ? std::vector<std::string>() : found->second;
    };
    for (size_t i = 1; i + 1 < lines.size(); ++i)
    {
        if (inside[i]) continue;
        auto found = kept.find(Key(lines[i].text));
        if (found != kept.end() && found->second > 0)
        {
            --found->second;
            continue;
        }
        const std::string name = NameOf(lines[i].text);
        if (keysOf(before, name) == keysOf(after, name)) Lose(name);
    }

    if (!direct.empty() && static_cast<size_t>(icalcomponent_count_components(copy, ICAL_X_COMPONENT)) == direct.size())
    {
        // Before the item's END line, in the order read.
        const size_t last = written.rfind('\n', written.size() >= 2 ? written.size() - 2 : 0);
        const size_t endLine = last == std::string::npos ? 0 : last + 1;
        m_Lines = written.substr(0, endLine);
        for (const Experimental& block : direct) m_Lines.append(text.substr(block.begin, block.end - block.begin));
        m_Lines += written.substr(endLine);
    }
    else
        for (const Experimental& block : direct) Lose(block.name);
    for (const std::string& name : deeper) Lose(name);
}

void CIcsItemRewrite::Lose(const std::string& what)
{
    if (std::find(m_Lost.begin(), m_Lost.end(), what) == m_Lost.end()) m_Lost.push_back(what);
}
