// Skin windows: reading the "eventlist" node into a CItemListEvent.
#include "windows/build/SkinXMLEventList.h"

#include "windows/build/SkinXMLBuilder.h"
#include "windows/lists/ItemListEvent.h"

// Makes an event list from its node through the shared ReadListNode: the order in which the row
// names are added fixes their template indexes, and categories are switched on.
std::unique_ptr<CItem> SkinXMLEventList::ReadEventList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node)
{
    auto list = std::make_unique<CItemListEvent>(&skin, window);
    wxArrayString templates;
    templates.Add(wxS("header")); // CItemListEvent::TEMPLATE_HEADER
    templates.Add(wxS("item"));   // CItemListEvent::TEMPLATE_ITEM
    skin.ReadListNode(window, node, list.get(), templates, true);
    return list;
}
