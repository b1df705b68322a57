// Skin items: CItemGroup, an item that holds other items laid out inside its rectangle and drawn into a
// canvas of its own, and CItemGroupScroll, a group whose content may be taller than the group and scrolls
// with a bar, a thumb and the mouse wheel. A group owns its children and its canvas.
#pragma once

#include "windows/shell/Item.h"
#include "windows/shell/WindowContainer.h"

#include <wx/dynarray.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class CItemGroup : public CItem
{
public:
    /// An empty group with a dirty canvas.
    CItemGroup(CSkin* skin, CWindowContainer* window);
    /// Copies the group and clones every child onto the copy's canvas.
    CItemGroup(const CItemGroup& other);
    ~CItemGroup() override;

    std::unique_ptr<CItem> Clone() const override;
    /// The group's own creation, then every child's.
    void Create() override;
    int ResolveWidth() override;
    int ResolveHeight() override;
    /// The base resolution; once x1 and x2 are resolved the children resolve against the group's width.
    int ResolveX(int parentWidth, CItem* previous) override;
    int ResolveY(int parentHeight, CItem* previous) override;
    /// The base rectangle, then every child placed relative to the group's top-left corner and moved onto
    /// the canvas.
    void SetRect(const wxSize& parentSize) override;
    void CreateTooltips() override;
    void ClearTooltips() override;
    /// The first tooltip of a child at the point made relative to the group.
    CTooltip* GetTooltip(const wxPoint& point) override;
    /// Draws the visible children into the canvas (when dirty or full) and copies it onto the target at the
    /// group's rectangle; returns the group's rectangle (nothing is drawn without children or size).
    wxRect Draw(wxImage& target, bool full) override;
    EventResult OnMouseMove(wxMouseEvent& event) override;
    EventResult OnLeftDown(wxMouseEvent& event) override;
    EventResult OnLeftUp(wxMouseEvent& event) override;
    /// Only to the visible children under the point.
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// The first menu of a child (visible or not) whose rectangle holds the relative point.
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override;
    void SetWindow(CWindowContainer* window) override;
    /// The group when its id is exactly id, else the first child that finds it.
    CItem* FindItem(const wxString& id) override;
    /// CONTENT_STATE_SHOWN when a child answers it, else _EMPTY when one answers that, else _NONE.
    int GetContentState() override;
    /// Every child's, shifted by the group's corner.
    void RegisterToolTip(int dx, int dy) override;
    /// Appends the child (none: nothing) and returns it, for the caller to go on setting it up.
    template <class T> T* AddItem(std::unique_ptr<T> item)
    {
        T* added = item.get();
        AppendChild(std::move(item));
        return added;
    }

    const std::vector<std::unique_ptr<CItem>>& GetChildren() const { return m_Children; }
    /// The layer the children draw into.
    CWindowLayer& GetCanvas() { return m_Canvas; }

protected:
    /// Offers a copy of the event, made relative to the group's corner and shifted down by offsetY, to
    /// every visible child (only those under the point with underPoint); the largest answer. A non-zero
    /// answer marks the group's own layer dirty.
    EventResult PassToChildren(wxMouseEvent& event, EventResult (CItem::*handler)(wxMouseEvent&), bool underPoint,
                               int offsetY);
    /// Draws the visible children into a new transparent canvas picture of the size.
    void DrawCanvas(const wxSize& size, bool full);
    /// The context menu of the children at the point relative to the group (shifted by offsetY).
    std::unique_ptr<wxMenu> ChildContextMenu(const wxPoint& point, wxString& title, int offsetY);
    /// The first tooltip of a child at the relative point (shifted by offsetY).
    CTooltip* ChildTooltip(const wxPoint& point, int offsetY);

    CWindowLayer m_Canvas;
    std::vector<std::unique_ptr<CItem>> m_Children;

private:
    void AppendChild(std::unique_ptr<CItem> item);
};

class CItemGroupScroll : public CItemGroup
{
public:
    CItemGroupScroll(CSkin* skin, CWindowContainer* window);
    CItemGroupScroll(const CItemGroupScroll& other) = default;

    std::unique_ptr<CItem> Clone() const override;
    /// The group's creation; the content is laid out again by the next ResolveY.
    void Create() override;
    /// The plain item resolution: the children are laid out by ResolveY.
    int ResolveX(int parentWidth, CItem* previous) override;
    /// Resolves the group, then lays the content out: its width is the group's less the bar column and
    /// its height the tallest child (ShrinkToFit makes a taller group as short as its content).
    int ResolveY(int parentHeight, CItem* previous) override;
    void SetRect(const wxSize& parentSize) override;
    CTooltip* GetTooltip(const wxPoint& point) override;
    /// The bar and thumb when the content does not fit (or always), then the visible part of the content.
    wxRect Draw(wxImage& target, bool full) override;
    EventResult OnMouseMove(wxMouseEvent& event) override;
    EventResult OnLeftDown(wxMouseEvent& event) override;
    EventResult OnLeftUp(wxMouseEvent& event) override;
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// Scrolls by the window's ListWheelScroll share of the content; NONE when everything fits.
    EventResult OnMouseWheel(wxMouseEvent& event) override;
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override;
    /// showscrollbaraways, shrinktofit, barelement, thumbelement, barscaling, thumbscaling, barmargins,
    /// thumbmargins here (each marks the layer dirty); the rest goes to CItem.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    int GetThumbPosition() const { return m_ThumbPosition; }
    const wxRect& GetThumbRect() const { return m_ThumbRect; }
    int GetContentWidth() const { return m_ContentWidth; }
    int GetContentHeight() const { return m_ContentHeight; }
    int GetBarWidth() const { return m_BarWidth; }
    /// The content row shown at the group's top: ContentHeight x ThumbPosition / height; 0 for a group
    /// without height (it neither scrolls nor shows a bar).
    int GetScrollOffset() const;

private:
    /// Frame 0 of the bar element, or null (logged at info level).
    const wxImage* GetBarImage() const;
    /// Frame 0 of the thumb element, else the frames ThumbState + 1 down to 1; null (logged) when none.
    const wxImage* GetThumbImage() const;
    /// Keeps the thumb within 0 .. height - thumb height.
    int ClampThumb(int position) const;
    void SetCapture(bool capture);

    int m_ThumbPosition = 0;
    int m_DragStartPosition = 0;
    int m_ContentWidth = -1;
    int m_ContentHeight = -1;
    wxRect m_ThumbRect;
    int m_BarWidth = 0;
    wxString m_BarElement;
    wxArrayInt m_BarMargins;
    int m_BarScaling = 0;
    wxString m_ThumbElement;
    wxArrayInt m_ThumbMargins;
    int m_ThumbScaling = 0;
    int m_ThumbState = 0; ///< 0 normal, 1 pressed, 2 mouse over
    wxPoint m_DragStart;
    bool m_Dragging = false;
    bool m_ShowScrollbarAlways = false;
    bool m_ShrinkToFit = false;
    bool m_ContentLaidOut = false; ///< since the last Create (a second pass would find the children resolved)
    int m_CanvasOffset = -1;       ///< the scroll offset the canvas was drawn at
};
