// Online calendar plug-in: cutting feeds into entries, reading one entry, and reading an event feed.
#include "GoogleFeed.h"
#include "GoogleEvent.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "SyncDateTime.h"
#include "XmlEntryReader.h"

#include <cstring>

namespace
{
/// Calls visit with each entry of the feed as ExtractEntries cuts it, without copying it.
template <typename Visit> void ForEachEntry(const char* bytes, size_t length, Visit visit)
{
    // The start mark has no closing bracket, so that a start tag with attributes matches too.
    static const char START[] = "<entry";
    static const char END[] = "</entry>";
    // sizeof counts the terminating zero of the literal, which is not part of the mark: the
    // lengths are 6 and 8.
    const size_t startLength = sizeof START - 1;
    const size_t endLength = sizeof END - 1;
    if (!bytes) return;
    const char* const last = bytes + length;
    const char* start = nullptr;
    for (const char* at = bytes; at < last;)
    {
        // memchr jumps to the next "<", so the text between tags is not compared against the
        // marks.
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(last - at)));
        if (!at) break;
        // Both comparisons need this count: a mark cut off by the end of the buffer must not be
        // read past last.
        const size_t left = static_cast<size_t>(last - at);
        if (left >= startLength && std::memcmp(at, START, startLength) == 0)
        {
            start = at;
            at += startLength;
        }
        else if (start && left >= endLength && std::memcmp(at, END, endLength) == 0)
        {
            // The piece points into the caller's buffer and is not zero-terminated. In
            // "<entry>a</entry>" the end mark is at 8, so the size is 8 + 8 - 0 = 16.
            visit(start, static_cast<size_t>(at + endLength - start));
            // Without a start, a further end mark matches nothing until the next "<entry".
            start = nullptr;
            at += endLength;
        }
        else
            ++at;
    }
}

/// The value text of an X property: an X value as it is, another type in its text form.
std::string XPropertyText(icalproperty* property)
{
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return std::string();
    if (icalvalue_isa(value) == ICAL_X_VALUE)
    {
        // This text still belongs to the libical value, so it is returned as a copy.
        const char* text = icalvalue_get_x(value);
        return text ? text : "";
    }
    // This buffer, in contrast, belongs to the caller: it is copied first and then given back to
    // libical.
    char* text = icalvalue_as_ical_string_r(value);
    std::string copy = text ? text : "";
    icalmemory_free_buffer(text);
    return copy;
}

/// The program's X properties of a read event that ApplyGoogleExceptions looks at, each from the first
/// property of its name (empty without), found in one walk over the event's X properties.
struct SExceptionTexts
{
    std::string original;
    std::string exdate;
    std::string status;

    explicit SExceptionTexts(icalcomponent* event)
    {
        // Flags rather than tests for empty strings: the first property of a name counts even when
        // its text is empty, and a later one must not fill the gap.
        bool hasOriginal = false, hasExdate = false, hasStatus = false;
        for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); property;
             property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY))
        {
            const char* name = icalproperty_get_x_name(property);
            if (!name) continue;
            if (!hasOriginal && std::strcmp(name, X_GOOGLE_ORIGINAL) == 0)
            {
                hasOriginal = true;
                original = XPropertyText(property);
            }
            else if (!hasExdate && std::strcmp(name, X_GOOGLE_EXDATE) == 0)
            {
                hasExdate = true;
                exdate = XPropertyText(property);
            }
            else if (!hasStatus && std::strcmp(name, X_GOOGLE_STATUS) == 0)
            {
                hasStatus = true;
                status = XPropertyText(property);
            }
        }
    }
};
} // namespace

std::vector<std::string> ExtractEntries(const char* bytes, size_t length)
{
    std::vector<std::string> entries;
    // The pieces are copied, so the returned strings outlive the feed's buffer.
    ForEachEntry(bytes, length, [&entries](const char* piece, size_t size) { entries.emplace_back(piece, size); });
    return entries;
}

std::unique_ptr<wxXmlDocument> ParseEntry(const std::string& piece)
{
    CXmlEntryReader reader;
    return reader.Read(piece.data(), piece.size());
}

int ReadGoogleFeed(const char* bytes, size_t length, CCalendarHandler* logTo, const wxString& calendarTitle,
                   SyncComponentMap& events)
{
    // Counts just the entries that do not parse. One that parses but gives no event, or an event
    // without a UID, is dropped without being counted.
    int unreadable = 0;
    // One reader serves the whole feed, with its child filter set once before the first entry.
    CXmlEntryReader reader;
    // Thousands of entries: what the mapping does not read is not built.
    reader.KeepOnlyChildren(GoogleEntryChildNames());
    ForEachEntry(bytes, length,
                 [&](const char* piece, size_t size)
                 {
                     const CXmlEntryNode* root = reader.ReadRoot(piece, size);
                     if (!root)
                     {
                         SyncLog(logTo, LOG_ERROR, L"Unable to parse the <entry>.");
                         ++unreadable;
                         return;
                     }
                     icalcomponent* event = ParseGoogleEvent(root, logTo, calendarTitle);
                     if (!event) return;
                     std::string uid = GetComponentUid(event);
                     if (uid.empty())
                     {
                         // The map takes events over by UID; one without a UID has no place there
                         // and must be freed here.
                         icalcomponent_free(event);
                         return;
                     }
                     // For a UID already present, emplace leaves the map as it is and returns the
                     // held element. The older event is then freed before its pointer is
                     // overwritten, so the map keeps one owned event for a UID.
                     auto held = events.emplace(std::move(uid), event);
                     if (!held.second)
                     {
                         icalcomponent_free(held.first->second);
                         held.first->second = event;
                     }
                 });
    return unreadable;
}

SyncComponentList ApplyGoogleExceptions(SyncComponentMap& events, CCalendarHandler* logTo)
{
    static const std::string canceled = std::string(wxString(GOOGLE_DATA_NS).utf8_str()) + "#event.canceled";
    SyncComponentList cancelled;
    // Erasing during the loop would invalidate its iterator, so the UIDs are collected and erased
    // afterwards. Until then a cancelled series can still be found by its exceptions.
    std::vector<std::string> cancelledUids;
    for (auto& entry : events)
    {
        icalcomponent* event = entry.second;
        // The texts are copies, taken before any property is added below.
        const SExceptionTexts texts(event);
        if (!texts.original.empty())
        {
            // The exception stays an event of its own; its series skips the occurrence it replaces.
            const auto series = events.find(texts.original);
            // The original's id is the UID of its series, hence the lookup by map key. An
            // exception without a start text finds its series but adds no EXDATE.
            if (series != events.end())
            {
                if (!texts.exdate.empty())
                    icalcomponent_add_property(series->second, icalproperty_new_exdate(ParseDateTime(
                                                                   wxString::FromUTF8(texts.exdate.c_str()), logTo)));
            }
            else
                SyncLog(logTo, LOG_WARNING, L"Unable to create an exception. The original event doesn't exist. %s",
                        static_cast<const wchar_t*>(wxString::FromUTF8(texts.original.c_str()).wc_str()));
        }
        // Tested apart from the exception handling above: a cancelled occurrence first adds its
        // EXDATE to the series and then leaves the map, so it is gone from both.
        if (texts.status == canceled)
        {
            cancelled.push_back(event);
            cancelledUids.push_back(entry.first);
        }
    }
    // Erasing drops just the map's pointer; the component lives on in the list that is returned.
    for (const std::string& uid : cancelledUids) events.erase(uid);
    return cancelled;
}
