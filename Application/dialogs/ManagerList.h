// Dialogs: CManagerList, the manager's report list. It is virtual: it holds no rows of its own but asks
// its source for the text of each cell it draws, so that ten thousand items show without building ten
// thousand rows.
#pragma once

#include <wx/listctrl.h>

#include <functional>

class CManagerList : public wxListCtrl
{
public:
    /// The text of a cell: row position, column position.
    using CellSource = std::function<wxString(long row, long column)>;

    CManagerList() = default;
    /// Where the cell texts come from (empty: every cell is empty).
    void SetCellSource(CellSource source) { m_Source = std::move(source); }
    /// Positions of the selected rows, top to bottom.
    std::vector<long> GetSelectedRows() const;
    /// Selects every row.
    void SelectAll();
    /// The window that receives the list's keys (the list's rows area).
    wxWindow* GetKeyWindow() const;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    CellSource m_Source;
    wxDECLARE_DYNAMIC_CLASS(CManagerList);
};
