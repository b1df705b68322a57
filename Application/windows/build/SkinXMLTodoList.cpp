// Skin windows: the skin.xml "todolist" node: the shared list reading with the task list's eight row
// templates, its categories and its progress bar.
#include "windows/build/SkinXMLTodoList.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListTodo.h"
#include "windows/build/SkinXMLBuilder.h"

#include <wx/xml/xml.h>

namespace SkinXMLTodoList
{
std::unique_ptr<CItem> ReadTodoList(CSkinXMLBuilder& skin, CWindowContainer* window, wxXmlNode* node)
{
    auto list = std::make_unique<CItemListTodo>(&skin, window);
    // By template index (TodoRowTemplate).
    wxArrayString templates;
    for (const wxChar* name :
         {wxS("header"), wxS("item"), wxS("overdueitem"), wxS("completeditem"), wxS("cancelleditem"),
          wxS("lowpriorityitem"), wxS("mediumpriorityitem"), wxS("highpriorityitem")})
        templates.Add(name);
    CItemListTodo* todo = list.get();
    skin.ReadListNode(window, node, todo, templates, true,
                      [&](wxXmlNode* child)
                      {
                          if (!child->GetName().IsSameAs(wxS("progressbar"), false)) return;
                          // One without an element is no bar, and goes without a word.
                          if (auto bar = skin.ReadProgressBar(window, child)) todo->SetProgressBar(std::move(bar));
                      });
    return list;
}
} // namespace SkinXMLTodoList
