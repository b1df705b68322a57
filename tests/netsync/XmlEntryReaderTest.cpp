// Tests of the calendar plug-in's entry reader (compiled in): its trees, its own nodes and the toolkit
// documents made of them, are the toolkit loader's trees; one reader serves piece after piece (a broken
// one included), and what does not read gives nothing.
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

/// A text of the reader's nodes, checked to be followed by the NUL the mapping hands libical.
std::string ReaderText(std::string_view text)
{
    EXPECT_EQ(text.data()[text.size()], '\0') << text;
    return std::string(text);
}

/// The reader's own nodes below node, in ReaderDump's form (the toolkit's node types and names).
void ReaderNodeDump(const CXmlEntryNode* node, int depth, std::string& out)
{
    for (; node; node = node->GetNext())
    {
        out += std::string(static_cast<size_t>(depth) * 2, ' ');
        switch (node->GetType())
        {
        case EXmlEntryNodeType::Element:
            out += std::to_string(wxXML_ELEMENT_NODE) + " " + ReaderText(node->GetName());
            break;
        case EXmlEntryNodeType::Text: out += std::to_string(wxXML_TEXT_NODE) + " text"; break;
        case EXmlEntryNodeType::Cdata: out += std::to_string(wxXML_CDATA_SECTION_NODE) + " cdata"; break;
        case EXmlEntryNodeType::Comment: out += std::to_string(wxXML_COMMENT_NODE) + " comment"; break;
        }
        for (size_t a = 0; a < node->GetAttributeCount(); ++a)
        {
            out += " [" + ReaderText(node->GetAttributeName(a)) + "=" + ReaderText(node->GetAttributeValue(a)) + "]";
            EXPECT_EQ(node->GetAttribute(node->GetAttributeName(a), "none"), node->GetAttributeValue(a));
        }
        if (!node->IsElement()) out += " {" + ReaderText(node->GetContent()) + "}";
        out += "\n";
        ReaderNodeDump(node->GetChildren(), depth + 1, out);
    }
}

std::string ReaderNodeTree(const CXmlEntryNode* root)
{
    if (!root) return "(none)";
    EXPECT_EQ(root->GetNext(), nullptr);
    std::string out;
    ReaderNodeDump(root, 0, out);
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
        // The nodes the mapping reads are that tree, in UTF-8.
        EXPECT_EQ(ReaderNodeTree(reader.ReadRoot(piece.data(), piece.size())), expected) << piece;
    }
    // A piece large enough that the reader's lists grow many times while it is read.
    std::string large = "<entry>";
    for (int i = 0; i < 400; ++i)
        large += "<gd:when n='" + std::to_string(i) + "' m='&lt;" + std::to_string(i * 7) + "'>text " +
                 std::to_string(i) + "<gd:reminder minutes='" + std::to_string(i) + "'/><!--c" + std::to_string(i) +
                 "--></gd:when>";
    large += "</entry>";
    EXPECT_EQ(ReaderNodeTree(reader.ReadRoot(large.data(), large.size())), ReaderToolkitTree(large));
    // Nothing of a longer piece is left in the nodes of a shorter one read after it.
    EXPECT_EQ(ReaderNodeTree(reader.ReadRoot(pieces[0].data(), pieces[0].size())), ReaderToolkitTree(pieces[0]));
    const CXmlEntryNode* empty = reader.ReadRoot("<entry/>", 8);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetChildren(), nullptr);
    EXPECT_EQ(empty->GetAttribute("a", "fallback"), "fallback");
    EXPECT_EQ(ReaderText(empty->GetAttribute("a")), "");
    EXPECT_EQ(ReaderText(empty->GetContent()), "");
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
        EXPECT_EQ(reader.ReadRoot(piece.data(), piece.size()), nullptr) << piece;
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
    const std::string expected = "1 entry\n  1 content\n    3 text {\n\nAgenda}\n  1 title\n";
    EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()), expected);
    EXPECT_EQ(ReaderNodeTree(reader.ReadRoot(piece.data(), piece.size())), expected);
}

// A reader told which children to keep builds only those, whole; the rest must still be well-formed.
TEST(XmlEntryReader, KeepsOnlyTheChildrenItIsToldOf)
{
    CXmlEntryReader reader;
    reader.KeepOnlyChildren({"id", "gd:when"});
    const std::string piece =
        "<entry a='1'>lead<id>7</id><author><name>x</name><![CDATA[c]]></author><!-- c -->"
        "<gd:when s='t'>in<gd:reminder m='5'/><![CDATA[z]]><!--k--></gd:when><gd:whenever/>tail</entry>";
    const std::string kept = "1 entry [a=1]\n  1 id\n    3 text {7}\n  1 gd:when [s=t]\n    3 text {in}\n"
                             "    1 gd:reminder [m=5]\n    4 cdata {z}\n    8 comment {k}\n";
    EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()), kept);
    EXPECT_EQ(ReaderNodeTree(reader.ReadRoot(piece.data(), piece.size())), kept);
    const std::string brokenInsideALeftOutChild = "<entry><author><name>x</author></entry>";
    EXPECT_EQ(reader.Read(brokenInsideALeftOutChild.data(), brokenInsideALeftOutChild.size()), nullptr);
    reader.KeepOnlyChildren({});
    EXPECT_EQ(ReaderTree(reader.Read(piece.data(), piece.size()).get()), ReaderToolkitTree(piece));
}
