// Skin windows: the group and list nodes of a skin.xml window: groups and scroll groups with their
// children, the row templates every list shares (with their appearance groups, the separator and the
// categories), and the general and calendar lists (CSkinXMLBuilder and the readers of SkinXMLLists.h).
#include "windows/build/SkinXMLLists.h"
#include "windows/items/ItemGroup.h"
#include "windows/items/ItemGroupItem.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemList.h"
#include "windows/lists/ItemListGeneral.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/build/SkinXMLBuilder.h"

namespace
{
/// The scroll group's attributes and their defaults, in reading order.
const struct
{
    // The same text names the node's attribute and the key given to the group's Set, so both sides
    // must agree on it.
    const wxChar* attribute;
    // Handed to GetAttribute as the default for a node that lacks the attribute.
    const wxChar* fallback;
} SCROLL_ATTRIBUTES[] = {
    {wxS("showscrollbaraways"), wxS("0")}, {wxS("shrinktofit"), wxS("0")}, {wxS("barelement"), wxS("")},
    {wxS("barscaling"), wxS("STRETCH")},   {wxS("thumbelement"), wxS("")}, {wxS("thumbscaling"), wxS("STRETCH")},
};

/// The row templates of the general list and of the calendar list, by template index.
wxArrayString Names(std::initializer_list<const wxChar*> names)
{
    // The order of the names must stay as given, because ReadListTemplates takes a name's position
    // in this array as the template index.
    wxArrayString result;
    for (const wxChar* name : names) result.Add(name);
    return result;
}
} // namespace

// The row gets its id from the node and its items from the child nodes, read by the same ReadItems
// that fills groups. The caller owns the row until it hands it to the list.
std::unique_ptr<CItemGroupItem> CSkinXMLBuilder::CreateGroupItem(CWindowContainer* window, wxXmlNode* node)
{
    auto row = std::make_unique<CItemGroupItem>(this, window);
    row->Id = GetAttribute(node, wxS("id"), wxEmptyString);
    ReadItems(window, row.get(), node->GetChildren(), nullptr);
    return row;
}

// Returns null when ReadItemAttributes refuses the node, and the half-read image is then destroyed
// here. Callers must test the result before they pass it on.
std::unique_ptr<CItemImage> CSkinXMLBuilder::ReadProgressBar(CWindowContainer* window, const wxXmlNode* node)
{
    auto bar = std::make_unique<CItemImage>(this, window);
    return ReadItemAttributes(window, node, bar.get()) ? std::move(bar) : nullptr;
}

// Reads only what the lists have in common. Attributes of one kind of list, such as "multiline",
// stay with its own reader.
void CSkinXMLBuilder::ReadListNode(CWindowContainer* window, wxXmlNode* node, CItemList* list,
                                   const wxArrayString& templateNames, bool categories,
                                   const std::function<void(wxXmlNode*)>& other)
{
    ReadItemPosition(node, list);
    ReadListTemplates(window, node, list, templateNames, categories, other);
}

// Each child element is tried as a row template, then as the separator, then as a category if the
// list takes them, and what remains goes to the caller's handler if there is one. The first match
// wins, and names are compared without regard to case.
void CSkinXMLBuilder::ReadListTemplates(CWindowContainer* window, wxXmlNode* node, CItemList* list,
                                        const wxArrayString& templateNames, bool categories,
                                        const std::function<void(wxXmlNode*)>& other)
{
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        // Text and comment nodes also appear among the children, for instance the white space
        // between two elements.
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& name = child->GetName();
        int index = wxNOT_FOUND;
        // The search ends at the first match: with the names "header" and "item", a child called
        // "Item" gives index 1. An empty name matches nothing but still takes up its index.
        for (size_t i = 0; i < templateNames.size() && index == wxNOT_FOUND; ++i)
            if (!templateNames[i].empty() && name.IsSameAs(templateNames[i], false)) index = static_cast<int>(i);
        if (index != wxNOT_FOUND)
        {
            // One child node supplies both the row's items and its appearances, so both must be
            // stored under the same index.
            list->SetTemplate(index, CreateGroupItem(window, child));
            list->GetAppearances().AddArrayAt(index, ReadAppearances(child));
        }
        else if (name.IsSameAs(wxS("separator"), false))
        {
            auto separator = std::make_unique<CItemImage>(this, window);
            // The result is not tested, so unlike a progress bar, a separator is handed to the
            // list whatever this returns.
            ReadItemAttributes(window, child, separator.get());
            const wxArrayInt padding = CUtil::StringToIntArray(GetAttribute(child, wxS("padding"), wxS("0,0,0,0")));
            // The first separator counts: a later one goes.
            list->SetSeparator(std::move(separator), padding);
        }
        else if (categories && name.IsSameAs(wxS("category"), false))
            list->GetCategories().AddArrayByName(GetAttribute(child, wxS("id"), wxEmptyString), ReadAppearances(child));
        else if (other)
            other(child);
    }
}

namespace SkinXMLLists
{
// The position and the children are read the same way for both kinds of group, and only a scroll
// group goes on to the scroll attributes and margins.
std::unique_ptr<CItem> ReadGroup(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node, bool scroll)
{
    std::unique_ptr<CItemGroup> group;
    if (scroll)
        group = std::make_unique<CItemGroupScroll>(&skin, window);
    else
        group = std::make_unique<CItemGroup>(&skin, window);
    skin.ReadItemPosition(node, group.get());
    skin.ReadItems(window, group.get(), node->GetChildren(), nullptr);
    if (!scroll) return group;
    for (const auto& attribute : SCROLL_ATTRIBUTES)
    {
        wxString value = skin.GetAttribute(node, attribute.attribute, attribute.fallback);
        // These two are flags and are stored as "1" or "0", so "2" becomes "1". Wrapping the name
        // in a wxString makes this compare the characters and not the pointers.
        if (wxString(attribute.attribute) == wxS("showscrollbaraways") ||
            wxString(attribute.attribute) == wxS("shrinktofit"))
            value = CUtil::StringToInt(value) != 0 ? wxS("1") : wxS("0");
        group->Set(attribute.attribute, value);
    }
    const struct
    {
        const wxChar* attribute;
        // The placeholder is filled with the group's id.
        const wxChar* warning;
    } margins[] = {
        {wxS("barmargins"), wxS("Unable to parse the margins for the bar \"%s\".")},
        {wxS("thumbmargins"), wxS("Unable to parse the margins for the thumb \"%s\".")},
    };
    for (const auto& margin : margins)
    {
        const wxString value = skin.GetAttribute(node, margin.attribute, wxS("0,0,0,0"));
        // Margins count only as exactly four numbers. "1,2,3" gives three, so a warning is logged
        // and Set is not called, while a node without the attribute passes with four zeros.
        if (CUtil::StringToIntArray(value).size() == 4)
            group->Set(margin.attribute, value);
        else
            LogWarning(margin.warning, group->Id);
    }
    return group;
}

std::unique_ptr<CItem> ReadGeneralList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node)
{
    auto list = std::make_unique<CItemListGeneral>(&skin, window);
    list->SetMultiline(CUtil::StringToInt(skin.GetAttribute(node, wxS("multiline"), wxS("0"))) != 0);
    // The handler needs the concrete type to reach SetProgressBar. Capturing by reference is
    // enough, since ReadListNode calls the handler only while it runs.
    CItemListGeneral* general = list.get();
    // "header" becomes template 0 and "item" template 1. With categories off, a "category" child
    // reaches the handler, which drops every name but "progressbar".
    skin.ReadListNode(window, node, general, Names({wxS("header"), wxS("item")}), false,
                      [&](wxXmlNode* child)
                      {
                          if (!child->GetName().IsSameAs(wxS("progressbar"), false)) return;
                          if (auto bar = skin.ReadProgressBar(window, child)) general->SetProgressBar(std::move(bar));
                      });
    return list;
}

std::unique_ptr<CItem> ReadCalendarList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node)
{
    auto list = std::make_unique<CItemListCalendar>(&skin, window);
    // "active" becomes template 0 and "inactive" template 1, and "category" children are not read
    // as categories.
    skin.ReadListNode(window, node, list.get(), Names({wxS("active"), wxS("inactive")}), false);
    return list;
}
} // namespace SkinXMLLists
