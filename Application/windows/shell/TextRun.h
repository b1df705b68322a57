// Skin items: CTextRun, one stretch of laid-out text drawn in one go, and the array of links the runs show.
// The text layout of the items (CItem::LayoutText) makes both; an item keeps them until its next layout.
#pragma once

#include "core/TextLink.h"

#include <wx/string.h>

#include <memory>
#include <vector>

/// The links of one laid-out text, owned by the item; runs point into it.
using CTextLinks = std::vector<std::unique_ptr<CTextLink>>;

/// One run of a singly linked list. The list owns its runs: deleting a run deletes every run after it.
struct CTextRun
{
    CTextRun() = default;
    explicit CTextRun(const wxString& runText) : text(runText) {}
    /// Deletes the following runs one by one (no recursion, however long the list).
    ~CTextRun();
    CTextRun(const CTextRun&) = delete;
    CTextRun& operator=(const CTextRun&) = delete;

    /// Splits the run at a position of its text: this run keeps the text before it and no longer ends a
    /// line; a new run inserted after it gets the rest with the same place, indent and link and the line
    /// end this run had. Returns the new run (owned by this one).
    CTextRun* Split(size_t position);
    /// The run after this one, or null.
    CTextRun* Next() const { return next.get(); }

    int x = 0;      ///< left edge relative to the item's rectangle
    int y = 0;      ///< top edge relative to the item's rectangle
    int width = 0;  ///< measured width of the text
    int height = 0; ///< measured height of the text
    int indent = 0; ///< indentation in pixels from markup
    wxString text;
    bool endOfLine = true;     ///< the last run of its line (a paragraph's run starts as one)
    CTextLink* link = nullptr; ///< the link the run shows; owned by the item's CTextLinks
    std::unique_ptr<CTextRun> next;
};
