// iCalendar file plug-in: the small readers of iCalendar text.
#include "IcsText.h"

#include <cstdlib>
#include <cstring>

namespace IcsText
{
bool IsBlank(std::string_view text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    return true;
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) c = Upper(c);
    return upper;
}

bool EqualsNoCase(const char* text, size_t length, const char* word)
{
    for (size_t i = 0; i < length; ++i)
        if (word[i] == '\0' || Upper(text[i]) != word[i]) return false;
    return word[length] == '\0';
}

LineShape Shape(std::string_view line)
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

std::string ComponentName(std::string_view line, const LineShape& shape)
{
    size_t begin = shape.valueStart, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    return Upper(line.substr(begin, end - begin));
}

bool IsExperimentalName(std::string_view name) { return name.size() > 2 && Upper(name[0]) == 'X' && name[1] == '-'; }

size_t NextLine(std::string_view text, size_t pos, std::string& line, size_t& lines)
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

const char* LineEndOf(std::string_view text)
{
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return "\r\n";
    return newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

std::string Taken(char* text)
{
    std::string taken = text ? text : "";
    free(text);
    return taken;
}

std::string WithLineEnds(std::string text, const char* lineEnd)
{
    if (strcmp(lineEnd, "\r\n") == 0) return text;
    // Values never hold a raw line end (libical escapes them): every CR here starts a line end.
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in)
        if (!(text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n')) text[out++] = text[in];
    text.resize(out);
    return text;
}
} // namespace IcsText
