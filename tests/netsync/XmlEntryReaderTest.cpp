// Tests of the calendar plug-in's entry reader (compiled in): its trees are the toolkit loader's trees,
// one reader serves piece after piece (a broken one included), and what does not read gives nothing.
#include "XmlEntryReader.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string>

namespace
{
/// The tree below node as text: one line per node (type, name, attributes in order, content), indented.
void ReaderDump(const wxXmlNode* node, int depth, std::string& out)
{
    for (; node; node = node->GetNext())
    {
        out += std::string(static_cast<size_t>(depth) * 2, ' ');
        out += std::to_string(static_cast<int>(node->GetType())) + " " + std::string(node->GetName().utf8_str());
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out += " [" + std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str()) + "]";
        if (node->GetType() != wxXML_ELEMENT_NODE) out += " {" + std::string(node->GetContent().utf8_str()) + "}";
        out += "\n";
        ReaderDump(node->GetChildren(), depth + 1, out);
    }
}

std::string ReaderTree(const wxXmlDocument* document)
{
    if (!document) return "(none)";
    std::string out;
    ReaderDump(document->GetRoot(), 0, out);
    return out;
}

/// The toolkit's own loader on the same bytes.
std::string ReaderToolkitTree(const std::string& xml)
{
    wxLogNull quiet;
    wxMemoryInputStream stream(xml.data(), xml.size());
    wxXmlDocument document;
    if (!document.Load(stream, wxS("UTF-8"))) return "(none)";
    return ReaderTree(&document);
}
} // namespace

TEST(XmlEntryReader, BuildsTheTreesTheToolkitsLoaderBuilds)
{
    const std::string pieces[] = {
        "<entry><id>http://svc.example/feeds/c/private/full/e1</id><title type='text'>Dentist</title></entry>",
        // Prefixed names stay as written; attributes keep their order; entities and references are resolved.
        "<entry><gd:when startTime='2009-03-01T10:00:00.000Z' endTime=\"2009-03-01\"><gd:reminder minutes='10' "
        "method='alert'/></gd:when><link rel='edit' href='https://svc.example/e?a=1&amp;b=2'/></entry>",
        "<entry><title>Tom &amp; Jerry &lt;3 &#233;t&#xE9; &quot;x&quot;</title></entry>",
        // Text of several lines, and text beside elements.
        "<entry><content>First line\nsecond line\n\nthird</content><x>a<b/>c</x></entry>",
        // Whitespace between elements makes no node.
        "<entry>\n  <id>1</id>\n  <title>  padded  </title>\n</entry>",
        // UTF-8 of one to four bytes, in text and in attributes.
        "<entry><title>caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x85</title><gd:where "
        "valueString='K\xC3\xB6ln'/>"
        "</entry>",
        // CDATA and comments are nodes of their own.
        "<entry><content><![CDATA[<b>bold</b> & more]]></content><!-- note --><id>2</id></entry>",
        "<entry/>",
    };
    CXmlEntryReader reader;
    for (const std::string& piece : pieces)
    {
        const std::string expected = ReaderToolkitTree(piece);
        ASSERT_NE(expected, "(none)") << piece;
        EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()), expected) << piece;
    }
}

TEST(XmlEntryReader, WhatDoesNotReadGivesNothingAndTheNextPieceReadsAgain)
{
    const std::string broken[] = {
        "<entry><title>Broken & bad</title></entry>",
        "<entry><title>unclosed</entry>",
        "<entry><id>1</id></entry><entry><id>2</id></entry>",
        "<entry a='1' a='2'/>",
        "<entry><title>\xC3\x28</title></entry>",
        "just text",
        "",
        // Entity declarations are refused before they are expanded.
        "<!DOCTYPE entry [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<entry><title>&b;</title></entry>",
    };
    CXmlEntryReader reader;
    const std::string good = "<entry><id>7</id></entry>";
    for (const std::string& piece : broken)
    {
        EXPECT_EQ(reader.Read(piece.data(), piece.size()), nullptr) << piece;
        // The parser is reset between pieces: nothing of the broken one is left over.
        EXPECT_EQ(ReaderTree(reader.Read(good.data(), good.size()).get()), "1 entry\n  1 id\n    3 text {7}\n")
            << "after " << piece;
    }
    EXPECT_EQ(reader.Read(nullptr, 0), nullptr);
}

// Text is kept whole up to the next node, leading line breaks included (the toolkit drops a first
// piece of text that is only whitespace): a description that begins with an empty line keeps it.
TEST(XmlEntryReader, TextKeepsItsLeadingLineBreaks)
{
    const std::string piece = "<entry><content>\n\nAgenda</content><title>  </title></entry>";
    CXmlEntryReader reader;
    EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()),
              "1 entry\n  1 content\n    3 text {\n\nAgenda}\n  1 title\n");
}

// A reader told which children to keep builds only those, whole; the rest must still be well-formed.
TEST(XmlEntryReader, KeepsOnlyTheChildrenItIsToldOf)
{
    CXmlEntryReader reader;
    reader.KeepOnlyChildren({"id", "gd:when"});
    const std::string piece =
        "<entry a='1'>lead<id>7</id><author><name>x</name><![CDATA[c]]></author><!-- c -->"
        "<gd:when s='t'>in<gd:reminder m='5'/><![CDATA[z]]><!--k--></gd:when><gd:whenever/>tail</entry>";
    EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()),
              "1 entry [a=1]\n  1 id\n    3 text {7}\n  1 gd:when [s=t]\n    3 text {in}\n"
              "    1 gd:reminder [m=5]\n    4 cdata {z}\n    8 comment {k}\n");
    const std::string brokenInsideALeftOutChild = "<entry><author><name>x</author></entry>";
    EXPECT_EQ(reader.Read(brokenInsideALeftOutChild.data(), brokenInsideALeftOutChild.size()), nullptr);
    reader.KeepOnlyChildren({});
    EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()), ReaderToolkitTree(piece));
}
