// Online calendar plug-in: cutting feeds into entries, reading one entry, and reading an event feed.
#include "GoogleFeed.h"
#include "GoogleEvent.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "SyncDateTime.h"
#include "SyncProperties.h"
#include "XmlEntryReader.h"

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
    CXmlEntryReader reader;
    return reader.Read(piece.data(), piece.size());
}

int ReadGoogleFeed(const char* bytes, size_t length, CCalendarHandler* logTo, const wxString& calendarTitle,
                   SyncComponentMap& events)
{
    int unreadable = 0;
    CXmlEntryReader reader;
    // Thousands of entries: what the mapping does not read is not built.
    reader.KeepOnlyChildren(GoogleEntryChildNames());
    for (const std::string& piece : ExtractEntries(bytes, length))
    {
        const std::unique_ptr<wxXmlDocument> document = reader.Read(piece.data(), piece.size());
        if (!document)
        {
            SyncLog(logTo, LOG_ERROR, L"Unable to parse the <entry>.");
            ++unreadable;
            continue;
        }
        icalcomponent* event = ParseGoogleEvent(document->GetRoot(), logTo, calendarTitle);
        if (!event) continue;
        std::string uid = GetComponentUid(event);
        if (uid.empty())
        {
            icalcomponent_free(event);
            continue;
        }
        auto held = events.emplace(std::move(uid), event);
        if (!held.second)
        {
            icalcomponent_free(held.first->second);
            held.first->second = event;
        }
    }
    return unreadable;
}

SyncComponentList ApplyGoogleExceptions(SyncComponentMap& events, CCalendarHandler* logTo)
{
    const wxString canceled = wxString(GOOGLE_DATA_NS) + wxS("#event.canceled");
    const wxString originalName = wxString::FromUTF8(X_GOOGLE_ORIGINAL);
    const wxString exdateName = wxString::FromUTF8(X_GOOGLE_EXDATE);
    const wxString statusName = wxString::FromUTF8(X_GOOGLE_STATUS);
    SyncComponentList cancelled;
    std::vector<std::string> cancelledUids;
    for (auto& entry : events)
    {
        icalcomponent* event = entry.second;
        const wxString original = GetXPropertyText(event, originalName);
        if (!original.empty())
        {
            // The exception stays an event of its own; its series skips the occurrence it replaces.
            const auto series = events.find(std::string(original.utf8_str()));
            if (series != events.end())
            {
                const wxString replaced = GetXPropertyText(event, exdateName);
                if (!replaced.empty())
                    icalcomponent_add_property(series->second, icalproperty_new_exdate(ParseDateTime(replaced, logTo)));
            }
            else
                SyncLog(logTo, LOG_WARNING, L"Unable to create an exception. The original event doesn't exist. %s",
                        static_cast<const wchar_t*>(original.wc_str()));
        }
        if (GetXPropertyText(event, statusName) == canceled)
        {
            cancelled.push_back(event);
            cancelledUids.push_back(entry.first);
        }
    }
    for (const std::string& uid : cancelledUids) events.erase(uid);
    return cancelled;
}
