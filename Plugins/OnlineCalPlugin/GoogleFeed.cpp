// Online calendar plug-in: cutting feeds into entries and reading one entry.
#include "GoogleFeed.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>

std::vector<std::string> ExtractEntries(const char* bytes, size_t length)
{
    static const char START[] = "<entry";
    static const char END[] = "</entry>";
    const size_t startLength = sizeof START - 1;
    const size_t endLength = sizeof END - 1;
    std::vector<std::string> entries;
    if (!bytes) return entries;
    const char* const last = bytes + length;
    const char* start = nullptr;
    for (const char* at = bytes; at < last;)
    {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(last - at)));
        if (!at) break;
        const size_t left = static_cast<size_t>(last - at);
        if (left >= startLength && std::memcmp(at, START, startLength) == 0)
        {
            start = at;
            at += startLength;
        }
        else if (start && left >= endLength && std::memcmp(at, END, endLength) == 0)
        {
            entries.emplace_back(start, static_cast<size_t>(at + endLength - start));
            start = nullptr;
            at += endLength;
        }
        else
            ++at;
    }
    return entries;
}

std::unique_ptr<wxXmlDocument> ParseEntry(const std::string& piece)
{
    // The toolkit reports a document that does not read through its log: the caller says it itself.
    wxLogNull quiet;
    wxMemoryInputStream stream(piece.data(), piece.size());
    auto document = std::make_unique<wxXmlDocument>();
    if (!document->Load(stream, wxS("UTF-8")) || !document->GetRoot()) return nullptr;
    return document;
}
