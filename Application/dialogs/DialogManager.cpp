// Dialogs: the manager window: its layout, the two views, columns, rows, search, sort and refresh.
#include "dialogs/DialogManager.h"
#include "dialogs/DialogPlacement.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/ManagerList.h"
#include "dialogs/ResourceImage.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/SkinContext.h"
#include "CalendarHandler.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <unordered_map>

namespace
{
/// Width of a column the width setting says nothing of.
constexpr int DEFAULT_COLUMN_WIDTH = 80;

/// The untranslated title of a column id.
wxString ColumnTitle(int column, bool tasks)
{
    // The titles are looked up in the current language when called. The end column alone depends
    // on the view; an unknown id gives an empty title.
    switch (column)
    {
    case MANAGER_COLUMN_START: return _("Start");
    case MANAGER_COLUMN_END: return tasks ? _("Due") : _("End");
    case MANAGER_COLUMN_ALARM: return _("Alarm");
    case MANAGER_COLUMN_SUMMARY: return _("Summary");
    case MANAGER_COLUMN_CATEGORIES: return _("Categories");
    case MANAGER_COLUMN_RECURRING: return _("Recurring");
    case MANAGER_COLUMN_LOCATION: return _("Location");
    case MANAGER_COLUMN_CALENDARS: return _("Calendars");
    case MANAGER_COLUMN_DESCRIPTION: return _("Description");
    case MANAGER_COLUMN_PRIORITY: return _("Priority");
    case MANAGER_COLUMN_STATUS: return _("Status");
    default: return wxString();
    }
}

/// The comparison of two items by a column id: dates with invalid ones first, texts without regard to
/// case.
int CompareBy(const CManagerItem& a, const CManagerItem& b, int column)
{
    if (CManagerItem::SortsByDate(column))
    {
        const wxDateTime& first = a.GetDate(column);
        const wxDateTime& second = b.GetDate(column);
        if (first.IsValid() && second.IsValid())
            return first.IsLaterThan(second) ? 1 : first.IsEarlierThan(second) ? -1 : 0;
        // Reached when at least one date is invalid: a valid one against an invalid one gives 1,
        // and two invalid ones give 0, so they count as equal and keep their order.
        return first.IsValid() ? 1 : second.IsValid() ? -1 : 0;
    }
    return a.GetText(column).CmpNoCase(b.GetText(column));
}
} // namespace

// Sets up in a fixed order: load the frame, look up its controls, bind the handlers, then fill the
// list and restore the window's place. The fill depends on the controls and on the cell source
// being there already.
CDialogManager::CDialogManager(const CSkinContext& context, Importer importer)
    : m_Context(context), m_Importer(std::move(importer))
{
    if (!wxXmlResource::Get()->LoadFrame(this, nullptr, DIALOG_NAME_MANAGER))
    {
        // Without its layout the manager is an empty frame that can still be closed.
        LogError(wxS("CDialogManager::CDialogManager(): The layout has no frame %s"), DIALOG_NAME_MANAGER);
        // The frame was default-constructed, so it still needs a Create for the later calls to
        // have a window. The lookups below then find nothing, which is why the list, search box
        // and radio buttons are tested for null wherever they are used.
        Create(nullptr, wxID_ANY, DIALOG_NAME_MANAGER);
    }
    SetName(DIALOG_NAME_MANAGER);
    SetTitle(wxString(_("Manager")) + wxS(" .:. Sorvandine2"));
    const wxImage icon = CResourceImage::Load(CResourceImage::PROGRAM_ICON);
    if (icon.IsOk())
    {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(frameIcon);
    }

    m_List = wxDynamicCast(FindWindow(ID_MANAGER_LIST), CManagerList);
    m_Search = wxDynamicCast(FindWindow(ID_MANAGER_SEARCH), wxTextCtrl);
    m_EventsRadio = wxDynamicCast(FindWindow(ID_MANAGER_EVENTS), wxRadioButton);
    m_TodosRadio = wxDynamicCast(FindWindow(ID_MANAGER_TODOS), wxRadioButton);
    if (m_List)
    {
        // The list holds no texts itself; it asks for each cell by row and column position. Its
        // item count must therefore follow m_Rows, and a change of rows needs a Refresh to be
        // seen.
        m_List->SetCellSource([this](long row, long column) { return GetCellText(row, column); });
        m_List->Bind(wxEVT_LIST_COL_CLICK, &CDialogManager::OnColumnClick, this);
        m_List->Bind(wxEVT_LIST_COL_END_DRAG, &CDialogManager::OnColumnEndDrag, this);
        m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CDialogManager::OnItemActivated, this);
        m_List->Bind(wxEVT_LIST_ITEM_SELECTED, &CDialogManager::OnSelectionChanged, this);
        m_List->Bind(wxEVT_LIST_ITEM_DESELECTED, &CDialogManager::OnSelectionChanged, this);
        // The keys reach the list's inner window, where its own handling would see them first.
        m_List->GetKeyWindow()->Bind(wxEVT_KEY_DOWN, &CDialogManager::OnListKeyDown, this);
    }
    else
        LogError(wxS("CDialogManager::CDialogManager(): The layout lacks the list %i"), ID_MANAGER_LIST);

    Bind(wxEVT_RADIOBUTTON, &CDialogManager::OnShowEvents, this, ID_MANAGER_EVENTS);
    Bind(wxEVT_RADIOBUTTON, &CDialogManager::OnShowTodos, this, ID_MANAGER_TODOS);
    Bind(wxEVT_TEXT, &CDialogManager::OnSearchChanged, this, ID_MANAGER_SEARCH);
    Bind(wxEVT_CONTROL_COMMAND, &CDialogManager::OnRefreshCommand, this, ID_CMD_MANAGER_REFRESH);
    Bind(wxEVT_MENU, &CDialogManager::OnCloseCommand, this, ID_MANAGER_CLOSE);
    Bind(wxEVT_MENU, &CDialogManager::OnPrint, this, ID_MANAGER_PRINT);
    Bind(wxEVT_MENU, &CDialogManager::OnDelete, this, ID_MANAGER_DELETE);
    Bind(wxEVT_MENU, &CDialogManager::OnEdit, this, ID_MANAGER_EDIT);
    Bind(wxEVT_MENU, &CDialogManager::OnBackup, this, ID_MANAGER_BACKUP);
    Bind(wxEVT_MENU, &CDialogManager::OnRestore, this, ID_MANAGER_RESTORE);
    Bind(wxEVT_MENU, &CDialogManager::OnNew, this, ID_MANAGER_NEW);
    Bind(wxEVT_MENU, &CDialogManager::OnCopyMove, this, ID_MANAGER_COPY);
    Bind(wxEVT_MENU, &CDialogManager::OnCopyMove, this, ID_MANAGER_MOVE);
    Bind(wxEVT_MENU, &CDialogManager::OnCategories, this, ID_MANAGER_CATEGORIES);
    Bind(wxEVT_MENU, &CDialogManager::OnImport, this, ID_MANAGER_IMPORT_FIRST, ID_MANAGER_IMPORT_LAST);
    Bind(wxEVT_MENU, &CDialogManager::OnExport, this, ID_MANAGER_EXPORT_FIRST, ID_MANAGER_EXPORT_LAST);
    Bind(wxEVT_BUTTON, &CDialogManager::OnCloseCommand, this, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogManager::OnClose, this);
    Bind(wxEVT_CONTEXT_MENU, &CDialogManager::OnContextMenu, this);
    Bind(wxEVT_CHAR_HOOK, &CDialogManager::OnCharHook, this);

    BuildTransferMenus();
    // Set before the fill, because RefreshList takes the view from the task button when it exists.
    // Setting a radio button from code sends no event, so the list is not filled twice.
    if (m_EventsRadio) m_EventsRadio->SetValue(true);
    UpdateMenus();
    RefreshList(false);
    CUtil::RestoreWindowGeometry(m_Context.Displays(), this, DIALOG_GEOMETRY_SKIN, DIALOG_NAME_MANAGER, 0, 600, 400);
    CDialogPlacement::KeepOnShow(this);
}

// Releasing again after Destroy does no harm: the containers are empty by then. It is needed here
// for a frame deleted without Destroy.
CDialogManager::~CDialogManager() { ReleaseAll(); }

bool CDialogManager::Destroy()
{
    // The handlers go now: a refresh unloads their plug-ins before the frame itself is deleted.
    ReleaseAll();
    // For a top-level window this only queues the deletion, so the object lives on for a while
    // with an empty list.
    return wxFrame::Destroy();
}

void CDialogManager::ReleaseAll()
{
    // The list is emptied first so that it has no rows left to ask for while the items behind them
    // go.
    if (m_List) m_List->SetItemCount(0);
    m_Rows.clear();
    m_Items.clear();
    m_Importers.clear();
    m_Exporters.clear();
}

CComponentStore* CDialogManager::Store() const { return m_Context.Store(); }
CConfig* CDialogManager::Settings() const { return m_Context.Settings(); }
CPluginManager* CDialogManager::Plugins() const { return Store() ? Store()->GetPluginManager() : nullptr; }

// ---- The list ---------------------------------------------------------------------------------------

void CDialogManager::ShowTasks(bool tasks)
{
    // These calls send no event, so the view has to be shown explicitly below.
    if (m_EventsRadio) m_EventsRadio->SetValue(!tasks);
    if (m_TodosRadio) m_TodosRadio->SetValue(tasks);
    m_Tasks = tasks;
    ShowView();
}

void CDialogManager::ShowView()
{
    // Without settings, the events get column ids 0 to 8 and the tasks 0 to 10, with no widths, so
    // that FillList uses its default for each.
    const CConfig* config = Settings();
    const wxString columns = config ? (m_Tasks ? config->ManagerTodoColumns : config->ManagerEventColumns)
                                    : wxString(m_Tasks ? wxS("0,1,2,3,4,5,6,7,8,9,10") : wxS("0,1,2,3,4,5,6,7,8"));
    const wxString widths =
        config ? (m_Tasks ? config->ManagerTodoColumnSizes : config->ManagerEventColumnSizes) : wxString();
    FillList(m_Tasks, CUtil::StringToIntArray(columns), CUtil::StringToIntArray(widths));

    // The second menu and its first entry are found by position, not by label, since the labels
    // are what changes with the view. A frame without a menu bar skips this.
    if (wxMenuBar* bar = GetMenuBar(); bar && bar->GetMenuCount() > 1)
    {
        bar->SetMenuLabel(1, m_Tasks ? _("&Todo") : _("&Event"));
        wxMenu* menu = bar->GetMenu(1);
        if (menu && menu->GetMenuItemCount() > 0)
        {
            wxMenuItem* item = menu->FindItemByPosition(0);
            item->SetItemLabel(m_Tasks ? _("&New Todo...") : _("&New Event..."));
        }
    }
}

// Rebuilds columns and items for one view and ends in UpdateList, which makes the rows. Whoever
// wants to keep the sorting or the selection must save it before the call, as RefreshList does.
void CDialogManager::FillList(bool tasks, const wxArrayInt& columns, const wxArrayInt& widths)
{
    m_Tasks = tasks;
    if (m_List)
    {
        // The rows go before the columns, so that no cell is asked for in a column that is being
        // removed.
        m_List->SetItemCount(0);
        m_List->DeleteAllColumns();
    }
    m_Columns.clear();
    // The sort state is the column's position plus one, negative for descending: 1 is the first
    // column ascending, -3 the third descending. Counting from one is needed because zero could
    // not carry a sign.
    m_SortState = 1;
    const int count = tasks ? MANAGER_TODO_COLUMNS : MANAGER_EVENT_COLUMNS;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        // A column id the settings hold by mistake has nothing to show: it is left out.
        if (columns[i] < 0 || columns[i] >= count) continue;
        // The widths are written per shown column: a skipped id has none.
        const size_t shown = m_Columns.size();
        // With ids "0,99,3" and widths "120,60", id 99 is left out and id 3 gets 60, not a missing
        // third width. A width of zero or less, or none, becomes 80.
        const int width = shown < widths.size() && widths[shown] > 0 ? widths[shown] : DEFAULT_COLUMN_WIDTH;
        if (m_List)
            m_List->InsertColumn(static_cast<long>(m_Columns.size()), ColumnTitle(columns[i], tasks),
                                 wxLIST_FORMAT_LEFT, width);
        m_Columns.push_back(columns[i]);
    }

    m_Rows.clear();
    // The items of the last fill of this view whose entries have not changed since are taken over as
    // they are: a refresh after one change reads one item.
    std::unordered_map<uint64_t, std::unique_ptr<CManagerItem>> previous;
    // Items made for the other view are not reused, as they were built for other columns and
    // another kind of component.
    if (tasks == m_ItemsAreTasks)
        for (auto& item : m_Items)
            if (item) previous.emplace(item->GetStamp(), std::move(item));
    // The items to reuse have been moved into previous by now. Those that no entry claims below
    // are freed when the function returns.
    m_Items.clear();
    m_ItemsAreTasks = tasks;
    if (const CComponentStore* store = Store())
    {
        const icalcomponent_kind kind = tasks ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
        m_Items.reserve(store->GetComponents().size());
        CManagerDateTexts dateTexts;
        for (const auto& [uid, entry] : store->GetComponents())
        {
            // The store holds events and tasks together; entries without a component or of the
            // other kind are passed over.
            if (!entry || !entry->component || icalcomponent_isa(entry->component) != kind) continue;
            auto kept = previous.find(entry->GetContentStamp());
            // The stamp finds a candidate and Shows confirms that it still fits the entry.
            // Otherwise the item is built anew.
            if (kept != previous.end() && kept->second->Shows(*entry))
                m_Items.push_back(std::move(kept->second));
            else
                m_Items.push_back(std::make_unique<CManagerItem>(*entry, tasks, dateTexts));
        }
    }
    UpdateList();
}

// Filters and sorts what FillList has read, without touching the store, so it can run on each key
// typed in the search box. m_Rows holds indices into m_Items: it must be rebuilt whenever the
// items change, while sorting moves the indices alone.
void CDialogManager::UpdateList()
{
    // Lowered once here instead of for each item.
    const wxString search = m_Search ? m_Search->GetValue().Lower() : wxString();
    m_Rows.clear();
    m_Rows.reserve(m_Items.size());
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i] && m_Items[i]->Matches(search)) m_Rows.push_back(i);
    SortRows();
    if (m_List)
    {
        // The selection belongs to row positions whose items have changed.
        if (m_List->GetItemCount() > 0) m_List->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_List->SetItemCount(GetRowCount());
        m_List->Refresh();
    }
}

void CDialogManager::SortRows()
{
    // A state of -3 gives position 2. A state of 0 wraps round to a huge unsigned number, which
    // the range test below rejects, so the rows stay as they are.
    const size_t position = static_cast<size_t>(std::abs(m_SortState)) - 1;
    if (m_Rows.size() < 2 || position >= m_Columns.size()) return;
    const int column = m_Columns[position];
    const bool descending = m_SortState < 0;
    // The stable sort keeps equal rows in their former order. Sorting by summary and then by
    // status therefore leaves each status group in summary order.
    std::stable_sort(m_Rows.begin(), m_Rows.end(),
                     [&](size_t a, size_t b)
                     {
                         const int result = CompareBy(*m_Items[a], *m_Items[b], column);
                         // Descending tests for greater instead of negating the ascending test:
                         // equal rows must give false both ways, or the comparison would break the
                         // rules of the sort.
                         return descending ? result > 0 : result < 0;
                     });
}

void CDialogManager::SortByColumn(int column)
{
    if (column < 0 || static_cast<size_t>(column) >= m_Columns.size()) return;
    // Clicking the third column gives 3, clicking it again -3, then 3 once more. Another column
    // starts ascending.
    m_SortState = std::abs(m_SortState) == column + 1 ? -m_SortState : column + 1;
    // The items move; the selected positions would now mark others.
    const wxArrayString selected = GetSelectedUids();
    SortRows();
    if (!m_List) return;
    if (m_List->GetItemCount() > 0) m_List->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (!selected.empty())
        for (size_t row = 0; row < m_Rows.size(); ++row)
            if (selected.Index(m_Items[m_Rows[row]]->GetUid()) != wxNOT_FOUND)
                m_List->SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_List->Refresh();
    UpdateMenus();
}

void CDialogManager::RefreshList(bool keepSelection)
{
    // Saved now because ShowView goes through FillList, which sets the sorting back to the first
    // column and empties the list with its selection and scroll position.
    const int sortState = m_SortState;
    std::vector<long> selected;
    long focused = -1, lastVisible = -1;
    if (keepSelection && m_List)
    {
        selected = m_List->GetSelectedRows();
        focused = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        // This is the row after the last full one in view: top row 20 with 15 rows per page gives
        // 35, and row 34 is scrolled into view later.
        lastVisible = m_List->GetTopItem() + m_List->GetCountPerPage();
    }
    m_Tasks = m_TodosRadio ? m_TodosRadio->GetValue() : m_Tasks;
    ShowView();
    // A fresh view keeps the first column's ascending order and has no selection to restore.
    if (!keepSelection) return UpdateMenus();

    // The columns come from the settings and may be fewer than before. A saved state beyond them
    // is dropped, and the sorting by the first column stays.
    if (std::abs(sortState) >= 1 && static_cast<size_t>(std::abs(sortState)) <= m_Columns.size())
    {
        m_SortState = sortState;
        SortRows();
    }
    // Positions, not items: the rows there now are selected.
    const long count = GetRowCount();
    if (m_List)
    {
        // Rows past the new end are skipped, since the list may have become shorter.
        for (long row : selected)
            if (row < count) m_List->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (focused >= 0 && focused < count) m_List->SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        // When fewer rows are left than were in view, the last one is shown. An empty list gives 0
        // and is not scrolled.
        lastVisible = std::min(lastVisible, count);
        if (lastVisible > 0) m_List->EnsureVisible(lastVisible - 1);
        m_List->Refresh();
    }
    UpdateMenus();
}

wxString CDialogManager::GetColumnWidths() const
{
    wxArrayInt widths;
    // The widths follow the order of the shown columns, which is how FillList reads them back.
    if (m_List)
        for (int i = 0; i < m_List->GetColumnCount(); ++i) widths.Add(m_List->GetColumnWidth(i));
    return CUtil::IntArrayToString(widths);
}

// Goes from list row to index to item. Any row out of range gives null, so callers must test the
// result, as GetCellText does.
const CManagerItem* CDialogManager::GetRowItem(long row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size()) return nullptr;
    const size_t index = m_Rows[static_cast<size_t>(row)];
    return index < m_Items.size() ? m_Items[index].get() : nullptr;
}

wxString CDialogManager::GetCellText(long row, long column) const
{
    const CManagerItem* item = GetRowItem(row);
    if (!item || column < 0 || static_cast<size_t>(column) >= m_Columns.size()) return wxString();
    // The list passes the column's position; m_Columns turns it into the id that the item
    // understands.
    return item->GetText(m_Columns[static_cast<size_t>(column)]);
}

// ---- Events -----------------------------------------------------------------------------------------

void CDialogManager::OnShowEvents(wxCommandEvent&)
{
    // The clicked radio button has already changed itself, so only the flag and the view have to
    // follow.
    m_Tasks = false;
    ShowView();
    UpdateMenus();
}

void CDialogManager::OnShowTodos(wxCommandEvent&)
{
    m_Tasks = true;
    ShowView();
    UpdateMenus();
}

void CDialogManager::OnSearchChanged(wxCommandEvent&)
{
    UpdateList();
    UpdateMenus();
}

void CDialogManager::OnColumnClick(wxListEvent& event) { SortByColumn(event.GetColumn()); }

void CDialogManager::OnColumnEndDrag(wxListEvent& event)
{
    // Skipping lets the list finish the drag with its own handling.
    event.Skip();
    // The list sets the new width once the event has been handled: the widths are read after it.
    CallAfter(
        [this]
        {
            // The view is looked at when the call runs, so the widths go to the setting of the
            // view then shown.
            if (CConfig* config = Settings())
                (m_Tasks ? config->ManagerTodoColumnSizes : config->ManagerEventColumnSizes) = GetColumnWidths();
        });
}

void CDialogManager::OnItemActivated(wxListEvent& event) { OpenRow(event.GetIndex()); }

void CDialogManager::OnSelectionChanged(wxListEvent& event)
{
    event.Skip();
    UpdateMenus();
}

void CDialogManager::OnRefreshCommand(wxCommandEvent&) { RefreshList(true); }

// The close command, the window's close box and Escape all end here. The geometry has to be saved
// while the window still stands, before Destroy.
void CDialogManager::CloseNow()
{
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, DIALOG_NAME_MANAGER, this);
    Destroy();
}

void CDialogManager::OnCloseCommand(wxCommandEvent&) { CloseNow(); }

// The close event is not vetoed under any condition, so the window cannot refuse to close.
void CDialogManager::OnClose(wxCloseEvent&) { CloseNow(); }

void CDialogManager::OnContextMenu(wxContextMenuEvent&)
{
    // Consumed: the program's own menus are not offered here.
}

void CDialogManager::OnCharHook(wxKeyEvent& event)
{
    // The hook sees keys before the focused control, so Escape closes the window from the search
    // box too. Other keys must be skipped, or typing would stop working.
    if (event.GetKeyCode() == WXK_ESCAPE)
        CloseNow();
    else
        event.Skip();
}

void CDialogManager::OnListKeyDown(wxKeyEvent& event)
{
    // Bound to the list's key window alone, so Delete and Ctrl+A in the search box still edit its
    // text. A key handled here is not skipped and does not reach the list's own handling.
    if (event.GetKeyCode() == WXK_DELETE)
        DeleteSelected();
    else if (event.GetKeyCode() == 'A' && event.ControlDown())
        SelectAll();
    else
        event.Skip();
}
