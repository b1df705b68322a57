// Online calendar plug-in: one node of an entry as CXmlEntryReader reads it for the mapping, in UTF-8
// as the service sends it. The reader owns every node: a download reads thousands of entries, and
// nodes, names and texts are kept in lists the reader reuses from entry to entry.
#pragma once

#include <cstdint>
#include <string_view>

/// What a node is: the kinds the toolkit's XML tree has for an entry.
enum class EXmlEntryNodeType
{
    Element,
    Text,
    Cdata,
    Comment
};

/// An element with its attributes and children, or a text, CDATA or comment node with its content.
/// Every name, value and content is UTF-8 followed by a NUL (so data() may go to C functions). Valid
/// until its reader reads the next piece.
class CXmlEntryNode
{
public:
    EXmlEntryNodeType GetType() const { return m_Type; }
    bool IsElement() const { return m_Type == EXmlEntryNodeType::Element; }
    /// An element's name as written (prefix included); empty for other nodes.
    std::string_view GetName() const { return View(m_Name); }
    /// The text of a text, CDATA or comment node; empty for an element.
    std::string_view GetContent() const { return View(m_Content); }
    /// The first child (null without), and the next node of the same parent (null after the last).
    const CXmlEntryNode* GetChildren() const { return m_Children; }
    const CXmlEntryNode* GetNext() const { return m_Next; }

    /// The element's attributes in document order.
    size_t GetAttributeCount() const { return m_AttributeCount; }
    std::string_view GetAttributeName(size_t index) const { return View(m_Attributes[2 * index]); }
    std::string_view GetAttributeValue(size_t index) const { return View(m_Attributes[2 * index + 1]); }
    /// The value of the attribute of that name; fallback when the element has none.
    std::string_view GetAttribute(std::string_view name, std::string_view fallback = std::string_view("", 0)) const
    {
        for (size_t index = 0; index < m_AttributeCount; ++index)
            if (GetAttributeName(index) == name) return GetAttributeValue(index);
        return fallback;
    }

private:
    friend class CXmlEntryReader;

    /// A piece of the reader's text: bytes [at, at + length), a NUL at at + length.
    struct SSpan
    {
        uint32_t at = 0;
        uint32_t length = 0;
    };

    std::string_view View(const SSpan& span) const
    {
        // An empty span of a node may point nowhere: the literal keeps data() a C string.
        return span.length ? std::string_view(m_Text + span.at, span.length) : std::string_view("", 0);
    }

    EXmlEntryNodeType m_Type = EXmlEntryNodeType::Element;
    SSpan m_Name;
    SSpan m_Content;
    // While the piece is read the reader's lists still grow: nodes and attributes are named by their
    // index there (0 is no child or no next node: the root is neither); the pointers are set once the
    // piece is read whole.
    uint32_t m_FirstAttribute = 0;
    uint32_t m_AttributeCount = 0;
    uint32_t m_ChildIndex = 0;
    uint32_t m_NextIndex = 0;
    const char* m_Text = nullptr;
    const SSpan* m_Attributes = nullptr; ///< name and value of each attribute, one after the other
    const CXmlEntryNode* m_Children = nullptr;
    const CXmlEntryNode* m_Next = nullptr;
};
