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
    // Written in place: a character never takes more wide characters than it has bytes.
    const size_t start = out.size();
    out.resize(start + length);
    wchar_t* to = &out[start];
    while (at < end)
    {
        const unsigned char lead = *at++;
        if (lead < 0x80)
        {
            *to++ = static_cast<wchar_t>(lead);
            continue;
        }
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        wchar_t code = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
        for (; more > 0 && at < end; --more, ++at) code = static_cast<wchar_t>((code << 6) | (*at & 0x3F));
        *to++ = code;
    }
    out.resize(static_cast<size_t>(to - out.data()));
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
    /// The root's children to keep (empty: all), and the depth inside a child being left out (0: none).
    std::vector<std::string> keep;
    int skipping = 0;

    bool Kept(const XML_Char* name) const
    {
        if (keep.empty()) return true;
        const size_t length = std::strlen(name);
        for (const std::string& kept : keep)
            if (kept.size() == length && std::memcmp(kept.data(), name, length) == 0) return true;
        return false;
    }
    /// Whether what comes now is left out: inside a left-out child, or directly below a filtered root.
    bool Skipped() const { return skipping > 0 || (!keep.empty() && open.size() == 1); }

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
        if (self->skipping > 0 || (self->open.size() == 1 && !self->Kept(name)))
        {
            ++self->skipping;
            return;
        }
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
        if (self->skipping > 0)
        {
            --self->skipping;
            return;
        }
        self->FlushText();
        self->open.pop_back();
    }

    static void OnText(void* data, const XML_Char* text, int length)
    {
        auto* self = static_cast<SParse*>(data);
        if (self->open.empty() || self->Skipped()) return;
        AppendUtf8(self->text, text, static_cast<size_t>(length));
    }

    static void OnCdataStart(void* data)
    {
        auto* self = static_cast<SParse*>(data);
        if (self->Skipped()) return;
        self->FlushText();
        self->inCdata = true;
    }

    static void OnCdataEnd(void* data)
    {
        auto* self = static_cast<SParse*>(data);
        if (!self->inCdata) return;
        self->inCdata = false;
        if (self->open.empty()) return;
        self->Append(
            new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), wxString(self->text.data(), self->text.size())));
        self->text.clear();
    }

    static void OnComment(void* data, const XML_Char* comment)
    {
        auto* self = static_cast<SParse*>(data);
        if (self->open.empty() || self->Skipped()) return;
        self->FlushText();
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
        skipping = 0;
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

void CXmlEntryReader::KeepOnlyChildren(const std::vector<std::string>& names) { m_Parse->keep = names; }
