// Dialogs: CManagerList, the manager's virtual report list.
#include "dialogs/ManagerList.h"

wxIMPLEMENT_DYNAMIC_CLASS(CManagerList, wxListCtrl);

std::vector<long> CManagerList::GetSelectedRows() const
{
    std::vector<long> rows;
    rows.reserve(static_cast<size_t>(GetSelectedItemCount()));
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void CManagerList::SelectAll()
{
    // -1 stands for every row: the list marks them in one step instead of one event per row.
    if (GetItemCount() > 0) SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

wxWindow* CManagerList::GetKeyWindow() const
{
    // The toolkit's list draws its rows in an inner window of its own, which has the focus.
    // (The header above the rows does not want the keys.)
    for (wxWindow* child : GetChildren())
        if (child->HasFlag(wxWANTS_CHARS)) return child;
    return const_cast<CManagerList*>(this);
}

wxString CManagerList::OnGetItemText(long item, long column) const
{
    return m_Source ? m_Source(item, column) : wxString();
}
