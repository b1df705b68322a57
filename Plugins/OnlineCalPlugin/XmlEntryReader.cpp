// Online calendar plug-in: one expat parser reading entries into wxXmlNode trees.
#include "XmlEntryReader.h"

#include <expat.h>

#include <climits>
#include <cstring>

namespace
{
/// Appends the UTF-8 text to out as wide characters. Expat hands over only well-formed UTF-8, so
/// the sequences need no checking beyond their lead byte.
void AppendUtf8(std::wstring& out, const char* text, size_t length)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = at + length;
    out.reserve(out.size() + length);
    while (at < end)
    {
        const unsigned char lead = *at;
        wchar_t code;
        int more;
        if (lead < 0x80)
        {
            out.push_back(static_cast<wchar_t>(lead));
            ++at;
            continue;
        }
        if (lead >= 0xF0)
        {
            code = lead & 0x07;
            more = 3;
        }
        else if (lead >= 0xE0)
        {
            code = lead & 0x0F;
            more = 2;
        }
        else
        {
            code = lead & 0x1F;
            more = 1;
        }
        ++at;
        for (; more > 0 && at < end; --more, ++at) code = static_cast<wchar_t>((code << 6) | (*at & 0x3F));
        out.push_back(code);
    }
}

wxString FromUtf8(const char* text, size_t length, std::wstring& scratch)
{
    scratch.clear();
    AppendUtf8(scratch, text, length);
    return wxString(scratch.data(), scratch.size());
}

wxString FromUtf8(const char* text, std::wstring& scratch) { return FromUtf8(text, std::strlen(text), scratch); }

bool IsWhiteOnly(const std::wstring& text)
{
    for (const wchar_t c : text)
        if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\r') return false;
    return true;
}
} // namespace

struct CXmlEntryReader::SParse
{
    XML_Parser parser = nullptr;
    std::unique_ptr<wxXmlNode> root;
    /// The open elements, innermost last, each with its last child so far (children are appended
    /// without walking the list).
    std::vector<std::pair<wxXmlNode*, wxXmlNode*>> open;
    /// Text since the last node boundary, still to become a text or CDATA node.
    std::wstring text;
    bool inCdata = false;
    std::wstring scratch;

    void Append(wxXmlNode* node)
    {
        auto& parent = open.back();
        if (parent.second)
            parent.first->InsertChildAfter(node, parent.second);
        else
            parent.first->AddChild(node);
        parent.second = node;
    }

    /// Ends the pending text: a node of its own unless it is only whitespace (CDATA is always kept).
    void FlushText()
    {
        if (inCdata || open.empty() || text.empty()) return;
        if (!IsWhiteOnly(text)) Append(new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString(text.data(), text.size())));
        text.clear();
    }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<SParse*>(data);
        self->FlushText();
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, FromUtf8(name, self->scratch));
        wxXmlAttribute* last = nullptr;
        for (const XML_Char** pair = attributes; pair[0]; pair += 2)
        {
            auto* attribute =
                new wxXmlAttribute(FromUtf8(pair[0], self->scratch), FromUtf8(pair[1], self->scratch), nullptr);
            if (last)
                last->SetNext(attribute);
            else
                node->SetAttributes(attribute);
            last = attribute;
        }
        if (self->open.empty())
            self->root.reset(node);
        else
            self->Append(node);
        self->open.emplace_back(node, nullptr);
    }

    static void OnEnd(void* data, const XML_Char*)
    {
        auto* self = static_cast<SParse*>(data);
        self->FlushText();
        self->open.pop_back();
    }

    static void OnText(void* data, const XML_Char* text, int length)
    {
        auto* self = static_cast<SParse*>(data);
        if (self->open.empty()) return;
        AppendUtf8(self->text, text, static_cast<size_t>(length));
    }

    static void OnCdataStart(void* data)
    {
        auto* self = static_cast<SParse*>(data);
        self->FlushText();
        self->inCdata = true;
    }

    static void OnCdataEnd(void* data)
    {
        auto* self = static_cast<SParse*>(data);
        self->inCdata = false;
        if (self->open.empty()) return;
        self->Append(
            new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), wxString(self->text.data(), self->text.size())));
        self->text.clear();
    }

    static void OnComment(void* data, const XML_Char* comment)
    {
        auto* self = static_cast<SParse*>(data);
        self->FlushText();
        if (self->open.empty()) return;
        self->Append(new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), FromUtf8(comment, self->scratch)));
    }

    static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // Entity declarations could make a small piece grow without bound.
        XML_StopParser(static_cast<SParse*>(data)->parser, XML_FALSE);
    }

    void Prepare()
    {
        root.reset();
        open.clear();
        text.clear();
        inCdata = false;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
        XML_SetCommentHandler(parser, OnComment);
        XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    }
};

CXmlEntryReader::CXmlEntryReader() : m_Parse(std::make_unique<SParse>())
{
    m_Parse->parser = XML_ParserCreate("UTF-8");
}

CXmlEntryReader::~CXmlEntryReader()
{
    if (m_Parse->parser) XML_ParserFree(m_Parse->parser);
}

std::unique_ptr<wxXmlDocument> CXmlEntryReader::Read(const char* bytes, size_t length)
{
    SParse& parse = *m_Parse;
    if (!parse.parser || length > static_cast<size_t>(INT_MAX)) return nullptr;
    // A reset keeps the parser's tables, but not its handlers.
    XML_ParserReset(parse.parser, "UTF-8");
    parse.Prepare();
    const bool ok = XML_Parse(parse.parser, bytes ? bytes : "", static_cast<int>(length), XML_TRUE) == XML_STATUS_OK;
    std::unique_ptr<wxXmlNode> root = std::move(parse.root);
    parse.open.clear();
    parse.text.clear();
    if (!ok || !root) return nullptr;
    auto document = std::make_unique<wxXmlDocument>();
    document->SetRoot(root.release());
    return document;
}
