// Skin windows: the reader of the skin.xml "todolist" node, which the walk of the item nodes calls.
#pragma once

#include <memory>

class CItem;
class CSkinXMLBuilder;
class CWindowContainer;
class wxXmlNode;

namespace SkinXMLTodoList
{
/// A "todolist" node read into a new task list: position, then the eight row templates ("header", "item",
/// "overdueitem", "completeditem", "cancelleditem", "lowpriorityitem", "mediumpriorityitem",
/// "highpriorityitem"), "progressbar", "separator" and "category".
std::unique_ptr<CItem> ReadTodoList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node);
} // namespace SkinXMLTodoList
