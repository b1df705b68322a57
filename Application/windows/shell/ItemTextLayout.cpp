// Skin items: the layout of multi-line text in a system font. A text becomes a list of runs (one per
// paragraph, split further at links and line breaks) with markup applied, links found, lines wrapped or
// cut with an ellipsis, and every run placed relative to the item's rectangle.
#include "windows/shell/Item.h"
#include "windows/shell/SkinContext.h"
#include "core/Config.h"
#include "skin/Element.h"

#include <wx/font.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
/// The characters of a web address around its "://".
bool IsUrlCharacter(wxUniChar c)
{
    static const wxString characters =
        wxS("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz$-_@.&+-=;/#?:,");
    return characters.find(c) != wxString::npos;
}

/// The characters of an e-mail address around its "@".
bool IsMailCharacter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool HasAt(const wxString& text, size_t position, const wxChar* what)
{
    return text.compare(position, wxStrlen(what), what) == 0;
}

/// Whether the user switched text formatting off (its global value: no skin, no window).
/// Height of one line of the font: its pixel height, else (a font that reports none) a measured line.
int LineHeight(CElementFont* font)
{
    const int pixels = std::abs(font->GetFont().GetPixelSize().y);
    return pixels > 0 ? pixels : CItem::GetTextExtent(wxS("Ag"), font, nullptr).y;
}

/// Removes the run after this one (keeping the runs after that).
void DropNext(CTextRun* run)
{
    std::unique_ptr<CTextRun> dropped = std::move(run->next);
    run->next = std::move(dropped->next);
}

/// Makes the text [from, to) of the run a run of its own that shows the link; no empty run is left
/// before or after it. Returns the link's run.
CTextRun* IsolateLink(CTextRun* run, size_t from, size_t to, CTextLink* link)
{
    if (from > 0) run = run->Split(from);
    if (to - from < run->text.length()) run->Split(to - from);
    run->link = link;
    return run;
}

/// Bullets, numbers and indents of the paragraphs (one run each at this point). The font's line height
/// is asked only when a paragraph has markup: the toolkit measures the font for it each time.
void ApplyMarkup(CTextRun* runs, CElementFont* font)
{
    int lineHeight = -1;
    std::vector<int> counters; // numbering counter of level n at index n - 1
    for (CTextRun* run = runs; run; run = run->Next())
    {
        if (run->text.empty()) continue; // an empty paragraph keeps the numbering going
        const wxUniChar first = run->text[0];
        if (first != '*' && first != '#' && first != '>')
        {
            counters.clear();
            continue;
        }
        if (lineHeight < 0) lineHeight = LineHeight(font);
        size_t n = 0;
        while (n < run->text.length() && run->text[n] == first) ++n;
        run->indent = static_cast<int>(n - 1) * lineHeight;
        run->text.erase(0, n);
        if (first == '*')
        {
            run->text.Prepend(wxUniChar(n % 2 ? 0x25AA : 0x25AB)); // small black, small white square
            counters.clear();
        }
        else if (first == '#')
        {
            const int number = counters.size() < n ? 1 : counters[n - 1] + 1;
            run->text.Prepend(wxString::Format(wxS("%i."), number));
            if (counters.size() < n) counters.resize(n, 0);
            counters[n - 1] = number;
            std::fill(counters.begin() + n, counters.end(), 0);
        }
        else
        {
            run->indent += lineHeight;
            run->text.Trim(false);
        }
    }
}

/// Finds the web, e-mail and bracket links of the paragraph that starts at run; returns the
/// paragraph's last run.
CTextRun* FindLinks(CTextRun* run, CTextLinks& links)
{
    auto addLink = [&links](const wxString& target)
    {
        links.push_back(std::make_unique<CTextLink>());
        links.back()->target = target;
        return links.back().get();
    };
    int depth = 0;                     // single "[" not yet closed by a "]" in the paragraph so far
    bool pending = false;              // a "[[" waits for its "]]"
    size_t open = 0;                   // where the pending "[[" stands
    size_t separator = wxString::npos; // the pending link's "][", if any
    size_t o = 0;
    for (;;)
    {
        const wxString& text = run->text;
        if (o >= text.length())
        {
            if (run->endOfLine || !run->next) return run;
            run = run->Next(); // an unclosed "[[" does not reach into the next run
            o = 0;
            pending = false;
            continue;
        }
        CTextRun* linkRun = nullptr;
        if (!pending && depth == 0 && HasAt(text, o, wxS("[[")))
        {
            pending = true;
            open = o;
            separator = wxString::npos;
            o += 2;
            continue;
        }
        if (!pending && HasAt(text, o, wxS("://")))
        {
            size_t start = o, end = o + 2;
            while (start > 0 && IsUrlCharacter(text[start - 1])) --start;
            while (end + 1 < text.length() && IsUrlCharacter(text[end + 1])) ++end;
            if (start == o)
            {
                ++o;
                continue;
            }
            linkRun = IsolateLink(run, start, end + 1, addLink(text.Mid(start, end - start + 1)));
        }
        else if (!pending && text[o] == '@')
        {
            size_t start = o, end = o;
            while (start > 0 && IsMailCharacter(text[start - 1])) --start;
            while (end + 1 < text.length() && IsMailCharacter(text[end + 1])) ++end;
            const wxString address = text.Mid(start, end - start + 1);
            if (!(start < o && o < end && address.Contains(wxS("."))))
            {
                ++o;
                continue;
            }
            const wxString target = address.StartsWith(wxS("mailto:")) ? address : wxS("mailto:") + address;
            linkRun = IsolateLink(run, start, end + 1, addLink(target));
        }
        else if (pending && depth == 0 && HasAt(text, o, wxS("]]")))
        {
            const bool split = separator != wxString::npos;
            const wxString target = text.Mid(open + 2, (split ? separator : o) - open - 2);
            const wxString shown = split ? text.Mid(separator + 2, o - separator - 2) : target;
            run->text = text.Left(open) + shown + text.Mid(o + 2);
            pending = false;
            if (shown.empty())
            {
                o = open; // nothing to show: the markup goes, no link is made
                continue;
            }
            linkRun = IsolateLink(run, open, open + shown.length(), addLink(target));
        }
        else if (pending && depth == 0 && HasAt(text, o, wxS("][")))
        {
            if (separator == wxString::npos) separator = o;
            o += 2;
            continue;
        }
        else
        {
            if (text[o] == '[') ++depth;
            if (text[o] == ']') --depth;
            ++o;
            continue;
        }
        // Go on after the link's run.
        if (linkRun->endOfLine || !linkRun->next) return linkRun;
        run = linkRun->Next();
        o = 0;
    }
}
} // namespace

CTextRun::~CTextRun()
{
    // Unlinked one at a time, so a long list does not nest a destructor call per run.
    std::unique_ptr<CTextRun> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

CTextRun* CTextRun::Split(size_t position)
{
    auto rest = std::make_unique<CTextRun>(text.Mid(position));
    rest->x = x;
    rest->y = y;
    rest->indent = indent;
    rest->link = link;
    rest->endOfLine = endOfLine;
    rest->next = std::move(next);
    text.Truncate(position);
    endOfLine = false;
    next = std::move(rest);
    return next.get();
}

bool CItem::FormattingDisabled() const
{
    const CConfig* config = Context().Settings();
    return config && config->DisableTextFormatting.Get(wxEmptyString, wxEmptyString);
}

wxSize CItem::LayoutText(const wxString& text, int maxLines, CElementFont* font, int right, int firstX, int indent,
                         std::unique_ptr<CTextRun>& runs, CTextLinks& links, bool markup)
{
    runs.reset();
    if (!font) return wxSize(0, 0);

    wxString work = text;
    work.Replace(wxS("\t"), wxS(" "));
    work.Replace(wxS("\r"), wxEmptyString);
    work.Replace(wxS("\\n"), wxS("\n"));
    work += wxS('\n');

    // One run per paragraph.
    CTextRun* tail = nullptr;
    int paragraphs = 0;
    for (size_t start = 0, end; (end = work.find('\n', start)) != wxString::npos; start = end + 1)
    {
        if (maxLines > 0 && paragraphs == maxLines) break;
        auto run = std::make_unique<CTextRun>(work.Mid(start, end - start));
        CTextRun* added = run.get();
        (tail ? tail->next : runs) = std::move(run);
        tail = added;
        ++paragraphs;
    }

    if (markup)
    {
        ApplyMarkup(runs.get(), font);
        for (CTextRun* paragraph = runs.get(); paragraph; paragraph = paragraph->Next())
            paragraph = FindLinks(paragraph, links);
    }

    int y = 0, lines = 0, widest = 0;
    CTextRun* current = runs.get();
    CTextRun* lineEnd = nullptr;
    while (current && !(maxLines > 0 && lines == maxLines))
    {
        int x = current->indent;
        if (indent > 0 && lines == 0) x += indent;
        if (indent < 0 && lines > 0) x -= indent;
        current->x = x;
        current->y = y;
        if (current->text.empty()) current->text = wxS(" "); // an empty paragraph still takes a line
        const bool lastLine = maxLines == lines + 1;
        const wxSize line = FitLine(current, font, x + (lines == 0 ? firstX : 0), right, !lastLine, lastLine);
        widest = std::max(widest, line.x);
        y += line.y;
        ++lines;
        lineEnd = current;
        current = current->Next();
    }
    // Runs beyond the last allowed line were never placed: they must not be drawn.
    if (current && lineEnd) lineEnd->next.reset();
    return wxSize(widest, y);
}

wxSize CItem::FitLine(CTextRun*& current, CElementFont* font, int startX, int right, bool wrap, bool ellipsis)
{
    CTextRun* first = current;
    CTextRun* last = first;
    wxString lineText = first->text;
    while (!last->endOfLine && last->next)
    {
        last = last->Next();
        lineText += last->text;
    }

    const int available = right - startX;
    wxString prefix = lineText;
    wxSize size = FitText(prefix, font, available);
    // With no room at all the line is taken whole: it still needs its own size, or the next line would
    // be drawn over it.
    if (available <= 0) size = GetTextExtent(lineText, font, nullptr);
    if (prefix.length() < lineText.length())
    {
        long cut = -1;
        if (wrap)
        {
            const size_t space = prefix.rfind(' ');
            if (space != wxString::npos)
            {
                cut = static_cast<long>(space);
                size = GetTextExtent(prefix.Left(space), font, nullptr);
            }
            else
                size = GetTextExtent(lineText, font, nullptr); // nowhere to break: the line runs past right
        }
        if (ellipsis && !prefix.empty())
        {
            // The longest prefix of at least one character that still fits with the ellipsis after it.
            // Widths grow with the prefix, so a bisection finds it; when none fits, the size is that of
            // the shortest candidate.
            auto withEllipsis = [&](size_t length)
            { return GetTextExtent(prefix.Left(length) + wxS("..."), font, nullptr); };
            size_t fits = 0, tooLong = prefix.length() + 1;
            wxSize fitting;
            while (tooLong - fits > 1)
            {
                const size_t middle = fits + (tooLong - fits) / 2;
                const wxSize measured = withEllipsis(middle);
                if (measured.x <= available)
                {
                    fits = middle;
                    fitting = measured;
                }
                else
                    tooLong = middle;
            }
            if (fits > 0)
            {
                cut = static_cast<long>(fits);
                size = fitting;
            }
            else
                size = withEllipsis(1);
        }
        if (cut > 0)
        {
            // The run holding line position cut, and the previous run of the line.
            CTextRun* previous = nullptr;
            CTextRun* run = first;
            size_t position = static_cast<size_t>(cut);
            while (position >= run->text.length() && run != last)
            {
                position -= run->text.length();
                previous = run;
                run = run->Next();
            }
            if (position < run->text.length() && run->text[position] == ' ') run->text.erase(position, 1);
            if (position == 0 && previous)
            {
                // The break falls between two runs: the earlier one ends the line.
                previous->endOfLine = true;
                last = previous;
                if (run->text.empty() && !run->endOfLine && run->next) DropNext(previous);
            }
            else
            {
                CTextRun* rest = run->Split(position);
                run->endOfLine = true;
                last = run;
                if (rest->text.empty() && !rest->endOfLine && rest->next) DropNext(run);
            }
        }
        if (ellipsis)
        {
            last->text += wxS("...");
            last->endOfLine = true;
            last->next.reset(); // the text ends on this line
        }
    }

    // Left to right from startX, each run at its own measured size.
    int x = startX;
    for (CTextRun* run = first;; run = run->Next())
    {
        const wxSize measured = GetTextExtent(run->text, font, nullptr);
        run->x = x;
        run->y = first->y;
        run->width = measured.x;
        run->height = measured.y;
        x += measured.x;
        if (run == last) break;
    }
    current = last;
    return wxSize(startX + size.x, size.y);
}

wxSize CItem::FitText(wxString& text, CElementFont* font, int available)
{
    if (available <= 0) return wxSize(0, 0);
    // Prefixes by length, each measured once.
    std::map<size_t, wxSize> measured;
    auto measure = [&](size_t length)
    {
        auto known = measured.find(length);
        if (known != measured.end()) return known->second;
        return measured[length] = GetTextExtent(text.Left(length), font, nullptr);
    };
    // Widths grow with the prefix, so the bisection may start from the shortest too-wide prefix of
    // doubling lengths instead of the whole text: the same result, with far less text measured when a
    // long paragraph is fitted line by line.
    size_t tooLong = text.length();
    for (size_t probe = 32; probe < text.length(); probe *= 2)
        if (measure(probe).x > available)
        {
            tooLong = probe;
            break;
        }
    size_t candidate = tooLong;
    for (;;)
    {
        const wxSize size = measure(candidate);
        if (size.x > available)
        {
            tooLong = candidate;
            candidate /= 2;
        }
        else if (tooLong - candidate < 2)
        {
            text.Truncate(candidate);
            return size;
        }
        else
            candidate += (tooLong - candidate) / 2;
    }
}

wxRect CItem::DrawTextRuns(CSkin* skin, const CTextRun* runs, wxImage& target, CElementFont* font, const wxRect& rect,
                           const CAppearance* appearance)
{
    wxRect drawn(rect.GetPosition(), wxSize(0, 0));
    if (!appearance) return drawn;
    bool any = false;
    for (const CTextRun* run = runs; run; run = run->Next())
    {
        const wxRect place(rect.x + run->x, rect.y + run->y, rect.width, rect.height);
        const wxRect box = DrawText(skin, run->text, target, font, place, appearance, run->link ? run->link->state : 0);
        if (box.IsEmpty()) continue;
        drawn = any ? drawn.Union(box) : box;
        any = true;
    }
    return drawn;
}

CTextLink* CItem::HitTestLinks(const CTextRun* runs, const wxPoint& point)
{
    for (const CTextRun* run = runs; run; run = run->Next())
        if (run->link && wxRect(run->x, run->y, run->width, run->height).Contains(point)) return run->link;
    return nullptr;
}
