// Skin items: CItem, the base of everything a skin window shows (calendar, list, clock, text, picture,
// button, edit field, group). Owns what every item has: identity, update rate, visibility, the position
// expressions and their resolution into a rectangle, and its tooltip areas.
#pragma once

#include "windows/shell/TextRun.h"
#include "windows/shell/Tooltip.h"
#include "windows/shell/WindowSettings.h"

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>

class CAppearance;
class CElementBitmapFont;
class CElementFont;
class CSkin;
class CSkinContext;
class wxImage;
class wxMenu;
class CWindowContainer;
struct CWindowLayer;

/// The answer of a mouse handler; a window combines the answers of its items by maximum.
enum EventResult
{
    EVENT_RESULT_NONE = 0,           ///< not used: a left press drags the window, others go on
    EVENT_RESULT_HANDLED = 1,        ///< used; nothing to redraw
    EVENT_RESULT_REDRAW = 2,         ///< redraw the dirty layers
    EVENT_RESULT_REDRAW_CHANGED = 3, ///< the same as EVENT_RESULT_REDRAW
    EVENT_RESULT_UPDATE = 4,         ///< redraw every layer and rebuild the tooltips
    EVENT_RESULT_UPDATE_ALL = 5,     ///< redraw every window
};

/// What GetContentState answers.
enum ContentState
{
    CONTENT_STATE_NONE = 0,  ///< not a content item
    CONTENT_STATE_EMPTY = 1, ///< a content item with nothing to show
    CONTENT_STATE_SHOWN = 2, ///< a content item showing content
};

class CItem
{
public:
    /// An item of the skin (not owned) in the window (not owned; children of a group hold the group's).
    CItem(CSkin* skin, CWindowContainer* window);
    /// Copies every property, the expressions, the resolution state and the rectangle; the copy starts
    /// without tooltips (they are rebuilt at the next full draw).
    CItem(const CItem& other);
    CItem& operator=(const CItem&) = delete;
    /// Clears the tooltips; a delayed action the item left pending with its window is cancelled.
    virtual ~CItem();

    /// A new copy of the item, of the item's own kind (CloneItem keeps the static type too).
    virtual std::unique_ptr<CItem> Clone() const = 0;
    /// Rebuilds the resolution state from the expressions and sets the window variable "#ID#".
    virtual void Create();
    /// Derives x2 from x1 and w, or w from x1 and x2; returns w.
    virtual int ResolveWidth();
    /// The same vertically; returns h.
    virtual int ResolveHeight();
    /// Resolves x1 and x2 against the parent width (-1: not known yet) and the previous item of the list
    /// (null for the first); returns the right edge the item needs.
    virtual int ResolveX(int parentWidth, CItem* previous);
    /// The same vertically; returns the bottom edge the item needs.
    virtual int ResolveY(int parentHeight, CItem* previous);
    /// Builds the rectangle from the resolved values (warning for an unresolved x1 or y1).
    virtual void SetRect(const wxSize& parentSize);
    /// Shifts the rectangle (groups move their children).
    virtual void Move(const wxPoint& offset);
    /// Builds the tooltip areas after a full draw. Base: none.
    virtual void CreateTooltips();
    /// Deletes the tooltip areas (closing the tooltip window's tip when it shows one of them).
    virtual void ClearTooltips();
    /// The first tooltip area holding the point (layout coordinates), or null.
    virtual CTooltip* GetTooltip(const wxPoint& point);
    /// Draws the item into the layer picture (layout size); returns the rectangle drawn (empty: none).
    virtual wxRect Draw(wxImage& target, bool full) = 0;

    // Mouse handlers; positions are in layout coordinates. Base: EVENT_RESULT_NONE.
    virtual EventResult OnMouseMove(wxMouseEvent& event);
    virtual EventResult OnLeftDown(wxMouseEvent& event);
    virtual EventResult OnLeftUp(wxMouseEvent& event);
    virtual EventResult OnLeftDClick(wxMouseEvent& event);
    virtual EventResult OnRightDown(wxMouseEvent& event);
    virtual EventResult OnRightUp(wxMouseEvent& event);
    virtual EventResult OnRightDClick(wxMouseEvent& event);
    virtual EventResult OnMiddleDown(wxMouseEvent& event);
    virtual EventResult OnMiddleUp(wxMouseEvent& event);
    virtual EventResult OnMiddleDClick(wxMouseEvent& event);
    virtual EventResult OnMouseWheel(wxMouseEvent& event);

    /// The item's own context menu for a point inside it, or null.
    virtual std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title);
    virtual void SetWindow(CWindowContainer* window);
    virtual void SetLayer(CWindowLayer* layer);
    /// This item when its id is exactly id (case matters), else null; groups search their children.
    virtual CItem* FindItem(const wxString& id);
    /// CONTENT_STATE_NONE, _EMPTY or _SHOWN.
    virtual int GetContentState();
    /// Registers a native tooltip for the item shifted by (dx, dy). Base: nothing.
    virtual void RegisterToolTip(int dx, int dy);
    /// Sets a property by key (case ignored): x1, y1, x2, y2, w, h, origin1, origin2 and visible here;
    /// an unknown key logs a warning and changes nothing. A known key marks the item's layer dirty.
    virtual void Set(const wxString& key, const wxString& value);
    /// A property by key as text; an unknown key logs a warning and gives "".
    virtual wxString Get(const wxString& key);

    CSkin* GetSkin() const { return m_Skin; }
    CWindowContainer* GetWindow() const { return m_Window; }
    /// The services of the item's window (an item without a window works alone).
    const CSkinContext& Context() const;
    /// The per-window settings of the item's window (the built-in defaults without a window).
    CWindowSettings Settings() const;
    CWindowLayer* GetLayer() const { return m_Layer; }
    /// Milliseconds between redraws by time: -1 daily at midnight, 0 never.
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int rate) { m_UpdateRate = rate; }
    bool IsVisible() const { return m_Visible; }
    const CTooltipList& GetTooltips() const { return m_Tooltips; }
    /// Marks the item's layer for drawing again (nothing while the item has no layer).
    void SetDirty();

    /// Item name; unique within a window by convention.
    wxString Id;
    /// Final rectangle in layout coordinates (set by SetRect and Move).
    wxRect Rect;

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
    /// bracket links (both only with markup), wrapping at right, and an
    /// ellipsis on line maxLines (0: no limit). firstX shifts the first line; a positive indent indents the
    /// first line, a negative one every other line. runs is replaced by the new list; the new links are
    /// appended to links (the caller empties it first, after the runs that point into it). Returns the
    /// widest right edge and the total height.
    static wxSize LayoutText(const wxString& text, int maxLines, CElementFont* font, int right, int firstX, int indent,
                             std::unique_ptr<CTextRun>& runs, CTextLinks& links, bool markup = true);
    /// Whether the settings switch the text markup and links off (DisableTextFormatting, its default value
    /// for every window).
    bool FormattingDisabled() const;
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

protected:
    /// One edge or size expression and what its resolution found.
    struct Expression
    {
        wxString text;
        int value = 0;         ///< current value
        int parsed = 0;        ///< as read (only ResolveWidth and ResolveHeight change it after Create)
        bool given = false;    ///< the expression is not empty
        bool relative = false; ///< measured from the previous item ("r")
        int anchor = 0;        ///< 0 near, 1 centre, 2 far
        bool resolved = false;
    };
    /// Indexes into m_Expressions.
    enum
    {
        EXPR_X1,
        EXPR_Y1,
        EXPR_X2,
        EXPR_Y2,
        EXPR_W,
        EXPR_H,
        EXPR_COUNT
    };
    /// Resolves one edge with the rules of absolute and relative anchors (near, centre, far).
    bool ResolveEdge(Expression& edge, int parentSize, const CItem* previous, int first, int second);
    /// The shared part of ResolveX and ResolveY.
    int ResolveAxis(int parentSize, CItem* previous, int first, int second, int size);
    int ResolveSize(int first, int second, int size);

    CSkin* m_Skin;
    CWindowContainer* m_Window;
    CWindowLayer* m_Layer = nullptr;
    int m_UpdateRate = -1;
    bool m_Visible = true;
    int m_ContentState = CONTENT_STATE_NONE;
    CTooltipList m_Tooltips;
    int m_Origin1 = 1; ///< Align code of x1 and y1 (TOP-LEFT)
    int m_Origin2 = 1; ///< Align code of x2 and y2
    Expression m_Expressions[EXPR_COUNT];
};

/// A new copy of the item typed as the item is: Clone copies the dynamic kind, which is (or derives from) T.
template <class T> std::unique_ptr<T> CloneItem(const T& item)
{
    return std::unique_ptr<T>(static_cast<T*>(item.Clone().release()));
}
