// Skin windows: the reader of the skin.xml "eventlist" node. The walk of the item nodes calls it.
#pragma once

#include <memory>

class CItem;
class CSkinXMLBuilder;
class CWindowContainer;
class wxXmlNode;

namespace SkinXMLEventList
{
/// An "eventlist" node read into a new event list: position, then the sub-nodes "header" (template 0),
/// "item" (template 1), "separator" and "category".
std::unique_ptr<CItem> ReadEventList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node);
} // namespace SkinXMLEventList
