// Tests of the items' text layout: markup, links, wrapping, the ellipsis and the fit, read back from the
// runs as lines of text, then drawn into real images and hit-tested. A fixed-width font keeps the cases
// independent of the machine's font set.
#include "windows/shell/Item.h"
#include "core/Config.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Appearance.h"
#include "skin/Element.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::unique_ptr<CElementFont> MonoFont()
{
    auto font = std::make_unique<CElementFont>(wxS("mono"));
    font->SetFaceName(wxS("DejaVu Sans Mono"));
    font->SetFamily(wxFONTFAMILY_TELETYPE);
    font->SetSize(10);
    return font;
}

/// Width of the text in the font.
int Width(CElementFont* font, const wxString& text) { return CItem::GetTextExtent(text, font, nullptr).x; }

/// The line height markup indents by.
int LineHeight(CElementFont* font) { return std::abs(font->GetFont().GetPixelSize().y); }

/// The runs as their lines: "|" between lines, a "+" for every line height of indentation, linked runs as
/// {shown>target}. Checks on the way that the runs of a line share its y, follow each other without a gap
/// and carry their measured size, and that lines go down.
std::string LinesOf(const CTextRun* runs, CElementFont* font, int indentUnit)
{
    std::string out;
    bool lineStart = true;
    int lineY = -1, nextX = 0;
    for (const CTextRun* run = runs; run; run = run->Next())
    {
        const wxSize measured = CItem::GetTextExtent(run->text, font, nullptr);
        EXPECT_EQ(run->width, measured.x) << run->text;
        EXPECT_EQ(run->height, measured.y) << run->text;
        if (lineStart)
        {
            EXPECT_GT(run->y, lineY) << "line of " << run->text;
            if (!out.empty()) out += "|";
            if (indentUnit > 0) out += std::string(run->x / indentUnit, '+');
            lineY = run->y;
        }
        else
        {
            EXPECT_EQ(run->y, lineY) << run->text;
            EXPECT_EQ(run->x, nextX) << run->text;
        }
        nextX = run->x + run->width;
        const std::string text = run->text.utf8_string();
        out += run->link ? "{" + text + ">" + run->link->target.utf8_string() + "}" : text;
        lineStart = run->endOfLine;
    }
    return out;
}

} // namespace

TEST(ItemTextLayout, MarkupLinksAndLines)
{
    auto font = MonoFont();
    const int unit = LineHeight(font.get());
    ASSERT_GT(unit, 0);
    struct Case
    {
        const char* text;
        int maxLines;
        int rightChars; // the right bound: the width of that many characters (0: unbounded)
        const char* lines;
        std::vector<std::string> links; // targets in the link array's order
        bool overflows = false;         // a line without a space to break at runs past the right bound
    };
    const Case cases[] = {
        // Web addresses need "://" and run to the last URL character, a comma included.
        {"Visit www.example.com today", 0, 0, "Visit www.example.com today", {}},
        {"Go to http://example.com/a?b=1, now",
         0,
         0,
         "Go to {http://example.com/a?b=1,>http://example.com/a?b=1,} now",
         {"http://example.com/a?b=1,"}},
        {"http://a.org", 0, 0, "{http://a.org>http://a.org}", {"http://a.org"}},
        {"no scheme ://x", 0, 0, "no scheme ://x", {}},
        // E-mail: the full stop after the address belongs to it; a dot is needed on one side of "@".
        {"Mail joe.doe@example.com.",
         0,
         0,
         "Mail {joe.doe@example.com.>mailto:joe.doe@example.com.}",
         {"mailto:joe.doe@example.com."}},
        {"root@localhost or a@b", 0, 0, "root@localhost or a@b", {}},
        {"first.last@localhost",
         0,
         0,
         "{first.last@localhost>mailto:first.last@localhost}",
         {"mailto:first.last@localhost"}},
        {"@example.com", 0, 0, "@example.com", {}},
        // Bracket links: with and without a shown text; the text around them stays.
        {"See [[http://x.org][the site]] and [[plain]].",
         0,
         0,
         "See {the site>http://x.org} and {plain>plain}.",
         {"http://x.org", "plain"}},
        {"[[a[b]c]] next", 0, 0, "{a[b]c>a[b]c} next", {"a[b]c"}},
        {"[[http://in.side]] mail@x.y",
         0,
         0,
         "{http://in.side>http://in.side} {mail@x.y>mailto:mail@x.y}",
         {"http://in.side", "mailto:mail@x.y"}},
        {"open [[never closed", 0, 0, "open [[never closed", {}},
        {"[x] [[y]]", 0, 0, "[x] {y>y}", {"y"}},
        // Markup: numbers per level, bullets, quotes; an other paragraph ends the numbering, an empty one not.
        {"#one\n#two\n##sub\n#three", 0, 0, "1.one|2.two|+1.sub|3.three", {}},
        {"#a\nx\n#b", 0, 0, "1.a|x|1.b", {}},
        {"#a\n\n#b", 0, 0, "1.a| |2.b", {}},
        {"*a\n**b\n***c", 0, 0, "\u25AAa|+\u25ABb|++\u25AAc", {}},
        {">quote\n>>  deep", 0, 0, "+quote|++deep", {}},
        // Tabs, carriage returns and a written "\n".
        {"a\tb\r\nc\\nd", 0, 0, "a b|c|d", {}},
        // Wrapping at the last fitting space; a word longer than the line overflows.
        {"aaa bbb ccc", 0, 8, "aaa bbb|ccc", {}},
        {"aaa bbbbbbbbbbbb c", 0, 8, "aaa|bbbbbbbbbbbb c", {}, true}, // no space in the fitting part
        {"see http://a.b/c/d ok", 0, 12, "see|{http://a.b/c/d>http://a.b/c/d} ok", {"http://a.b/c/d"}, true},
        // Line limits: paragraphs beyond maxLines are not taken; the last allowed line ends in "...".
        {"a\nb\nc", 2, 0, "a|b", {}},
        {"aaa bbb ccc", 1, 8, "aaa b...", {}},
        {"aaa bbb ccc\nzzz", 2, 8, "aaa bbb|ccc", {}},
        {"aaa bbb ccc ddd eee", 2, 8, "aaa bbb|ccc d...", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const int right = c.rightChars ? Width(font.get(), wxString(wxS('m'), c.rightChars)) : 10000;
        std::unique_ptr<CTextRun> runs;
        CTextLinks links;
        const wxSize size =
            CItem::LayoutText(wxString::FromUTF8(c.text), c.maxLines, font.get(), right, 0, 0, runs, links);
        EXPECT_EQ(LinesOf(runs.get(), font.get(), unit), c.lines);
        std::vector<std::string> targets;
        for (const auto& link : links)
        {
            EXPECT_EQ(link->state, 1);
            targets.push_back(link->target.utf8_string());
        }
        EXPECT_EQ(targets, c.links);

        // The size: the widest line's right edge and the lines' total height.
        int widest = 0, height = 0, lastY = -1;
        for (const CTextRun* run = runs.get(); run; run = run->Next())
        {
            widest = std::max(widest, run->x + run->width);
            if (run->y != lastY) height += run->height;
            lastY = run->y;
        }
        EXPECT_EQ(size, wxSize(widest, height));
        if (c.rightChars)
        {
            EXPECT_EQ(size.x > right, c.overflows) << size.x << " against " << right;
        }
    }
}

TEST(ItemTextLayout, FormattingSwitchedOffKeepsMarkupAndAddresses)
{
    auto font = MonoFont();
    std::unique_ptr<CTextRun> runs;
    CTextLinks links;
    CItem::LayoutText(wxS("*x http://a.b [[c]]\n#1 d@e.f"), 0, font.get(), 10000, 0, 0, runs, links, false);
    EXPECT_EQ(LinesOf(runs.get(), font.get(), LineHeight(font.get())), "*x http://a.b [[c]]|#1 d@e.f");
    EXPECT_TRUE(links.empty());
}

TEST(ItemTextLayout, IndentsAndFirstLineShift)
{
    auto font = MonoFont();
    const int right = Width(font.get(), wxS("mmmmmmmmmmmm"));
    struct Case
    {
        int firstX;
        int indent;
        std::vector<int> lineX; // x of each line's first run
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0}},  {0, 7, {7, 0, 0}}, // the first line indented
        {0, -7, {0, 7, 7}},                    // every other line indented
        {5, 0, {5, 0, 0}},                     // the first line starts further right
        {5, -7, {5, 7, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstX << " " << c.indent);
        std::unique_ptr<CTextRun> runs;
        CTextLinks links;
        CItem::LayoutText(wxS("aaaa bbbb cccc dddd eeee ffff"), 0, font.get(), right, c.firstX, c.indent, runs, links);
        std::vector<int> lineX;
        bool lineStart = true;
        for (const CTextRun* run = runs.get(); run; run = run->Next())
        {
            if (lineStart) lineX.push_back(run->x);
            lineStart = run->endOfLine;
        }
        EXPECT_EQ(lineX, c.lineX);
    }
}

TEST(ItemTextLayout, LinesWithoutRoomStayWholeAndStack)
{
    // A text item without a width lays its text out with no room: each paragraph is one line, and the
    // lines still stack.
    auto font = MonoFont();
    for (int right : {0, -10})
    {
        SCOPED_TRACE(right);
        std::unique_ptr<CTextRun> runs;
        CTextLinks links;
        const wxSize size = CItem::LayoutText(wxS("aaa bbb\nccc"), 0, font.get(), right, 0, 0, runs, links);
        EXPECT_EQ(LinesOf(runs.get(), font.get(), 0), "aaa bbb|ccc");
        const wxSize line = CItem::GetTextExtent(wxS("aaa bbb"), font.get(), nullptr);
        EXPECT_EQ(size, wxSize(line.x, 2 * line.y));
    }
}

TEST(ItemTextLayout, FitTextFindsTheLongestFittingPrefix)
{
    auto font = MonoFont();
    const wxString text = wxS("abcdefghijklmnopqrstuvwxyz");
    for (size_t length = 0; length <= text.length(); ++length)
    {
        SCOPED_TRACE(length);
        const int available = Width(font.get(), text.Left(length)) + (length < text.length() ? 1 : 50);
        wxString fitted = text;
        const wxSize size = CItem::FitText(fitted, font.get(), available);
        EXPECT_EQ(fitted, text.Left(std::max<size_t>(length, 0)));
        EXPECT_EQ(size, CItem::GetTextExtent(fitted, font.get(), nullptr));
        EXPECT_LE(size.x, available);
    }
    // Nothing available: the text stays whole, with no size.
    wxString whole = text;
    EXPECT_EQ(CItem::FitText(whole, font.get(), 0), wxSize(0, 0));
    EXPECT_EQ(whole, text);
    EXPECT_EQ(CItem::FitText(whole, font.get(), -5), wxSize(0, 0));
    EXPECT_EQ(whole, text);
}

TEST(ItemTextLayout, DrawnRunsShowLinksInTheirStateAndHitTest)
{
    auto font = MonoFont();
    std::unique_ptr<CTextRun> runs;
    CTextLinks links;
    CItem::LayoutText(wxS("go [[http://x.org][there]] now"), 0, font.get(), 10000, 0, 0, runs, links);
    ASSERT_EQ(links.size(), 1u);
    const CTextRun* linkRun = runs->Next();
    ASSERT_TRUE(linkRun && linkRun->link);

    // Hit test relative to the text's origin.
    const wxPoint inside(linkRun->x + linkRun->width / 2, linkRun->y + linkRun->height / 2);
    EXPECT_EQ(CItem::HitTestLinks(runs.get(), inside), links[0].get());
    EXPECT_EQ(CItem::HitTestLinks(runs.get(), wxPoint(1, 1)), nullptr);
    EXPECT_EQ(CItem::HitTestLinks(runs.get(), wxPoint(linkRun->x + linkRun->width, inside.y)), nullptr);

    CAppearance appearance;
    appearance.color = wxS("0,0,0,255");
    appearance.linkColor = wxS("0,0,255,255");
    links[0]->state = 2;
    wxImage target = CUtil::CreateImage(300, 40, 0);
    const wxRect rect(10, 5, 280, 30);
    const wxRect drawn = CItem::DrawTextRuns(nullptr, runs.get(), target, font.get(), rect, &appearance);
    const CTextRun* last = linkRun->Next();
    EXPECT_EQ(drawn, wxRect(10, 5, last->x + last->width, linkRun->height));
    // Link colour exactly inside the link's box, text colour elsewhere.
    const wxRect linkBox(rect.x + linkRun->x, rect.y + linkRun->y, linkRun->width, linkRun->height);
    int linkPixels = 0, textPixels = 0;
    for (int y = 0; y < target.GetHeight(); ++y)
        for (int x = 0; x < target.GetWidth(); ++x)
        {
            if (target.GetAlpha(x, y) == 0) continue;
            const bool blue = target.GetBlue(x, y) == 255;
            EXPECT_EQ(blue, linkBox.Contains(x, y)) << x << "," << y;
            (blue ? linkPixels : textPixels) += 1;
        }
    EXPECT_GT(linkPixels, 0);
    EXPECT_GT(textPixels, 0);

    // Without an appearance nothing is drawn; the result is the corner.
    wxImage untouched = CUtil::CreateImage(300, 40, 0);
    EXPECT_EQ(CItem::DrawTextRuns(nullptr, runs.get(), untouched, font.get(), rect, nullptr), wxRect(10, 5, 0, 0));
}

TEST(ItemTextLayout, AnEllipsisLineKeepsTheLongestPrefixThatFitsBeforeIt)
{
    // A proportional font, so that every character has its own width. The expected line is found the
    // plain way: the longest fitting prefix, shortened one character at a time until it fits with "...".
    auto font = std::make_unique<CElementFont>(wxS("sans"));
    font->SetFaceName(wxS("DejaVu Sans"));
    font->SetSize(9);
    auto expected = [&font](const wxString& text, int available, wxSize& size)
    {
        wxString prefix = text;
        size = CItem::FitText(prefix, font.get(), available);
        if (prefix.length() == text.length()) return text;
        for (size_t length = prefix.length(); length > 0; --length)
        {
            size = CItem::GetTextExtent(prefix.Left(length) + wxS("..."), font.get(), nullptr);
            if (size.x <= available) return prefix.Left(length) + wxS("...");
        }
        return text + wxS("..."); // not even one character fits: the line stays whole
    };
    const wxString texts[] = {
        wxS("09:00 - 09:30 Weekly planning with the whole team, room 4"),
        wxS("Illuminating WWW iiii mmmm llll .... ,,,,"),
        wxS("Wi"),
        wxS("\u00c4rger \u00fcber \u00f6de Gr\u00fc\u00dfe, caf\u00e9 cr\u00e8me"),
        wxS("A verylongwordwithoutanyspacesthatrunsandruns"),
    };
    int lines = 0;
    for (const wxString& text : texts)
        for (int available : {1, 8, 15, 20, 33, 47, 60, 91, 120, 157, 200, 999})
        {
            SCOPED_TRACE(testing::Message() << text << " in " << available);
            wxSize size;
            const wxString line = expected(text, available, size);
            std::unique_ptr<CTextRun> runs;
            CTextLinks links;
            const wxSize laidOut = CItem::LayoutText(text, 1, font.get(), available, 0, 0, runs, links);
            wxString shown;
            for (const CTextRun* run = runs.get(); run; run = run->Next()) shown += run->text;
            EXPECT_EQ(shown, line);
            EXPECT_EQ(laidOut, size);
            if (shown.EndsWith(wxS("...")) && shown.length() > 3 && shown != text + wxS("...")) ++lines;
        }
    EXPECT_GT(lines, 20); // most cases were cut somewhere inside the text
}

TEST(ItemTextLayout, MeasuredSizesFollowAChangedFont)
{
    // Sizes are kept by font and text: a font changed after a measurement is measured anew.
    auto font = MonoFont();
    const wxString text = wxS("Kept sizes");
    const wxSize small = CItem::GetTextExtent(text, font.get(), nullptr);
    EXPECT_EQ(CItem::GetTextExtent(text, font.get(), nullptr), small);
    font->SetSize(20);
    const wxSize large = CItem::GetTextExtent(text, font.get(), nullptr);
    EXPECT_GT(large.x, small.x);
    auto fresh = MonoFont();
    fresh->SetSize(20);
    EXPECT_EQ(CItem::GetTextExtent(text, fresh.get(), nullptr), large);
}
