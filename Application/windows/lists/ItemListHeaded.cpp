// Skin items: CItemListHeaded, the shared part of the event and alarm lists.
#include "windows/lists/ItemListHeaded.h"
#include "windows/shell/AppRequests.h"

#include "data/ComponentStore.h"
#include "windows/shell/WindowHost.h"

#include <wx/menu.h>

// Gives lists of header and item rows their common key handling, row lookup and menu setup. The
// derived class names its two templates here once, and Set and Get route the prefixed keys by
// them. A click goes from GetRowAt through the row's UID to FindStoreEntry, so rows needn't hold
// store pointers; a menu is prepared with SetMenuContext and NewMenu.
CItemListHeaded::CItemListHeaded(CSkin* skin, CWindowContainer* window, int templateCount, int headerTemplate,
                                 int itemTemplate)
    : CItemList(skin, window, templateCount), m_HeaderTemplate(headerTemplate), m_ItemTemplate(itemTemplate)
{
}

void CItemListHeaded::Set(const wxString& key, const wxString& value)
{
    if (SetPartKey(key, value, {{wxS("header."), m_HeaderTemplate}, {wxS("item."), m_ItemTemplate}}))
        SetDirty();
    else
        CItemList::Set(key, value);
}

wxString CItemListHeaded::Get(const wxString& key)
{
    wxString value;
    if (GetPartKey(key, {{wxS("header."), m_HeaderTemplate}, {wxS("item."), m_ItemTemplate}}, value)) return value;
    return CItemList::Get(key);
}

const CItemGroupItem* CItemListHeaded::GetRowAt(const wxPoint& point) const
{
    for (const auto& row : m_Rows)
        if (row && row->GetTextRect().Contains(point)) return row.get();
    return nullptr;
}

ComponentEntry* CItemListHeaded::FindStoreEntry(const wxString& uid) const
{
    if (uid.empty()) return nullptr;
    CComponentStore* store = Context().Store();
    return store ? store->FindComponent(uid) : nullptr;
}

void CItemListHeaded::SetMenuContext(const std::vector<ComponentEntry*>& items, const wxDateTime* day) const
{
    if (CAppRequests* requests = Context().Requests())
        requests->SetMenuContext(m_Window ? m_Window->GetSkinName() : wxString(), Id, items, day);
}

std::unique_ptr<wxMenu> CItemListHeaded::NewMenu() const
{
    CAppRequests* requests = Context().Requests();
    std::unique_ptr<wxMenu> menu = requests ? requests->NewContextMenu() : nullptr;
    // Falls back as well when the requests return no menu, so callers can append to the result
    // without a check.
    return menu ? std::move(menu) : std::make_unique<wxMenu>();
}

// The template index -1 stands for the separator, which has no template slot of its own.
void CItemListHeaded::AddSeparatorRow() { AddRowDescription(-1, nullptr); }
