// Online calendar plug-in: reads one entry of a feed. A download reads thousands of entries one by one
// (so that a broken entry costs only itself), so one parser serves them all, and the nodes it builds
// stay in lists it reuses: an entry the mapping reads costs no allocation once the lists have grown.
#pragma once

#include "XmlEntryNode.h"

#include <wx/xml/xml.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

/// Reads pieces of UTF-8 XML into trees of the shape the toolkit's own loader builds (namespace
/// prefixes kept in the names, whitespace-only text dropped, CDATA and comments as their own nodes),
/// reusing one parser between pieces. Unlike that loader it keeps the text up to the next node whole,
/// leading line breaks included. Not for use from two threads at once.
class CXmlEntryReader
{
public:
    CXmlEntryReader();
    ~CXmlEntryReader();
    CXmlEntryReader(const CXmlEntryReader&) = delete;
    CXmlEntryReader& operator=(const CXmlEntryReader&) = delete;

    /// The piece's root element, the reader's: valid until the next read. Null when the piece is not
    /// well-formed or has no root element. A document type declaration is refused: an entry never
    /// carries one.
    const CXmlEntryNode* ReadRoot(const char* bytes, size_t length);

    /// The piece as a toolkit document (the caller's), as ReadRoot reads it; null where ReadRoot is.
    std::unique_ptr<wxXmlDocument> Read(const char* bytes, size_t length);

    /// From now on the root keeps only the child elements of these names (as written, prefix included),
    /// with everything inside them; other children, and text and comments directly below the root, are
    /// left out of the tree (they are still checked to be well-formed). An empty list keeps everything.
    void KeepOnlyChildren(const std::vector<std::string>& names);

private:
    struct SParse;
    std::unique_ptr<SParse> m_Parse;
    unsigned long m_Salt = 0; ///< the parser's hash salt, drawn once
};
