// Online calendar plug-in: the service's Atom feeds cut into their entries, each read on its own, so
// that an entry that does not read costs only that entry; an event feed read into VEVENTs by UID, with
// the changed and cancelled occurrences of its series applied to them.
#pragma once

#include "OfflineStore.h"

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CCalendarHandler;

/// Cuts a feed into its entries: each piece runs from an "<entry" through the next "</entry>" (a later
/// "<entry" before that end replaces the start). Text outside entries, and an entry without its end,
/// give nothing.
std::vector<std::string> ExtractEntries(const char* bytes, size_t length);

/// The piece as an XML document read as UTF-8; null when it does not read (nothing is logged).
std::unique_ptr<wxXmlDocument> ParseEntry(const std::string& piece);

/// Reads every entry of an event feed (ParseGoogleEvent, with the calendar's title) into events by UID;
/// the map owns them, and a later entry of an id replaces the earlier one. An entry that does not read
/// is logged at error level ("Unable to parse the <entry>."). The number of such entries.
int ReadGoogleFeed(const char* bytes, size_t length, CCalendarHandler* logTo, const wxString& calendarTitle,
                   SyncComponentMap& events);

/// Adds to each series of the map the start of every occurrence an event of the map replaces (its
/// X-SORVANDINE-GOOGLE-EXDATE, as an EXDATE), warns of exceptions whose series is not in the map, and
/// moves the cancelled events (by their X-SORVANDINE-GOOGLE-STATUS) out of the map into the list returned;
/// the list owns them.
SyncComponentList ApplyGoogleExceptions(SyncComponentMap& events, CCalendarHandler* logTo);
