// Skin items: CItemListHeaded, the base of the lists built of header rows and item rows from the store (the
// event and alarm lists): the "header." and "item." layer keys, the row under a point and the store's entry
// of a row.
#pragma once

#include "windows/lists/ItemList.h"

#include <vector>

class wxMenu;

class CItemListHeaded : public CItemList
{
public:
    /// A list with templateCount template slots whose header and item rows use the given templates.
    CItemListHeaded(CSkin* skin, CWindowContainer* window, int templateCount, int headerTemplate, int itemTemplate);

    /// "header.<key>" and "item.<key>" are the keys of the header and item layers; the rest the list's.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

protected:
    /// The first row whose text rectangle holds the point, or null.
    const CItemGroupItem* GetRowAt(const wxPoint& point) const;
    /// The store's entry of the UID; null for an empty UID, without a store or when the store lacks it.
    ComponentEntry* FindStoreEntry(const wxString& uid) const;
    /// Makes the items (possibly none) the ones the menu commands act on and, when day is given, the menu's
    /// date (nothing without requests of the context).
    void SetMenuContext(const std::vector<ComponentEntry*>& items, const wxDateTime* day) const;
    /// A new empty popup menu of the program's kind, else (no requests) a plain one.
    std::unique_ptr<wxMenu> NewMenu() const;
    /// Appends a separator row (when the skin has a separator) that shows no component; it is made when it
    /// comes into view.
    void AddSeparatorRow();

private:
    int m_HeaderTemplate;
    int m_ItemTemplate;
};
