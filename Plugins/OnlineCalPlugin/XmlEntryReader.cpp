// Online calendar plug-in: one expat parser reading entries into reused node lists, and those nodes
// copied into toolkit trees for the callers that want one.
#include "XmlEntryReader.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <random>

namespace
{
/// Appends the UTF-8 text to out as wide characters. Expat hands over only well-formed UTF-8, so
/// the sequences need no checking beyond their lead byte.
void AppendUtf8(std::wstring& out, std::string_view text)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = at + text.size();
    // Written in place: a character never takes more wide characters than it has bytes.
    const size_t start = out.size();
    out.resize(start + text.size());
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

wxString FromUtf8(std::string_view text, std::wstring& scratch)
{
    scratch.clear();
    AppendUtf8(scratch, text);
    return wxString(scratch.data(), scratch.size());
}

bool IsWhiteOnly(const std::string& text)
{
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}
} // namespace

struct CXmlEntryReader::SParse
{
    using SSpan = CXmlEntryNode::SSpan;

    XML_Parser parser = nullptr;
    /// The piece's nodes in document order (the root first), their attributes' names and values, and
    /// every name and text they hold, each followed by a NUL. Cleared, not freed, between pieces.
    std::vector<CXmlEntryNode> nodes;
    std::vector<SSpan> attributes;
    std::string text;
    /// The open elements, innermost last, each with its last child so far (0: none yet).
    std::vector<std::pair<uint32_t, uint32_t>> open;
    /// Text since the last node boundary, still to become a text or CDATA node.
    std::string pending;
    bool inCdata = false;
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

    SSpan Store(const char* bytes, size_t length)
    {
        const SSpan span{static_cast<uint32_t>(text.size()), static_cast<uint32_t>(length)};
        text.append(bytes, length);
        text.push_back('\0');
        return span;
    }

    /// A new node below the innermost open element (the root when none is open); its index.
    uint32_t AddNode(EXmlEntryNodeType type)
    {
        const auto index = static_cast<uint32_t>(nodes.size());
        nodes.emplace_back();
        nodes.back().m_Type = type;
        if (!open.empty())
        {
            auto& parent = open.back();
            if (parent.second)
                nodes[parent.second].m_NextIndex = index;
            else
                nodes[parent.first].m_ChildIndex = index;
            parent.second = index;
        }
        return index;
    }

    void AddContentNode(EXmlEntryNodeType type, const char* content, size_t length)
    {
        const uint32_t index = AddNode(type);
        nodes[index].m_Content = Store(content, length);
    }

    /// Ends the pending text: a node of its own unless it is only whitespace (CDATA is always kept).
    void FlushText()
    {
        if (inCdata || open.empty() || pending.empty()) return;
        if (!IsWhiteOnly(pending)) AddContentNode(EXmlEntryNodeType::Text, pending.data(), pending.size());
        pending.clear();
    }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributeTexts)
    {
        auto* self = static_cast<SParse*>(data);
        if (self->skipping > 0 || (self->open.size() == 1 && !self->Kept(name)))
        {
            ++self->skipping;
            return;
        }
        // A second root cannot come: expat refuses it before calling here.
        self->FlushText();
        const uint32_t index = self->AddNode(EXmlEntryNodeType::Element);
        const SSpan nameSpan = self->Store(name, std::strlen(name));
        const auto first = static_cast<uint32_t>(self->attributes.size() / 2);
        for (const XML_Char** pair = attributeTexts; pair[0]; pair += 2)
        {
            self->attributes.push_back(self->Store(pair[0], std::strlen(pair[0])));
            self->attributes.push_back(self->Store(pair[1], std::strlen(pair[1])));
        }
        CXmlEntryNode& node = self->nodes[index];
        node.m_Name = nameSpan;
        node.m_FirstAttribute = first;
        node.m_AttributeCount = static_cast<uint32_t>(self->attributes.size() / 2) - first;
        self->open.emplace_back(index, 0);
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
        self->pending.append(text, static_cast<size_t>(length));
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
        self->AddContentNode(EXmlEntryNodeType::Cdata, self->pending.data(), self->pending.size());
        self->pending.clear();
    }

    static void OnComment(void* data, const XML_Char* comment)
    {
        auto* self = static_cast<SParse*>(data);
        if (self->open.empty() || self->Skipped()) return;
        self->FlushText();
        self->AddContentNode(EXmlEntryNodeType::Comment, comment, std::strlen(comment));
    }

    static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // Entity declarations could make a small piece grow without bound.
        XML_StopParser(static_cast<SParse*>(data)->parser, XML_FALSE);
    }

    void Prepare()
    {
        nodes.clear();
        attributes.clear();
        text.clear();
        open.clear();
        pending.clear();
        inCdata = false;
        skipping = 0;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
        XML_SetCommentHandler(parser, OnComment);
        XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    }

    /// Turns the indices of the read piece into pointers: the lists no longer grow.
    void Seal()
    {
        for (CXmlEntryNode& node : nodes)
        {
            node.m_Text = text.data();
            node.m_Attributes = node.m_AttributeCount ? &attributes[2 * node.m_FirstAttribute] : nullptr;
            node.m_Children = node.m_ChildIndex ? &nodes[node.m_ChildIndex] : nullptr;
            node.m_Next = node.m_NextIndex ? &nodes[node.m_NextIndex] : nullptr;
        }
    }
};

CXmlEntryReader::CXmlEntryReader() : m_Parse(std::make_unique<SParse>())
{
    m_Parse->parser = XML_ParserCreate("UTF-8");
    std::random_device random;
    m_Salt = (static_cast<unsigned long>(random()) << 16) ^ random();
}

CXmlEntryReader::~CXmlEntryReader()
{
    if (m_Parse->parser) XML_ParserFree(m_Parse->parser);
}

const CXmlEntryNode* CXmlEntryReader::ReadRoot(const char* bytes, size_t length)
{
    SParse& parse = *m_Parse;
    // The 32-bit spans hold: each name or text is no longer than the bytes it came from, and with its
    // NUL the reader's text stays under twice the piece.
    if (!parse.parser || length > static_cast<size_t>(INT_MAX)) return nullptr;
    // A reset keeps the parser's tables, but not its handlers.
    XML_ParserReset(parse.parser, "UTF-8");
    // Left alone, each reset draws a new salt for the parser's name tables from the system (a call into
    // the kernel for every entry of a feed); one drawn for the reader keeps the names hashed
    // unpredictably all the same.
    XML_SetHashSalt(parse.parser, m_Salt);
    parse.Prepare();
    const bool ok = XML_Parse(parse.parser, bytes ? bytes : "", static_cast<int>(length), XML_TRUE) == XML_STATUS_OK;
    parse.open.clear();
    parse.pending.clear();
    if (!ok || parse.nodes.empty()) return nullptr;
    parse.Seal();
    return &parse.nodes.front();
}

std::unique_ptr<wxXmlDocument> CXmlEntryReader::Read(const char* bytes, size_t length)
{
    const CXmlEntryNode* root = ReadRoot(bytes, length);
    if (!root) return nullptr;
    // The nodes lie in document order, so each parent is made before its children; the links are
    // copied without walking the toolkit's child lists.
    const std::vector<CXmlEntryNode>& nodes = m_Parse->nodes;
    std::vector<wxXmlNode*> made(nodes.size(), nullptr);
    std::wstring scratch;
    for (size_t index = 0; index < nodes.size(); ++index)
    {
        const CXmlEntryNode& node = nodes[index];
        wxXmlNode* copy = nullptr;
        switch (node.GetType())
        {
        case EXmlEntryNodeType::Element:
        {
            copy = new wxXmlNode(wxXML_ELEMENT_NODE, FromUtf8(node.GetName(), scratch));
            wxXmlAttribute* last = nullptr;
            for (size_t a = 0; a < node.GetAttributeCount(); ++a)
            {
                auto* attribute = new wxXmlAttribute(FromUtf8(node.GetAttributeName(a), scratch),
                                                     FromUtf8(node.GetAttributeValue(a), scratch), nullptr);
                if (last)
                    last->SetNext(attribute);
                else
                    copy->SetAttributes(attribute);
                last = attribute;
            }
            break;
        }
        case EXmlEntryNodeType::Text:
            copy = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), FromUtf8(node.GetContent(), scratch));
            break;
        case EXmlEntryNodeType::Cdata:
            copy = new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), FromUtf8(node.GetContent(), scratch));
            break;
        case EXmlEntryNodeType::Comment:
            copy = new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), FromUtf8(node.GetContent(), scratch));
            break;
        }
        made[index] = copy;
    }
    for (size_t index = 0; index < nodes.size(); ++index)
    {
        const CXmlEntryNode& node = nodes[index];
        if (node.m_ChildIndex) made[index]->SetChildren(made[node.m_ChildIndex]);
        if (node.m_NextIndex) made[index]->SetNext(made[node.m_NextIndex]);
        for (uint32_t child = node.m_ChildIndex; child; child = nodes[child].m_NextIndex)
            made[child]->SetParent(made[index]);
    }
    auto document = std::make_unique<wxXmlDocument>();
    document->SetRoot(made.front());
    return document;
}

void CXmlEntryReader::KeepOnlyChildren(const std::vector<std::string>& names) { m_Parse->keep = names; }
