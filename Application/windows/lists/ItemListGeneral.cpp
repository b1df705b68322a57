// Skin items: the general list that scripts fill row by row, and the calendar list.
#include "windows/lists/ItemListGeneral.h"
#include "windows/shell/WindowHost.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/LuaState.h"

#include "CalendarHandler.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace
{
/// The three parts of "list.n.field", or false for any other key.
bool SplitEntryKey(const wxString& key, wxString& number, wxString& field)
{
    // Exactly three parts are required: "list.3.text" gives "3" and "text", while "list.3" and
    // "list.3.text.x" are refused and leave both outputs untouched. The '\0' turns off the escape
    // character of wxSplit, so a backslash stays an ordinary character.
    const wxArrayString parts = wxSplit(key, wxS('.'), wxS('\0'));
    if (parts.size() != 3 || !parts[0].IsSameAs(wxS("list"), false)) return false;
    number = parts[1];
    field = parts[2];
    return true;
}

/// The fields of an entry (lower case), in the order of the key table.
const wxChar* const FIELDS[] = {wxS("type"),          wxS("text"),        wxS("progress"),
                                wxS("tooltipheader"), wxS("tooltiptext"), wxS("callback")};

// Case is ignored here, so callers lower the field before they compare it. "callback" counts as
// known, which lets Set accept it without a warning.
bool IsField(const wxString& field)
{
    for (const wxChar* name : FIELDS)
        if (field.IsSameAs(name, false)) return true;
    return false;
}
} // namespace

// ---- CItemListGeneral ---------------------------------------------------------------------------------

CItemListGeneral::CItemListGeneral(CSkin* skin, CWindowContainer* window) : CItemList(skin, window, TEMPLATE_COUNT) {}

// The entries are owned through pointers and have to be duplicated, so that scripts can change one
// list without touching the other. m_CapWarnedCall isn't copied: the copy starts at 0 and gives
// its own warning.
CItemListGeneral::CItemListGeneral(const CItemListGeneral& other) : CItemList(other), m_Multiline(other.m_Multiline)
{
    for (const auto& entry : other.m_Entries) m_Entries.push_back(std::make_unique<CGeneralListEntry>(*entry));
    if (other.m_ProgressBar) m_ProgressBar = std::make_unique<CItemImage>(*other.m_ProgressBar);
}

CItemListGeneral::~CItemListGeneral() = default;

std::unique_ptr<CItem> CItemListGeneral::Clone() const { return std::make_unique<CItemListGeneral>(*this); }

void CItemListGeneral::SetProgressBar(std::unique_ptr<CItemImage> bar)
{
    // Null is allowed and takes the bar away; Draw, Set and Get check for it.
    m_ProgressBar = std::move(bar);
    if (m_ProgressBar) m_ProgressBar->SetWindow(m_Window);
}

void CItemListGeneral::Create()
{
    ClearRows();
    m_RowComponents.clear();
    for (const auto& entry : m_Entries)
    {
        // A separator entry keeps its text and progress, but its row is made without the text.
        std::unique_ptr<CItemGroupItem> row;
        if (entry->type == ENTRY_SEPARATOR)
            row = CreateSeparatorRow();
        else
        {
            row = CreateRow(entry->type == ENTRY_HEADER ? TEMPLATE_HEADER : TEMPLATE_ITEM, wxEmptyString);
            if (row)
            {
                row->SetMultiline(m_Multiline);
                row->SetText(entry->text);
            }
        }
        if (!row) continue;
        AddRow(std::move(row));
        // One null per added row keeps this vector in step with the rows, which show no component
        // of the store.
        m_RowComponents.push_back(nullptr);
    }
    CItemList::Create();
}

void CItemListGeneral::CreateTooltips()
{
    // The old tooltips must go first, because the loop only appends and a second call would double
    // them.
    CItem::ClearTooltips();
    // Rows pair with the entries by position.
    for (size_t i = 0; i < m_Rows.size() && i < m_Entries.size(); ++i)
    {
        const CGeneralListEntry& entry = *m_Entries[i];
        if (entry.tooltipHeader.empty() && entry.tooltipText.empty()) continue;
        // The tooltip's area is the text rectangle of the row, so the rows must have their final
        // places before this runs.
        auto tooltip = std::make_unique<CTooltip>(m_Rows[i]->GetTextRect(), m_Window);
        auto line = std::make_unique<CTooltipText>();
        line->Header = entry.tooltipHeader;
        line->Text = entry.tooltipText;
        tooltip->Lines.push_back(std::move(line));
        m_Tooltips.push_back(std::move(tooltip));
    }
}

wxRect CItemListGeneral::Draw(wxImage& target, bool full)
{
    // The rows are those of the last Create, while Set may have cleared or added entries since.
    // The index is therefore checked against the entries before a progress value is read.
    wxRect drawn;
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        CItemGroupItem* row = m_Rows[i].get();
        drawn.Union(row->Draw(target, full));
        if (m_ProgressBar && i < m_Entries.size() && m_Entries[i]->progress > 0)
        {
            // The bar is laid out inside the row, then cut to the entry's share of its width.
            CItemImage& bar = *m_ProgressBar;
            // One bar item serves all the rows. It is laid out afresh for each, since the previous
            // row left its rectangle moved and cut.
            bar.Create();
            bar.ResolveWidth();
            bar.ResolveHeight();
            bar.ResolveX(row->Rect.width, nullptr);
            bar.ResolveY(row->Rect.height, nullptr);
            bar.SetRect(row->Rect.GetSize());
            // The layout above is relative to the row's own corner; this moves the bar to where
            // the row lies.
            bar.Rect.Offset(row->Rect.GetPosition());
            // Fractions are cut off: a bar 50 wide at 33 percent becomes 16, not 16.5. The cut
            // comes after the layout, so the position is worked out with the full width.
            bar.Rect.width = static_cast<int>(bar.Rect.width * m_Entries[i]->progress * 0.01);
            bar.Draw(target, true);
        }
        // Comes after the bar so that the row's own content lies on top of it.
        drawn.Union(row->DrawRow(target));
    }
    return drawn;
}

EventResult CItemListGeneral::OnLeftDClick(wxMouseEvent&) { return EVENT_RESULT_NONE; }

long CItemListGeneral::EntryNumber(const wxString& key, const wxString& number, bool forWrite)
{
    long n = 0;
    // The digit test refuses forms that ToLong would take, such as "+3". ToLong then fails on
    // numbers too large for a long, and 0 is refused because rows count from 1.
    const bool digits = !number.empty() && number.find_first_not_of(wxS("0123456789")) == wxString::npos;
    if (!digits || !number.ToLong(&n, 10) || n < 1)
    {
        LogWarning(wxS("Incorrect position in field: %s"), key);
        return 0;
    }
    // With 4 entries, "list.6.text" may be written, as the list then grows to 6, but reading it
    // before that gives a warning and 0.
    const long limit = forWrite ? MAX_ENTRIES : static_cast<long>(m_Entries.size());
    if (n > limit)
    {
        // A script filling the list in a loop past the cap would log a line per row: one per call is told.
        const unsigned long call = CLuaCallScope::CurrentCall();
        // The test for 0 is needed because m_CapWarnedCall itself starts at 0; without it a write
        // with call number 0 would look already reported. Reads are warned about each time.
        if (!forWrite || call == 0 || call != m_CapWarnedCall) LogWarning(wxS("Too large position in field: %s"), key);
        if (forWrite) m_CapWarnedCall = call;
        return 0;
    }
    return n;
}

void CItemListGeneral::Set(const wxString& key, const wxString& value)
{
    wxString rest, number, field;
    if (key.IsSameAs(wxS("list"), false))
    {
        if (!value.empty())
        {
            CItemList::Set(key, value);
            return;
        }
        // Only the entries go; the progress bar and the layers of the templates stay as they are.
        m_Entries.clear();
        SetDirty();
    }
    else if (SetPartKey(key, value, {{wxS("header."), TEMPLATE_HEADER}, {wxS("item."), TEMPLATE_ITEM}}))
    {
        // set on the header or item appearances
    }
    else if (AfterPrefix(key, wxS("progressbar."), rest))
    {
        // The key counts as handled even without a bar and isn't passed on to the base.
        if (m_ProgressBar) m_ProgressBar->Set(rest, value);
    }
    else if (SplitEntryKey(key, number, field))
    {
        SetDirty();
        const long n = EntryNumber(key, number, true);
        if (n == 0) return;
        // Checked before the list grows, so that a misspelt field such as "list.50.txt" adds no
        // entries.
        if (!IsField(field))
        {
            LogWarning(wxS("Unknown item (%s) in field: %s"), field, key);
            return;
        }
        while (static_cast<long>(m_Entries.size()) < n) m_Entries.push_back(std::make_unique<CGeneralListEntry>());
        // The list reaches up to n by now. Writing "list.5.text" to a list of 2 creates entries 3
        // to 5, and 3 and 4 remain item rows without text until they are set.
        CGeneralListEntry& entry = *m_Entries[n - 1];
        const wxString f = field.Lower();
        if (f == wxS("type"))
            entry.type = CUtil::StringToInt(value);
        else if (f == wxS("text"))
            entry.text = value;
        else if (f == wxS("progress"))
            entry.progress = CUtil::StringToInt(value);
        else if (f == wxS("tooltipheader"))
            entry.tooltipHeader = value;
        else if (f == wxS("tooltiptext"))
            entry.tooltipText = value;
    }
    else
        CItemList::Set(key, value);
}

wxString CItemListGeneral::Get(const wxString& key)
{
    wxString rest, number, field, value;
    // Counts the entries and not the rows, so a script sees its own changes before the list is
    // built again.
    if (key.IsSameAs(wxS("list"), false)) return wxString::Format(wxS("%i"), static_cast<int>(m_Entries.size()));
    if (GetPartKey(key, {{wxS("header."), TEMPLATE_HEADER}, {wxS("item."), TEMPLATE_ITEM}}, value)) return value;
    if (AfterPrefix(key, wxS("progressbar."), rest)) return m_ProgressBar ? m_ProgressBar->Get(rest) : wxString();
    if (!SplitEntryKey(key, number, field)) return CItemList::Get(key);
    const long n = EntryNumber(key, number, false);
    if (n == 0) return wxEmptyString;
    const CGeneralListEntry& entry = *m_Entries[n - 1];
    const wxString f = field.Lower();
    if (f == wxS("type")) return wxString::Format(wxS("%i"), entry.type);
    if (f == wxS("text")) return entry.text;
    if (f == wxS("progress")) return wxString::Format(wxS("%i"), entry.progress);
    if (f == wxS("tooltipheader")) return entry.tooltipHeader;
    if (f == wxS("tooltiptext")) return entry.tooltipText;
    // Reading "callback" gives an empty string without a warning, matching Set, which accepts and
    // drops it.
    if (f != wxS("callback")) LogWarning(wxS("Unknown item (%s) in field: %s"), field, key);
    return wxEmptyString;
}

// ---- CItemListCalendar --------------------------------------------------------------------------------

CItemListCalendar::CItemListCalendar(CSkin* skin, CWindowContainer* window) : CItemList(skin, window, TEMPLATE_COUNT) {}

std::unique_ptr<CItem> CItemListCalendar::Clone() const { return std::make_unique<CItemListCalendar>(*this); }

void CItemListCalendar::Create()
{
    ClearRows();
    m_RowComponents.clear();
    const CConfig* config = Context().Settings();
    const CComponentStore* store = Context().Store();
    // Without settings or a store the list ends up empty, but the base's Create below still runs.
    if (config && store)
    {
        const wxArrayString filter =
            ComponentFilter::FromSettings(*config, m_Window ? m_Window->GetSkinName() : wxString(),
                                          m_Window ? m_Window->Id : wxString())
                .calendars;
        for (const wxString& id : config->CalendarIds)
        {
            // An empty filter lets every calendar pass. Otherwise the id must match with its case:
            // a filter of "Work" doesn't admit "work".
            if (!filter.empty() && filter.Index(id, true) == wxNOT_FOUND) continue;
            const CCalendarHandler* calendar = store->GetCalendar(id);
            // An id in the settings that the store doesn't know gets no row, not even an inactive
            // one.
            if (!calendar) continue;
            std::unique_ptr<CItemGroupItem> row =
                CreateRow(calendar->enabled ? TEMPLATE_ACTIVE : TEMPLATE_INACTIVE, wxEmptyString);
            if (!row) continue;
            row->SetMultiline(false);
            row->SetText(id);
            AddRow(std::move(row));
            m_RowComponents.push_back(nullptr);
        }
    }
    CItemList::Create();
}

void CItemListCalendar::Set(const wxString& key, const wxString& value)
{
    if (!SetPartKey(key, value, {{wxS("active."), TEMPLATE_ACTIVE}, {wxS("inactive."), TEMPLATE_INACTIVE}}))
        CItemList::Set(key, value);
}

wxString CItemListCalendar::Get(const wxString& key)
{
    wxString value;
    // The return value tells whether the key had one of the prefixes, so an empty layer value is
    // still returned and doesn't fall through to the base.
    if (GetPartKey(key, {{wxS("active."), TEMPLATE_ACTIVE}, {wxS("inactive."), TEMPLATE_INACTIVE}}, value))
        return value;
    return CItemList::Get(key);
}
