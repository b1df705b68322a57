// Skin items: CItemList, the base of every list item (calendar, general, event, task, alarm and tooltip
// lists): a column of rows copied from the skin's row templates, stacked from the list's top edge down,
// rebuilt by the subclass at every layout while rows whose UID comes again are kept. A list may be given
// what its rows show instead of the rows (RowDescription): such a row is made only when it comes into view, so that
// a list of thousands of rows costs what its visible rows cost. Owns its templates, rows, separator picture
// and appearance layers.
#pragma once

#include "windows/items/ItemGroupItem.h"
#include "windows/items/ItemImage.h"
#include "skin/Appearance.h"

#include <wx/datetime.h>
#include <wx/dynarray.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

struct ComponentEntry;

class CItemList : public CItem
{
public:
    /// A list with templateCount empty template slots (the kind's fixed number).
    CItemList(CSkin* skin, CWindowContainer* window, int templateCount);
    /// Copies the sizes, clones of the templates and the separator, deep copies of both appearance lists,
    /// the separator padding and the row components; the copy starts without rows.
    CItemList(const CItemList& other);
    ~CItemList() override;

    std::unique_ptr<CItem> Clone() const override;
    /// Ends a build the subclass started (ClearRows, CreateRow, AddRow): places and creates every row
    /// (setting the window variables "#GUID#", "#COUNT#" and "#TEXT#" for its children) and deletes the
    /// rows kept for reuse that did not come again. Subclasses fill Rows, then call this.
    void Create() override;
    /// With an unknown parent width and a MaxWidth, the widest row measured at MaxWidth sets the width;
    /// once the list's x1 and x2 are resolved every row is resolved against the list's width.
    int ResolveX(int parentWidth, CItem* previous) override;
    /// Stacks the rows: each row's bottom is the running sum of the row heights; a list without y2 is as
    /// tall as its rows.
    int ResolveY(int parentHeight, CItem* previous) override;
    void SetRect(const wxSize& parentSize) override;
    void Move(const wxPoint& offset) override;
    /// One tooltip per row that shows a component (when the application has a tooltip window).
    void CreateTooltips() override;
    /// The rows that meet the target (made now when they were not), each its children, then its own
    /// content; the union of what was drawn. Rows kept for reuse and not taken by then are deleted.
    wxRect Draw(wxImage& target, bool full) override;
    /// Drops the tooltips; rows made later get none until CreateTooltips comes again.
    void ClearTooltips() override;
    /// The tooltip of the point; a row made since CreateTooltips gets its tooltip here.
    CTooltip* GetTooltip(const wxPoint& point) override;
    EventResult OnMouseMove(wxMouseEvent& event) override;
    EventResult OnLeftDown(wxMouseEvent& event) override;
    EventResult OnLeftUp(wxMouseEvent& event) override;
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    void SetWindow(CWindowContainer* window) override;
    void SetLayer(CWindowLayer* layer) override;
    /// "id.n" finds id in row n (0-based) when the list has that row; otherwise the list by its own id.
    CItem* FindItem(const wxString& id) override;
    /// "separator.padding" and the separator picture's keys behind "separator."; the rest goes to CItem.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    // ---- For the skin readers ----------------------------------------------------------------------------
    /// Stores the row as template number index (owned; an earlier template of the index is deleted) and
    /// gives it the list's window. An index outside the kind's slots deletes the row with a warning.
    void SetTemplate(int index, std::unique_ptr<CItemGroupItem> row);
    /// The template of the index, or null.
    CItemGroupItem* GetTemplate(int index) const;
    int GetTemplateCount() const { return static_cast<int>(m_RowTemplates.size()); }
    /// Takes the image as the separator picture only when there is none yet (otherwise it is dropped:
    /// false); takes the padding only when it has exactly four values.
    bool SetSeparator(std::unique_ptr<CItemImage> image, const wxArrayInt& padding);
    CItemImage* GetSeparator() const { return m_Separator.get(); }
    const wxArrayInt& GetSeparatorPadding() const { return m_SeparatorPadding; }
    /// The layers of every row template, at the template's index.
    CAppearanceList& GetAppearances() { return m_Appearances; }
    /// The layers the skin gives inside this list per category id.
    CAppearanceList& GetCategories() { return m_Categories; }
    /// The width rows are measured with while the parent's width is not known; -1 none.
    void SetMaxWidth(int width) { m_MaxWidth = width; }
    int GetMaxWidth() const { return m_MaxWidth; }

    // ---- The build, for the subclasses -----------------------------------------------------------------
    /// Ends the previous build: rows with a UID wait for reuse under it and their occurrence (of several
    /// with one key the last one), the others are deleted; Rows is emptied.
    void ClearRows();
    /// The row kept under uid and occurrence (taken out of the reusable rows) when it was made from the
    /// same template, else a copy of the template; null when the template is not set. The occurrence tells
    /// the rows of one item apart (the days a series shows on); rows without one are kept by UID alone.
    /// Its id becomes "<template id>.<index + 1>" and its layers the template group's visible layers,
    /// merged. The caller adds it with AddRow (or drops it).
    std::unique_ptr<CItemGroupItem> CreateRow(int templateIndex, const wxString& uid,
                                              const wxDateTime& occurrence = wxDateTime());
    /// A new row whose background is a clone of the separator picture, with one layer padded by the
    /// separator padding; null without a separator.
    std::unique_ptr<CItemGroupItem> CreateSeparatorRow();
    /// Appends the row and gives it the list's window.
    void AddRow(std::unique_ptr<CItemGroupItem> row);
    /// What the rows of one item share (the occurrences of a series): its UID and its layers.
    struct RowItem
    {
        wxString uid;             ///< with a row's occurrence, the key of a kept row to reuse
        CAppearanceCopies layers; ///< copied over the row's layers; none keeps the template's
    };
    /// What a row shows, for a row the list makes itself when it first comes into view (or is asked for).
    /// Kept small: a long list has thousands of them.
    struct RowDescription
    {
        int templateIndex = -1; ///< the row template; -1 a separator row
        /// SetText: textLength characters of DescriptionTexts from textAt (a long build writes its texts into one
        /// block instead of a string each); SetDescriptionText puts a text there.
        uint32_t textAt = 0, textLength = 0;
        std::optional<bool> multiline;       ///< SetMultiline; none keeps the template's
        bool hasData = false;                ///< SetData with what SetDescriptionData gave
        std::shared_ptr<const RowItem> item; ///< null: a row without UID in the template's layers
        wxDateTime occurrence;               ///< see CreateRow
        wxDateTime date;                     ///< SetDate when valid
    };
    /// Appends a row of the template (-1: a separator row) to be made when needed, with the store entry it
    /// shows (null for none); the caller fills in the rest of its description. Null (nothing appended) when the
    /// list has no such template or separator, as CreateRow makes no row then. Valid until the next row.
    RowDescription* AddRowDescription(int templateIndex, ComponentEntry* component);
    /// Room for count rows in all (a long build adds its rows without moving them).
    void ReserveRows(size_t count);
    /// The block the descriptions' texts lie in, each followed by a 0; emptied with the rows.
    std::wstring& DescriptionTexts() { return m_DescriptionTexts; }
    /// Appends the text to DescriptionTexts as the text of the description (one of this list's).
    void SetDescriptionText(RowDescription& description, const wxString& text);
    /// The data the description's row gets (one of this list's descriptions).
    void SetDescriptionData(RowDescription& description, const wxVariant& data);
    /// Gives rows built from descriptions of a template new texts without a new build: each (row index,
    /// text), indexes ascending. A changed row made already is made again from its description when it is
    /// next drawn or asked for; the list's layer is marked for drawing. The row tops stay until then: a row
    /// made again at another height moves the rows below it, but the list's own height does not follow.
    void ReplaceDescriptionTexts(const std::vector<std::pair<size_t, wxString>>& texts);
    /// The component of the last row whose text rectangle holds the point (looked up by UID in the
    /// store), with that row's date; null when no row holds it or there is no store.
    ComponentEntry* GetComponentAt(const wxPoint& point, wxDateTime& date) const;

    /// Every row, made now when it was not (a long list of descriptions costs its whole build here).
    const std::vector<std::unique_ptr<CItemGroupItem>>& GetRows();
    /// The number of rows, made or not.
    size_t GetRowCount() const { return m_Rows.size(); }
    /// Row index when it is made, else null.
    const CItemGroupItem* GetMadeRow(size_t index) const
    {
        return index < m_Rows.size() ? m_Rows[index].get() : nullptr;
    }
    /// The store entry each row shows (null for none), by row; filled by the subclass next to the rows.
    std::vector<ComponentEntry*>& GetRowComponents() { return m_RowComponents; }
    /// Sum of the row heights from the last vertical resolution; -1 before.
    int GetRowsHeight() const { return m_RowsHeight; }
    /// Number of rows waiting for reuse (empty outside a build, and after the first draw of a build).
    size_t GetReusableCount() const { return m_ReusableRows.size(); }

protected:
    /// The key after a prefix compared ignoring case ("header.<key>" ...), or false when the key does not
    /// start with it (or is nothing but the prefix).
    static bool AfterPrefix(const wxString& key, const wxString& prefix, wxString& rest);
    /// A key prefix ("header.", "item.", ...) that names one part of the list's appearances.
    struct PartPrefix
    {
        const wxChar* prefix;
        int part;
    };
    /// Sets the key on the appearance part its prefix names (the rest of the key as the part's key); false
    /// when no prefix matches.
    bool SetPartKey(const wxString& key, const wxString& value, std::initializer_list<PartPrefix> parts);
    /// The value of the key on the appearance part its prefix names; false when no prefix matches.
    bool GetPartKey(const wxString& key, std::initializer_list<PartPrefix> parts, wxString& value) const;
    /// Moves the rows' position onto the stack: row 0 at the list's top-left corner, every further row at
    /// the previous row's bottom-left corner, each ending at the right edge of the item before it.
    void PlaceRow(CItemGroupItem* row, int index);
    /// The key a row waits for reuse under: its UID and occurrence (the lowest tick count for none).
    struct ReuseKey
    {
        ReuseKey(const wxString& uid, const wxDateTime& occurrence);
        bool operator==(const ReuseKey& other) const { return ticks == other.ticks && uid == other.uid; }
        wxString uid;
        wxLongLong_t ticks;
    };
    struct ReuseKeyHash
    {
        size_t operator()(const ReuseKey& key) const
        {
            return std::hash<wxString>()(key.uid) ^ std::hash<wxLongLong_t>()(key.ticks) * 31;
        }
    };

    /// The row of the index, made (and brought to the list's layout state) when it was not: null for an
    /// index out of range or a description whose template is missing.
    CItemGroupItem* MakeRow(size_t index);
    /// Gives a row the list's window variables, creates it and resolves its sizes.
    void PrepareRow(CItemGroupItem* row, size_t index);
    /// The item a row resolves after: the anchor box along the list's width with its bottom at y.
    CItem* AnchorAt(int y);
    /// Resolves a prepared row horizontally against the list (once the list's x1 and x2 are).
    void ResolveRowX(CItemGroupItem* row);
    /// Resolves a row vertically at its stacked place (once the row tops are known).
    void ResolveRowY(CItemGroupItem* row, size_t index);
    /// The row's height as measured (made rows) or the one its kind took (rows not made yet); -1 when a
    /// row not made has a kind without a measured height yet.
    int RowHeight(size_t index);
    /// The first and one past the last row that meet the band top ... bottom (list coordinates).
    std::pair<size_t, size_t> RowsWithin(int top, int bottom) const;
    /// The tooltip of a made row that shows a component (when the application has a tooltip window).
    void CreateRowTooltip(size_t index);
    /// Draws one row of Draw (made, at index): its children, then its own content; what it drew.
    virtual wxRect DrawListRow(wxImage& target, size_t index, CItemGroupItem& row, bool full);

    int m_RowsHeight = -1;
    int m_MaxWidth = -1;
    std::vector<std::unique_ptr<CItemGroupItem>> m_RowTemplates;
    std::vector<std::unique_ptr<CItemGroupItem>> m_Rows;
    std::unordered_map<ReuseKey, std::unique_ptr<CItemGroupItem>, ReuseKeyHash> m_ReusableRows;
    std::unique_ptr<CItemImage> m_Separator;
    wxArrayInt m_SeparatorPadding;
    CAppearanceList m_Appearances;
    CAppearanceList m_Categories;
    std::vector<ComponentEntry*> m_RowComponents;
    /// By row: what a row not made yet shows (a default description for rows added made).
    std::vector<RowDescription> m_Descriptions;
    std::wstring m_DescriptionTexts;
    std::unordered_map<size_t, wxVariant> m_DescriptionData; ///< by description index
    /// By row, and one past the last: the top of each row from the list's top, after ResolveY.
    std::vector<int> m_RowTops;
    /// The height rows of one kind (template, text font, vertical padding) took, for rows not made yet.
    std::map<std::tuple<int, const void*, int>, int> m_KindHeights;
    /// The text font and vertical padding of the layers of the build's descriptions (null key: a template's own).
    std::unordered_map<const void*, std::pair<const void*, int>> m_LayerFonts;
    /// The last kind RowHeight answered by its layers (runs of rows share their layers).
    struct LastKind
    {
        int templateIndex = -2;
        const void* layers = nullptr;
        int height = 0;
    } m_LastKind;
    /// The item the next row resolves after: a box along the list's width at the bottom of the row above.
    std::unique_ptr<CItem> m_Anchor;
    wxSize m_ParentSize{-1, -1};
    bool m_Created = false;
    bool m_ResolvedX = false;
    bool m_ResolvedY = false;
    bool m_TopsFinal = false; ///< the row tops were worked out with the rows measured at the list's width
    bool m_Placed = false;
    bool m_TooltipsWanted = false;
    std::vector<bool> m_HasTooltip;
};
