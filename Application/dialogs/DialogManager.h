// Dialogs: CDialogManager, the manager of all events and tasks: one list of every event or every task of
// the component store, searched, sorted, and the commands on its rows (open, new, delete, copy or move to
// calendars, categories, print, import, export, backup and restore).
//
// The window lives in DialogManager.cpp, the commands on the rows in DialogManagerCommands.cpp, import
// and export in DialogManagerTransfer.cpp, backup and restore in DialogManagerBackup.cpp.
#pragma once

#include "dialogs/ManagerItem.h"

#include <wx/arrstr.h>
#include <wx/frame.h>

#include <libical/ical.h>

#include <functional>
#include <memory>
#include <vector>

class CCalendarHandler;
class CComponentStore;
class CConfig;
class CManagerList;
class CPluginManager;
class CSkinContext;
class wxListEvent;
class wxRadioButton;
class wxTextCtrl;

/// Window name by which the open manager is found.
#define DIALOG_NAME_MANAGER wxS("Manager")

/// The manager's controls and menu commands (the layout names them by these numbers).
enum ManagerMenuId
{
    ID_MANAGER_EVENTS = 1000,
    ID_MANAGER_TODOS = 1001,
    ID_MANAGER_SEARCH = 1002,
    ID_MANAGER_LIST = 1003,
    ID_MANAGER_CLOSE = 1004,
    ID_MANAGER_PRINT = 1005,
    ID_MANAGER_DELETE = 1006,
    ID_MANAGER_EDIT = 1007,
    ID_MANAGER_BACKUP = 1008,
    ID_MANAGER_RESTORE = 1009,
    ID_MANAGER_NEW = 1010,
    ID_MANAGER_COPY = 1011,
    ID_MANAGER_MOVE = 1012,
    ID_MANAGER_CATEGORIES = 1013,
    ID_MANAGER_IMPORT_FIRST = 2000, ///< 2000 + n: the import of the n-th importing plug-in
    ID_MANAGER_IMPORT_LAST = 2999,
    ID_MANAGER_EXPORT_FIRST = 3000, ///< 3000 + n: the export of the n-th exporting plug-in
    ID_MANAGER_EXPORT_LAST = 3999,
};

/// The command that has an open manager read the store again, keeping the selected positions (an
/// editor sends it, of the program's command type, after it saved or deleted an item).
constexpr int ID_CMD_MANAGER_REFRESH = 2009;

/// Shows the print dialog for the selected items among all the rows' (the components stay the caller's).
void PrintItems(wxWindow* parent, const CSkinContext& context, const std::vector<icalcomponent*>& selected,
                const std::vector<icalcomponent*>& all);

/// The manager: a modeless frame that deletes itself when closed. The list is a snapshot of the store
/// taken when it is filled (construction, a change of view, a refresh); the search only filters it.
class CDialogManager : public wxFrame
{
public:
    /// How a file is imported: the handler reads it, the user picks the calendars, the store takes the
    /// items; false only when the handler could not read the file.
    using Importer = std::function<bool(CCalendarHandler* handler, const wxString& file, wxWindow* parent)>;

    /// The manager of the items of context's store (context outlives the manager). importer is what
    /// the Import menu runs (empty: imports fail).
    explicit CDialogManager(const CSkinContext& context, Importer importer = Importer());
    ~CDialogManager() override;
    /// Frees the rows and the import and export handlers at once (their plug-ins may be unloaded before
    /// the frame is deleted), then destroys the frame.
    bool Destroy() override;

    // ---- The list ---------------------------------------------------------------------------------
    /// Rebuilds columns and rows: tasks or events, the visible column ids in display order (ids out of
    /// range are skipped) and their widths (80 pixels where the list is short).
    void FillList(bool tasks, const wxArrayInt& columns, const wxArrayInt& widths);
    /// Rebuilds the rows from the items with the search text, and sorts them.
    void UpdateList();
    /// Reads the store again for the current view; with keepSelection the sort, the selected and focused
    /// row positions and the scroll position stay.
    void RefreshList(bool keepSelection);
    /// Shows events (false: tasks), as the radio buttons do.
    void ShowTasks(bool tasks);
    /// Sorts by the visible column (0-based) as a click on its header does: the same column again
    /// reverses the order, another one sorts ascending.
    void SortByColumn(int column);
    /// The widths of the visible columns in display order, "w1,w2,...".
    wxString GetColumnWidths() const;

    /// Whether tasks are shown.
    bool ShowsTasks() const { return m_Tasks; }
    /// The visible column ids, in display order.
    const std::vector<int>& GetColumns() const { return m_Columns; }
    /// 1-based position of the sorted column; negative for descending.
    int GetSortState() const { return m_SortState; }
    /// Number of rows shown.
    long GetRowCount() const { return static_cast<long>(m_Rows.size()); }
    /// The item of the row position, or null.
    const CManagerItem* GetRowItem(long row) const;
    /// The cell text of a row and visible column.
    wxString GetCellText(long row, long column) const;
    /// The list control.
    CManagerList* GetList() const { return m_List; }

    // ---- Commands on the rows (DialogManagerCommands.cpp) -------------------------------------------
    /// Enables the row commands by the number of selected rows.
    void UpdateMenus();
    /// Opens the row's item in its editor (nothing when it left the store).
    void OpenRow(long row);
    /// Deletes the items of the selected rows, after asking when ShowDeleteConfirmations is on.
    void DeleteSelected();
    /// Copies (or with move, moves) the items of the selected rows to calendars the user picks.
    void CopyMoveSelected(bool move);
    /// Replaces the categories of the items of the selected rows by those the user picks.
    void SetCategoriesOfSelected();
    /// Selects every row.
    void SelectAll();
    /// Whether the calendar lives on a server (Google Calendar, the task-list service, a shared network
    /// calendar): a move there is asked about, and a copy's report says the items arrive later.
    static bool IsOnlineCalendar(const CCalendarHandler& calendar);
    /// The UIDs of the selected rows, top to bottom (rows of deleted items left out).
    wxArrayString GetSelectedUids() const;

    // ---- Import and export (DialogManagerTransfer.cpp) ----------------------------------------------
    /// Imports the file through the n-th importer; the list is read again when it worked.
    void Import(size_t n, const wxString& file);
    /// Exports the selected rows' items (none selected: every row shown) through the n-th exporter into
    /// the file; false when nothing was written (a cancelled day range, a failed export).
    bool Export(size_t n, const wxString& file);
    /// Number of import and export entries.
    size_t GetImporterCount() const { return m_Importers.size(); }
    size_t GetExporterCount() const { return m_Exporters.size(); }

    // ---- Backup and restore (DialogManagerBackup.cpp) -----------------------------------------------
    /// Writes a backup archive of the settings file and every calendar file of store (null: none) to
    /// zipPath; the stored file names (the settings file's first), empty when the archive could not be
    /// written whole.
    static wxArrayString CreateBackup(const CComponentStore* store, const wxString& zipPath);
    /// Menu command 1008: asks for a path, makes the backup there and says what it holds.
    void OnBackup(wxCommandEvent& event);
    /// Makes the backup at zipPath and tells the user what it holds (or that it failed).
    void Backup(const wxString& zipPath);
    /// Menu command 1009: asks for a backup archive and restores it.
    void OnRestore(wxCommandEvent& event);
    /// Writes the archive's files back where they came from (asking before it overwrites one); only the
    /// settings file, the current calendars' files and files inside the configuration folder are
    /// written, any other entry is listed as unknown. After a restore the settings are read back from
    /// the disk, the program refreshes and the manager closes.
    void Restore(const wxString& zipPath);
    /// Makes the day's automatic backup of the settings and store's calendars in folder after deleting the
    /// oldest ones, so that count remain besides it; true when the day's archive was written.
    static bool AutomaticBackup(const CComponentStore* store, const wxString& folder, int count);

private:
    void ReleaseAll();
    CComponentStore* Store() const;
    CConfig* Settings() const;
    CPluginManager* Plugins() const;
    /// Reads the column settings of the current view and fills the list.
    void ShowView();
    /// Sorts the shown rows by the sort state.
    void SortRows();
    /// Saves the geometry and destroys the window.
    void CloseNow();
    /// Fills the Import and Export submenus from the plug-ins.
    void BuildTransferMenus();
    /// Exports the rows' items through the n-th exporter into the file and says how it went.
    bool WriteExport(size_t n, const wxString& file);
    /// The items of the rows, for export: the selected rows, or every row when none is.
    std::vector<icalcomponent*> RowComponents() const;
    /// The store's items of the given rows (rows whose item has left the store give none).
    std::vector<icalcomponent*> ComponentsOfRows(const std::vector<long>& rows) const;
    /// Every row of the list, in order.
    std::vector<long> AllRows() const;
    /// After a change of the store: the list read again (keeping the selection) and the windows redrawn.
    void ItemsChanged(bool keepSelection);

    void OnShowEvents(wxCommandEvent& event);
    void OnShowTodos(wxCommandEvent& event);
    void OnSearchChanged(wxCommandEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnColumnEndDrag(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnSelectionChanged(wxListEvent& event);
    void OnListKeyDown(wxKeyEvent& event);
    void OnRefreshCommand(wxCommandEvent& event);
    void OnCloseCommand(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnCopyMove(wxCommandEvent& event);
    void OnCategories(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);

    const CSkinContext& m_Context;
    Importer m_Importer;
    CManagerList* m_List = nullptr;
    wxTextCtrl* m_Search = nullptr;
    wxRadioButton* m_EventsRadio = nullptr;
    wxRadioButton* m_TodosRadio = nullptr;
    bool m_Tasks = false;
    std::vector<int> m_Columns; ///< the visible column ids, in display order
    int m_SortState = 1;
    /// Every listed item; null after its delete. Rows refer to items by their index here.
    std::vector<std::unique_ptr<CManagerItem>> m_Items;
    bool m_ItemsAreTasks = false; ///< the view m_Items were read for
    std::vector<size_t> m_Rows;   ///< per row position, the index of its item
    std::vector<std::unique_ptr<CCalendarHandler>> m_Importers;
    std::vector<std::unique_ptr<CCalendarHandler>> m_Exporters;
};
