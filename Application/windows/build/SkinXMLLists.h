// Skin windows: the readers of the skin.xml nodes that hold other items: "group", "scrollgroup" and the
// general and calendar lists ("list", "calendarlist"). The walk of the item nodes calls them.
#pragma once

#include <memory>

class CItem;
class CSkinXMLBuilder;
class CWindowContainer;
class wxXmlNode;

namespace SkinXMLLists
{
/// A "group" or "scrollgroup" node (scroll) read into a new group: its position, its children read as
/// its items, then (scroll) the scroll attributes.
std::unique_ptr<CItem> ReadGroup(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node, bool scroll);
/// A "list" node read into a new general list: position, "multiline", then the sub-nodes "header",
/// "item", "separator" and "progressbar".
std::unique_ptr<CItem> ReadGeneralList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node);
/// A "calendarlist" node read into a new calendar list: position, then the sub-nodes "active" and
/// "inactive".
std::unique_ptr<CItem> ReadCalendarList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node);
} // namespace SkinXMLLists
