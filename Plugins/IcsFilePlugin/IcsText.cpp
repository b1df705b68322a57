// iCalendar file plug-in: the small readers of iCalendar text.
#include "IcsText.h"

#include <cstdlib>
#include <cstring>

namespace IcsText
{
bool IsBlank(std::string_view text, size_t from)
{
    // A from at or past the end skips the loop, so empty text counts as blank.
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

std::string ComponentName(std::string_view line, const LineShape& shape)
{
    // Without a value, valueStart is the line's length, so the name comes out empty; "BEGIN:
    // vevent " gives "VEVENT".
    size_t begin = shape.valueStart, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    return Upper(line.substr(begin, end - begin));
}

// The length test comes first because it guards both index reads; a bare "X-" is no name.
bool IsExperimentalName(std::string_view name) { return name.size() > 2 && Upper(name[0]) == 'X' && name[1] == '-'; }

const char* LineEndOf(std::string_view text)
{
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return "\r\n";
    // A newline at index 0 has no character before it to look at.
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
    // Compacts in place, out never passing in: "A\r\nB" becomes "A\nB" with out 3, and resize cuts
    // the leftover tail.
    for (size_t in = 0; in < text.size(); ++in)
        if (!(text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n')) text[out++] = text[in];
    text.resize(out);
    return text;
}
} // namespace IcsText
