// iCalendar file plug-in: IcsText, the small readers of iCalendar text that the plug-in applies before
// and after libical: content lines with their folds, the parts of a line up to its value, names in any
// case, line ends.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace IcsText
{
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Whether the text holds nothing but blanks and line ends from from on.
bool IsBlank(std::string_view text, size_t from = 0);

/// Names in iCalendar text are ASCII: no locale is asked.
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// The text in capitals (ASCII letters only).
std::string Upper(std::string_view text);

/// Whether the first length characters of text are the word (in capitals), in any case.
inline bool EqualsNoCase(const char* text, size_t length, const char* word)
{
    for (size_t i = 0; i < length; ++i)
        if (word[i] == '\0' || Upper(text[i]) != word[i]) return false;
    return word[length] == '\0';
}

/// The parts of one unfolded content line up to its value.
struct LineShape
{
    size_t nameEnd;    ///< end of the property name: the first ';' or ':' outside quotes (the length without one)
    size_t valueStart; ///< after the ':' that starts the value (the length when there is none)
    size_t parameters; ///< the ';' outside quotes before the value
    bool hasValue;     ///< there is such a ':'
};

/// One pass up to the value: quoted parameter values may hold ';' and ':'.
inline LineShape Shape(std::string_view line)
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
std::string ComponentName(std::string_view line, const LineShape& shape);

/// Whether a component name is that of an experimental component ("X-" and more).
bool IsExperimentalName(std::string_view name);

/// Puts the content line of text starting at pos into line, without its line end: folded lines (the
/// next line starts with a blank or a tab) are joined without that character, as RFC 5545 unfolds
/// them. Returns where the next content line starts; lines counts the text's lines taken.
inline size_t NextLine(std::string_view text, size_t pos, std::string& line, size_t& lines)
{
    const char* data = text.data();
    const size_t size = text.size();
    line.clear();
    bool folded = false;
    do
    {
        const char* start = data + pos;
        const char* newline = static_cast<const char*>(memchr(start, '\n', size - pos));
        const size_t length = newline ? static_cast<size_t>(newline - start) : size - pos;
        size_t content = length;
        if (content > 0 && start[content - 1] == '\r') --content;
        if (folded)
            line.append(start + 1, content - 1); // a folded line starts with its blank: content >= 1
        else
            line.assign(start, content);
        pos += length + (newline ? 1 : 0);
        ++lines;
        folded = true;
    } while (pos < size && (data[pos] == ' ' || data[pos] == '\t'));
    return pos;
}

/// The line end the text uses: that of its first line ("\r\n" when it has none).
const char* LineEndOf(std::string_view text);

/// A string libical allocated for the caller (may be null), taken over and freed.
std::string Taken(char* text);

/// Text written by libical (CRLF line ends) with the given line ends instead.
std::string WithLineEnds(std::string text, const char* lineEnd);
} // namespace IcsText
