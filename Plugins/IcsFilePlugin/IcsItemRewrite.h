// iCalendar file plug-in: CIcsItemRewrite, how an item the host hands over for a calendar file is
// written there. An item that holds what the file holds for it keeps the lines it was read from; a
// changed or new one is written as libical writes it, with the experimental (X-) components of the
// version it replaces kept as they were read, and with what libical cannot write of that version
// named, so that the loss can be logged.
#pragma once

#include <libical/ical.h>

#include <string>
#include <vector>

class CIcsFile;

class CIcsItemRewrite
{
public:
    /// Whether item holds what read holds, as libical writes both; read's DTSTAMP is left out when item
    /// has none (the file got it when item was written).
    static bool Same(icalcomponent* read, icalcomponent* item);

    /// Readies copy (the caller's copy of the host's item) to be written into file in place of read
    /// (null for an item the file does not hold): libical's notes of what it dropped when it read the
    /// item are taken out, DTSTAMP is set to now when copy has none, and what libical cannot write of the
    /// item is found.
    CIcsItemRewrite(const CIcsFile& file, icalcomponent* read, icalcomponent* copy);

    /// The lines copy is written as when libical's own writing would lose read's experimental
    /// components (libical keeps them in the tree but never writes them); empty when libical's writing
    /// serves.
    std::string& Lines() { return m_Lines; }
    /// What the file loses or what changes in it, beyond what the host changed, when copy replaces read:
    /// the names of properties and components libical does not write as read lists them, or, for an
    /// item the file does not hold, libical's notes of what it dropped when the item was read. Empty
    /// when the item is written whole.
    const std::vector<std::string>& Lost() const { return m_Lost; }

private:
    void Compare(const CIcsFile& file, icalcomponent* read, icalcomponent* copy, const std::string& written);
    void Lose(const std::string& what);

    std::string m_Lines;
    std::vector<std::string> m_Lost;
};
