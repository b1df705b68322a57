// Online calendar plug-in: the service's Atom feeds cut into their entries, each read on its own, so
// that an entry that does not read costs only that entry.
#pragma once

#include <wx/xml/xml.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

/// Cuts a feed into its entries: each piece runs from an "<entry" through the next "</entry>" (a later
/// "<entry" before that end replaces the start). Text outside entries, and an entry without its end,
/// give nothing.
std::vector<std::string> ExtractEntries(const char* bytes, size_t length);

/// The piece as an XML document read as UTF-8; null when it does not read (nothing is logged).
std::unique_ptr<wxXmlDocument> ParseEntry(const std::string& piece);
