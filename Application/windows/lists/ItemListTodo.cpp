// Skin items: CItemListTodo, the task list: its rows, progress bars, menu, double click and drag and drop.
#include "windows/lists/ItemListTodo.h"
#include "windows/shell/AppRequests.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowImplWin32.h"
#include "windows/shell/WindowTooltip.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <memory>

namespace
{
/// The key prefixes of the row templates' appearance groups, by template index.
const wxChar* const TEMPLATE_PREFIXES[TODO_ROW_TEMPLATES] = {
    wxS("header."),
    wxS("item."),
    wxS("overdueitem."),
    wxS("completeditem."),
    wxS("cancelleditem."),
    wxS("lowpriorityitem."),
    wxS("mediumpriorityitem."),
    wxS("highpriorityitem."),
};
const wxString PROGRESS_PREFIX = wxS("progressbar.");
/// The appearance target of task lists (the mask of their category layers).
constexpr int TARGET_TASK_LIST = 4;

wxImage DragPixel()
{
    wxImage pixel = CUtil::CreateImage(1, 1, 128);
    pixel.SetRGB(0, 0, 255, 255, 255);
    return pixel;
}
} // namespace

CItemListTodo::CItemListTodo(CSkin* skin, CWindowContainer* window)
    : CItemList(skin, window, TODO_ROW_TEMPLATES), m_DragImage(DragPixel())
{
}

// Only the progress bar is cloned. The drag flags and row pointers are left to their member
// initialisers, because the pointers of the other list name rows that this copy does not own.
CItemListTodo::CItemListTodo(const CItemListTodo& other)
    : CItemList(other), m_ProgressBar(other.m_ProgressBar ? CloneItem(*other.m_ProgressBar) : nullptr),
      m_DragImage(DragPixel())
{
}

CItemListTodo::~CItemListTodo() = default;

std::unique_ptr<CItem> CItemListTodo::Clone() const { return std::make_unique<CItemListTodo>(*this); }

void CItemListTodo::SetProgressBar(std::unique_ptr<CItemImage> bar)
{
    // A null bar is accepted and simply takes the progress display away. A new bar must be given
    // this list's window here, as it may have been built without one.
    m_ProgressBar = std::move(bar);
    if (m_ProgressBar) m_ProgressBar->SetWindow(m_Window);
}

TodoListSettings CItemListTodo::ReadSettings() const
{
    return TodoListSettings::Read(Context().Settings(), m_Window ? m_Window->GetSkinName() : wxString(),
                                  m_Window ? m_Window->Id : wxString(), Id);
}

// ---- Content ----------------------------------------------------------------------------------------------

void CItemListTodo::Create()
{
    ClearRows();
    m_RowComponents.clear();
    // The rows the drag pointed at are gone or reused now.
    m_DragSource = m_DropTarget = nullptr;
    // Counts task rows alone, so headers and separators by themselves never make the list count as
    // having content.
    int taskRows = 0;
    if (CComponentStore* store = Context().Store())
    {
        const TodoListSettings options = ReadSettings();
        const wxDateTime now = CUtil::Now();
        const std::vector<TodoListEntry> records = TodoList::BuildRecords(*store, options, now, Context().Settings());
        auto hasTemplate = [this](int index) { return GetTemplate(index) != nullptr; };
        // The rows are made when they come into view (a list of hundreds of tasks costs what a screenful
        // costs); a header and a separator at most before each task.
        ReserveRows(3 * records.size());
        // Starts empty, so leading tasks without a group text get neither header nor separator.
        // The comparison ignores case: "Work" followed by "work" stays one group.
        wxString previousHeader;
        for (const TodoListEntry& record : records)
        {
            // Tested before the header is looked at, so a task without text cannot open a group of
            // its own.
            if (record.Text.empty()) continue;
            if (!record.HeaderText.IsSameAs(previousHeader, false))
            {
                previousHeader = record.HeaderText;
                // Template -1 makes a separator. It goes before each header but the first row. For
                // groups A, A, B the rows are header, task, task, separator, header, task.
                if (!m_Rows.empty()) AddRowDescription(-1, nullptr);
                if (RowDescription* header = AddRowDescription(TODO_ROW_HEADER, nullptr))
                {
                    SetDescriptionText(*header, record.HeaderText);
                    SetDescriptionData(*header, record.GroupValue);
                }
            }
            icalcomponent* task = record.Entry->component;
            const int rowTemplate = TodoList::ChooseTemplate(task, now, hasTemplate);
            // No template fits this task, so it gets no row and is not counted.
            if (rowTemplate == TODO_ROW_NONE) continue;
            RowDescription* row = AddRowDescription(rowTemplate, record.Entry);
            if (!row) continue;

            auto item = std::make_shared<RowItem>();
            // The store key is preferred as the row's uid; the uid is read from the component only
            // when the entry carries no key.
            item->uid = record.Entry->key ? *record.Entry->key : CUtil::GetUID(task);
            // The task's category and priority layers over its template's; most tasks keep the template's.
            const int priorityPart = TodoList::PriorityPart(task);
            const CAppearanceArray priorityLayers =
                priorityPart == TODO_ROW_NONE ? CAppearanceArray() : m_Appearances.GetVisible(priorityPart);
            const CAppearanceCopies componentLayers =
                m_Categories.GetForComponent(m_Skin, record.Entry, TARGET_TASK_LIST);
            const CAppearanceCopies extra =
                CAppearanceList::Merge(CAppearanceList::Pointers(componentLayers), priorityLayers, -1);
            // With nothing extra the item's own layers stay unset. Otherwise they must hold the
            // template's layers as well, which is why those are merged in first and the extras
            // after them.
            if (!extra.empty())
            {
                const CAppearanceCopies own =
                    CAppearanceList::Merge(m_Appearances.GetVisible(rowTemplate), CAppearanceArray(), -1);
                item->layers =
                    CAppearanceList::Merge(CAppearanceList::Pointers(own), CAppearanceList::Pointers(extra), -1);
            }
            row->item = std::move(item);
            SetDescriptionText(*row, record.Text);
            SetDescriptionData(*row, record.GroupValue);
            row->multiline = options.fullSummary;
            row->date = CComponentStore::GetTodoDue(task);
            ++taskRows;
        }
    }
    // Set before the base Create, which runs last, when every row description is in place. This
    // holds without a store too: the list is then empty.
    m_ContentState = taskRows > 0 ? CONTENT_STATE_SHOWN : CONTENT_STATE_EMPTY;
    CItemList::Create();
}

// ---- Drawing ----------------------------------------------------------------------------------------------

wxRect CItemListTodo::Draw(wxImage& target, bool full)
{
    // DrawDrag sets the target again if the pointer is over a row. Without this reset, a pointer
    // that has left the rows would still drop on the last row it crossed. The drag source is kept,
    // since the press point does not change during a drag.
    m_DropTarget = nullptr;
    // DrawListRow has no store parameter, so the store is handed over in this member for the
    // length of one draw and cleared afterwards, leaving no pointer that could go stale.
    m_DrawStore = Context().Store();
    const wxRect drawn = CItemList::Draw(target, full);
    m_DrawStore = nullptr;
    return drawn;
}

wxRect CItemListTodo::DrawListRow(wxImage& target, size_t index, CItemGroupItem& row, bool full)
{
    // The order sets what covers what: the bar lies over the row's first pass and under what
    // DrawRow paints, and the drag highlight and marker come last, over both.
    wxRect drawn = row.Draw(target, full);
    DrawProgress(target, &row, m_DrawStore);
    drawn.Union(row.DrawRow(target));
    if (m_Dragging) DrawDrag(target, index);
    return drawn;
}

void CItemListTodo::DrawProgress(wxImage& target, CItemGroupItem* row, CComponentStore* store)
{
    // Rows with an empty uid, such as headers and separators, stand for no task and have no
    // progress.
    if (!m_ProgressBar || !store || row->GetUID().empty()) return;
    // Looked up by uid at each draw instead of keeping a pointer in the row; a task the store no
    // longer finds just loses its bar.
    const ComponentEntry* entry = store->FindComponent(row->GetUID());
    if (!entry || !entry->component) return;
    const double fraction = TodoList::ProgressFraction(entry->component);
    if (fraction <= 0.0) return;
    const wxSize size = row->Rect.GetSize();
    // One bar item serves all rows, so it is measured and placed anew for each. Width and height
    // are resolved before the position, which is worked out against the row's size; the offset
    // then moves the bar from row coordinates to those of the target.
    CItemImage& bar = *m_ProgressBar;
    bar.Create();
    bar.ResolveWidth();
    bar.ResolveHeight();
    bar.ResolveX(size.x, nullptr);
    bar.ResolveY(size.y, nullptr);
    bar.SetRect(size);
    bar.Rect.Offset(row->Rect.GetPosition());
    // Shortened last, so that alignment used the full width and the left edge stays put. A bar 120
    // pixels wide at a fraction of 0.25 is drawn 30 wide; parts of a pixel are cut off.
    bar.Rect.width = static_cast<int>(bar.Rect.width * fraction);
    bar.Draw(target, true);
}

void CItemListTodo::DrawDrag(wxImage& target, size_t index)
{
    // A slot stays null until its row has been made.
    CItemGroupItem* row = m_Rows[index].get();
    if (!row) return;
    const wxRect rect = row->Rect;
    wxArrayInt noMargins;
    noMargins.Add(0, 4);
    // The points were taken against the list's corner: a scroll group moves the list while it draws.
    const wxPoint press = Rect.GetPosition() + m_PressPoint;
    const wxPoint drag = Rect.GetPosition() + m_DragPoint;
    // The dragged row is identified here, by the press point, not in the mouse handlers. A drop
    // therefore needs at least one draw after the drag began.
    if (rect.Contains(press))
    {
        DrawImage(&m_DragImage, ALIGN_TOP_LEFT, SCALING_TILE, noMargins, target, rect);
        m_DragSource = row;
    }
    if (!rect.Contains(drag)) return;
    const bool isTask = !row->GetUID().empty();
    int markerY = 0;
    bool marker = true;
    // Splits the row into halves. With y 100 and height 20 the limit is 109: a pointer at 100 to
    // 108 drops before the row, one from 109 on drops after it. The marker is 2 pixels high and
    // straddles the edge, at 99 or at 119.
    if (drag.y < rect.y + rect.height - rect.height / 2 - 1)
    {
        markerY = rect.y - 1;
        if (isTask)
        {
            m_DropTarget = row;
            m_DropAfter = false;
        }
        else if (index > 0) // a header or separator hands the drop to the row above it
        {
            // The neighbour may not have been in view yet, so MakeRow is used instead of reading
            // the slot. The upper half of a first row that is no task has nothing above it, so it
            // gets neither target nor marker.
            m_DropTarget = MakeRow(index - 1);
            m_DropAfter = true;
        }
        else
            marker = false;
    }
    else
    {
        markerY = rect.y + rect.height - 1;
        if (isTask)
        {
            m_DropTarget = row;
            m_DropAfter = true;
        }
        else if (index + 1 < m_Rows.size())
        {
            // The lower half of a header passes the drop on to the front of the row below, usually
            // the first task of that group.
            m_DropTarget = MakeRow(index + 1);
            m_DropAfter = false;
        }
    }
    if (marker)
        DrawImage(&m_DragImage, ALIGN_TOP_LEFT, SCALING_TILE, noMargins, target,
                  wxRect(rect.x, markerY, rect.width, 2));
}

// ---- Input ------------------------------------------------------------------------------------------------

void CItemListTodo::EnableTooltips(bool enable)
{
    CWindowHost* host = Context().Host();
    CWindowTooltip* tooltip = host ? host->GetTooltipWindow() : nullptr;
    if (!tooltip) return;
    if (enable)
        tooltip->Enable(true);
    else
        tooltip->Disable();
}

EventResult CItemListTodo::OnLeftDown(wxMouseEvent& event)
{
    // The base handles the press first, and its answer stands when no custom order is on or the
    // press is outside the list.
    const EventResult result = CItemList::OnLeftDown(event);
    if (!ReadSettings().HasCustomOrder() || !Rect.Contains(event.GetPosition())) return result;
    // Only a window on the screen can hold the pointer (and only one there gets presses).
    CWindowImplWin32* impl = m_Window ? m_Window->GetImpl() : nullptr;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // window.
    if (impl && impl->IsVisible()) impl->CaptureMouse();
    m_PressPoint = event.GetPosition() - Rect.GetPosition();
    // Marks only a possible drag; OnMouseMove decides whether it becomes one. Tooltips stay off
    // until OnLeftUp turns them on again.
    m_Pressed = true;
    EnableTooltips(false);
    return EVENT_RESULT_REDRAW;
}

EventResult CItemListTodo::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition() - Rect.GetPosition();
    // Either axis is enough, but the distance must exceed the threshold: with 5, a move of 5
    // pixels does nothing and one of 6 starts the drag.
    if (!m_Dragging && m_Pressed &&
        (std::abs(point.x - m_PressPoint.x) > DRAG_THRESHOLD || std::abs(point.y - m_PressPoint.y) > DRAG_THRESHOLD))
    {
        wxDateTime date;
        // The press point is tested, not the current one, so a press on a header never turns into
        // a drag, wherever the pointer goes next.
        if (GetComponentAt(Rect.GetPosition() + m_PressPoint, date)) m_Dragging = true;
    }
    if (!m_Dragging) return CItemList::OnMouseMove(event);
    m_DragPoint = point;
    // The redraw does more than show the drag: it finds the source and target rows that OnLeftUp
    // uses.
    SetDirty();
    return EVENT_RESULT_REDRAW_CHANGED;
}

EventResult CItemListTodo::OnLeftUp(wxMouseEvent& event)
{
    // wxWidgets asserts when a window releases a mouse it does not hold, and OnLeftDown captures
    // only for a visible window.
    if (CWindowImplWin32* impl = m_Window ? m_Window->GetImpl() : nullptr)
        if (impl->HasCapture()) impl->ReleaseMouse();
    // Done before the early return below, so a plain click also brings the tooltips back.
    if (m_Pressed)
    {
        EnableTooltips(true);
        m_Pressed = false;
    }
    if (!m_Dragging) return CItemList::OnLeftUp(event);

    EventResult answer = EVENT_RESULT_REDRAW_CHANGED;
    // Either row may be missing if no draw found it, and a row dropped on itself changes nothing.
    if (m_DragSource && m_DropTarget && m_DragSource != m_DropTarget)
    {
        const wxString source = m_DragSource->GetUID();
        const wxString target = m_DropTarget->GetUID();
        if (CConfig* config = Context().Settings())
        {
            const int sourcePosition = config->GetCustomTodoPosition(source);
            const int targetPosition = config->GetCustomTodoPosition(target);
            LogDebug(wxS("Drag: %s - %i"), source, sourcePosition);
            LogDebug(wxS("Drop: %s - %i"), target, targetPosition);
            // For a target at position 4, a drop before it asks for 4 and a drop after it for 5.
            config->SetCustomTodoPosition(m_DropAfter ? targetPosition + 1 : targetPosition, source);
            config->WriteCustomTodoPositions();
        }
        // Reads both row pointers for their group values, so it must run before they are cleared
        // below.
        MoveToGroup(source);
        answer = EVENT_RESULT_UPDATE_ALL;
    }
    m_DragSource = m_DropTarget = nullptr;
    m_Dragging = false;
    SetDirty();
    return answer;
}

EventResult CItemListTodo::OnLeftDClick(wxMouseEvent& event)
{
    CAppRequests* requests = Context().Requests();
    if (!requests) return EVENT_RESULT_NONE;
    const int primary = ReadSettings().primary;
    CComponentStore* store = Context().Store();
    // Rows not made yet were never in view: the pointer is not over them.
    for (const auto& row : m_Rows)
    {
        // Only the text area of a row counts as a hit; a double click beside it falls through to
        // the plain new task at the end.
        if (!row || !row->GetTextRect().Contains(event.GetPosition())) continue;
        ComponentEntry* entry = store ? store->FindComponent(row->GetUID()) : nullptr;
        // A row without a live task, such as a header, starts a new task instead, preset with the
        // row's group value if it has one.
        if (entry && entry->component)
            requests->OpenEditor(entry, nullptr);
        else
            requests->NewTask(primary, row->GetData().IsNull() ? nullptr : &row->GetData());
        return EVENT_RESULT_NONE;
    }
    requests->NewTask(primary, nullptr);
    return EVENT_RESULT_NONE;
}

bool CItemListTodo::MoveToGroup(const wxString& uid)
{
    CComponentStore* store = Context().Store();
    if (!store || !m_DragSource || !m_DropTarget) return false;
    return TodoList::MoveToGroup(*store, ReadSettings().primary, uid, m_DragSource->GetData(), m_DropTarget->GetData());
}

std::unique_ptr<wxMenu> CItemListTodo::CreateContextMenu(const wxPoint& point, wxString& title)
{
    CAppRequests* requests = Context().Requests();
    std::unique_ptr<wxMenu> menu = requests ? requests->NewContextMenu() : nullptr;
    if (!menu) menu = std::make_unique<wxMenu>();
    wxDateTime date;
    ComponentEntry* entry = GetComponentAt(point, date);
    // An entry without a component is treated as no entry, so the menu context and the menu
    // entries below agree that no task was hit.
    if (entry && !entry->component) entry = nullptr;
    if (requests)
    {
        std::vector<ComponentEntry*> items;
        if (entry) items.push_back(entry);
        requests->SetMenuContext(m_Window ? m_Window->GetSkinName() : wxString(), Id, items, entry ? &date : nullptr);
    }
    TodoList::AppendMenuEntries(*menu, ReadSettings(), entry ? entry->component : nullptr);
    title = _("Todo list");
    return menu;
}

// ---- Values -----------------------------------------------------------------------------------------------

void CItemListTodo::Set(const wxString& key, const wxString& value)
{
    // Prefixes are matched on the lower-case copy, but the rest is cut from the original key and
    // keeps its case: "Header.Abc" passes on "Abc". Matching is at the start, so "overdueitem." is
    // not mistaken for "item.".
    const wxString lower = key.Lower();
    for (int index = 0; index < TODO_ROW_TEMPLATES; ++index)
        if (lower.StartsWith(TEMPLATE_PREFIXES[index]))
        {
            m_Appearances.Set(index, key.Mid(wxStrlen(TEMPLATE_PREFIXES[index])), value);
            SetDirty();
            return;
        }
    // Without a progress bar these keys go to the list base like any unknown key.
    if (lower.StartsWith(PROGRESS_PREFIX) && m_ProgressBar)
    {
        m_ProgressBar->Set(key.Mid(PROGRESS_PREFIX.length()), value);
        return;
    }
    CItemList::Set(key, value);
}

wxString CItemListTodo::Get(const wxString& key)
{
    // Must route keys as Set does, so that a value is read from the place it was written to.
    const wxString lower = key.Lower();
    for (int index = 0; index < TODO_ROW_TEMPLATES; ++index)
        if (lower.StartsWith(TEMPLATE_PREFIXES[index]))
            return m_Appearances.Get(index, key.Mid(wxStrlen(TEMPLATE_PREFIXES[index])));
    if (lower.StartsWith(PROGRESS_PREFIX) && m_ProgressBar)
        return m_ProgressBar->Get(key.Mid(PROGRESS_PREFIX.length()));
    return CItemList::Get(key);
}
