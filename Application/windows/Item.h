// Skin items: CItem, one drawn item of a skin window (calendar, list, clock, text, button, ...).
#pragma once

#include "windows/TextRun.h"

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CAppearance;
class CElementBitmapFont;
class CElementFont;
class CSkin;
class wxImage;
class wxMenu;

class CItem
{
public:
    CItem(const wxString& id = wxEmptyString);
    virtual ~CItem();

    wxString Id;
    /// Rectangle in unscaled skin coordinates.
    wxRect Rect;

    /// The item's attribute by key, ignoring case: x1, y1, x2, y2, w, h and visible. Any other key
    /// (origin1, origin2 and the keys of the item kinds are not built yet) logs an error and gives "".
    virtual wxString Get(const wxString& key);
    /// Sets one of the attributes Get knows and marks the item for redrawing; any other key logs an error.
    virtual void Set(const wxString& key, const wxString& value);
    /// The item's own context menu for a point inside it, or null.
    virtual wxMenu* CreateContextMenu(wxPoint& point, wxString& title);

    // Drawing helpers: shared by every item kind, they keep no state. Each draws into a window's layer
    // image (with an alpha plane) and returns the rectangle it covered.

    /// Top-left corner of a box of the size placed in rect by an Align code. A rect without size is an
    /// anchor point the box is placed around; any value that is not one Align code gives rect's corner.
    static wxPoint AlignRect(int align, const wxRect& rect, const wxSize& size);
    /// Draws the picture into rect by the Scaling (NONE, STRETCH, UNIFORM or TILE), keeping the margins
    /// (left, top, right, bottom; missing ones are 0) unscaled as a nine-part frame. Returns the
    /// rectangle drawn into (UNIFORM: the one fitted to the picture's aspect); empty without a picture.
    static wxRect DrawImage(const wxImage* picture, int align, int scaling, const wxArrayInt& margins, wxImage& target,
                            const wxRect& rect);
    /// Draws the area (0, 0, size) of the picture unscaled, placed by align; returns the box.
    static wxRect DrawAlignedImage(wxImage& target, const wxImage& picture, int align, const wxRect& rect,
                                   const wxSize& size);
    /// Draws the text in the bitmap font, placed by align; returns what the font covered (empty for
    /// a null font or one without strip or alphabet).
    static wxRect DrawBitmapFontText(const wxString& text, wxImage& target, CElementBitmapFont* font, int align,
                                     const wxRect& rect);
    /// Size of the text in the system font (upper-cased when the font says so), plus the extra size of
    /// the appearance's effect when one is given (SHADOW 1, BORDER 2 each way).
    static wxSize GetTextExtent(const wxString& text, CElementFont* font, const CAppearance* appearance);
    /// Draws the text in the system font with the appearance's colour, effect and align; linkState is 0
    /// for plain text, else the link's state (1 normal, 2 mouse over, 3 pressed). The skin resolves the
    /// colour names. Returns the placed box; empty without an appearance, font or text.
    static wxRect DrawText(CSkin* skin, const wxString& text, wxImage& target, CElementFont* font, const wxRect& rect,
                           const CAppearance* appearance, int linkState);
    /// Size the text (or the picture) will take when drawn with the appearance's element; (0, 0) when
    /// there is nothing to draw (a missing or unsupported element logs an info line).
    static wxSize GetItemSize(CSkin* skin, const CAppearance* appearance, const wxString& text);
    /// First day of the month a month, year or calendar item shows, from the displayed date (the
    /// application's): absolute, showMonth is the month of the displayed year (1 January); otherwise
    /// the offset from the displayed month.
    static wxDateTime GetShowMonthDate(int showMonth, bool absolute, const wxDateTime& displayed);

    /// Lays multi-line text out in runs: markup ("*" bullets, "#" numbers, ">" indents) and URL, e-mail and
    /// bracket links (both unless the DisableTextFormatting setting is on), wrapping at right, and an
    /// ellipsis on line maxLines (0: no limit). firstX shifts the first line; a positive indent indents the
    /// first line, a negative one every other line. runs is replaced by the new list; the new links are
    /// appended to links (the caller empties it first, after the runs that point into it). Returns the
    /// widest right edge and the total height.
    static wxSize LayoutText(const wxString& text, int maxLines, CElementFont* font, int right, int firstX, int indent,
                             std::unique_ptr<CTextRun>& runs, CTextLinks& links);
    /// Fits the line that starts at current into startX .. right: breaks it at its last fitting space
    /// (wrap) or cuts it with "..." (ellipsis, dropping every run after it), then places its runs. On
    /// return current is the line's last run. Returns (startX + line width, line height).
    static wxSize FitLine(CTextRun*& current, CElementFont* font, int startX, int right, bool wrap, bool ellipsis);
    /// Cuts text to its longest prefix no wider than available (by bisection) and returns its size;
    /// with nothing available the text stays whole and the size is (0, 0).
    static wxSize FitText(wxString& text, CElementFont* font, int available);
    /// Draws every run with DrawText at rect's corner plus the run's place, links in their state.
    /// Returns the union of what was drawn (rect's corner with no size when nothing was).
    static wxRect DrawTextRuns(CSkin* skin, const CTextRun* runs, wxImage& target, CElementFont* font,
                               const wxRect& rect, const CAppearance* appearance);
    /// The link of the first linked run whose box holds the point (relative to the text's origin), or null.
    static CTextLink* HitTestLinks(const CTextRun* runs, const wxPoint& point);

    bool NeedsRedraw() const { return m_NeedsRedraw; }
    bool IsVisible() const { return m_Visible; }

protected:
    bool m_NeedsRedraw = false;
    bool m_Visible = true;
};
