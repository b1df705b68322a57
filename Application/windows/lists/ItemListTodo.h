// Skin items: CItemListTodo, the list of the store's tasks. Builds its rows from the task records (sorted,
// grouped under header rows, one of eight row templates per task), draws a progress bar over tasks under
// way, and lets the user re-order tasks by dragging them while a custom order is on, which also moves a task
// into the group it is dropped on. Owns its progress bar item.
#pragma once

#include "windows/lists/ItemList.h"
#include "windows/lists/TodoListContent.h"

#include <wx/image.h>
#include <wx/variant.h>

#include <functional>
#include <memory>

class CItemListTodo : public CItemList
{
public:
    CItemListTodo(CSkin* skin, CWindowContainer* window);
    /// Copies the list with a clone of the progress bar; the copy starts without drag state.
    CItemListTodo(const CItemListTodo& other);
    ~CItemListTodo() override;

    std::unique_ptr<CItem> Clone() const override;
    /// Rebuilds what the rows show from the store's tasks; a row is made when it first comes into view.
    void Create() override;
    /// The rows in view, the progress bars over them, and while dragging the dragged row's highlight and the
    /// drop marker (which also decide where a drop goes).
    wxRect Draw(wxImage& target, bool full) override;
    /// Starts a drag once the pointer went more than DRAG_THRESHOLD pixels from a press on a task.
    EventResult OnMouseMove(wxMouseEvent& event) override;
    /// With a custom order on, a press inside the list captures the mouse for a possible drag.
    EventResult OnLeftDown(wxMouseEvent& event) override;
    /// Ends a press or drag; a drop on another row stores the new position and moves the task into the
    /// target's group.
    EventResult OnLeftUp(wxMouseEvent& event) override;
    /// Edits the task under the pointer, else starts a new task preset from the group under it.
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// The list's menu; leaves the menu context (this list, the task under the point) for the commands.
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override;
    /// The appearance keys of the row templates ("header.", "item.", ... "highpriorityitem."), the progress
    /// bar's keys behind "progressbar.", the rest as the list base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    /// Takes the item over as the progress bar, replacing the earlier one.
    void SetProgressBar(std::unique_ptr<CItemImage> bar);
    CItemImage* GetProgressBar() const { return m_ProgressBar.get(); }
    /// The settings of this list (orders and hide options by its id, the rest by its window).
    TodoListSettings ReadSettings() const;
    /// Moves the task into the drop target's group, from the dragged row's group (see TodoList::MoveToGroup).
    bool MoveToGroup(const wxString& uid);

    bool IsPressed() const { return m_Pressed; }
    bool IsDragging() const { return m_Dragging; }

    /// How far (pixels, either way) the pointer must move from the press before a drag starts.
    static constexpr int DRAG_THRESHOLD = 5;

protected:
    /// A row as the list base draws it, with its progress bar over its children and, while dragging, the
    /// highlight and drop marker.
    wxRect DrawListRow(wxImage& target, size_t index, CItemGroupItem& row, bool full) override;

private:
    /// The highlight of the dragged row and the drop marker for row index; finds the drop target.
    void DrawDrag(wxImage& target, size_t index);
    /// The progress bar over the row, when its task is under way.
    void DrawProgress(wxImage& target, CItemGroupItem* row, CComponentStore* store);
    void EnableTooltips(bool enable);

    std::unique_ptr<CItemImage> m_ProgressBar;
    wxImage m_DragImage; ///< one white pixel at half alpha, stretched over highlight and marker
    bool m_Dragging = false;
    bool m_Pressed = false;
    wxPoint m_PressPoint;                   ///< from the list's top-left corner
    wxPoint m_DragPoint;                    ///< from the list's top-left corner
    CItemGroupItem* m_DragSource = nullptr; ///< found while drawing; valid only while dragging
    CItemGroupItem* m_DropTarget = nullptr;
    bool m_DropAfter = true;
    CComponentStore* m_DrawStore = nullptr; ///< the store a Draw reads the progress from
};
