// Skin items: CItemListGeneral, a list whose rows scripts fill through the item keys "list.n.field"
// (type, text, progress, tooltip), with header, item and separator rows and a progress bar per row; and
// CItemListCalendar, one row per configured calendar, enabled ("active") or disabled ("inactive"). The
// general list owns its entries and its progress-bar picture item.
#pragma once

#include "windows/lists/ItemList.h"

#include <memory>
#include <vector>

/// One row of the general list as the keys set it.
struct CGeneralListEntry
{
    int type = 0; ///< 1 header row, 2 separator row, anything else an item row
    wxString text;
    wxString tooltipHeader;
    wxString tooltipText;
    int progress = 0; ///< percent of the row's progress bar; 0 or less: no bar
};

class CItemListGeneral : public CItemList
{
public:
    /// Row templates of the general list.
    enum
    {
        TEMPLATE_HEADER = 0,
        TEMPLATE_ITEM = 1,
        TEMPLATE_COUNT = 2
    };
    /// Entry types.
    enum
    {
        ENTRY_HEADER = 1,
        ENTRY_SEPARATOR = 2
    };
    /// The highest row number a key may name: a script's typo ("list.100000000.text") must not make the
    /// list allocate without bound.
    static constexpr long MAX_ENTRIES = 10000;

    CItemListGeneral(CSkin* skin, CWindowContainer* window);
    /// Copies the entries one by one and the progress bar.
    CItemListGeneral(const CItemListGeneral& other);
    ~CItemListGeneral() override;

    std::unique_ptr<CItem> Clone() const override;
    /// One row per entry: separator rows for type 2 (none without a separator picture), header rows for
    /// type 1, item rows otherwise.
    void Create() override;
    /// One tooltip per row whose entry has a tooltip header or text.
    void CreateTooltips() override;
    /// The rows, each with its progress bar (laid out inside the row, cut to the entry's percentage)
    /// between its children and its own content.
    wxRect Draw(wxImage& target, bool full) override;
    /// Rows of the general list answer no double click.
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// "list" (an empty value clears the entries), "header.<layer key>", "item.<layer key>",
    /// "progressbar.<key>" and "list.<n>.<field>" with the fields type, text, progress, tooltipHeader,
    /// tooltipText and callback (ignored); the rest goes to the list base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    /// Takes the picture item drawn as the rows' progress bar over, replacing the old one.
    void SetProgressBar(std::unique_ptr<CItemImage> bar);
    CItemImage* GetProgressBar() const { return m_ProgressBar.get(); }
    void SetMultiline(bool multiline) { m_Multiline = multiline; }
    bool IsMultiline() const { return m_Multiline; }
    const std::vector<std::unique_ptr<CGeneralListEntry>>& GetEntries() const { return m_Entries; }

private:
    /// The entry a "list.n.field" key names: n (1-based) checked with the warnings; null when it names
    /// none. forWrite lets n go beyond the entries (up to MAX_ENTRIES); a write past that is warned about
    /// once per script call.
    long EntryNumber(const wxString& key, const wxString& number, bool forWrite);

    std::vector<std::unique_ptr<CGeneralListEntry>> m_Entries;
    /// The script call (CLuaCallScope::CurrentCall) that was last told of a row past MAX_ENTRIES.
    unsigned long m_CapWarnedCall = 0;
    std::unique_ptr<CItemImage> m_ProgressBar;
    bool m_Multiline = false;
};

class CItemListCalendar : public CItemList
{
public:
    /// Row templates of the calendar list.
    enum
    {
        TEMPLATE_ACTIVE = 0,
        TEMPLATE_INACTIVE = 1,
        TEMPLATE_COUNT = 2
    };

    CItemListCalendar(CSkin* skin, CWindowContainer* window);
    CItemListCalendar(const CItemListCalendar& other) = default;

    std::unique_ptr<CItem> Clone() const override;
    /// One row per configured calendar the store holds, in the settings' order, passing the window's
    /// CalendarFilter: the active template for an enabled calendar, else the inactive one; text = its id.
    void Create() override;
    /// "active.<layer key>" and "inactive.<layer key>" (applied at the next build); the rest goes to the
    /// list base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;
};
