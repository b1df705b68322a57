// Skin items: CItemButton, a picture whose frame follows the mouse (normal, pressed, mouse over) and
// which posts script actions for clicks, double-clicks and holds of the three mouse buttons.
#pragma once

#include "windows/items/ItemImage.h"

#include <memory>

class CAction;

class CItemButton : public CItemImage
{
public:
    /// The three mouse buttons and the three things each can do, in the order of m_Actions.
    enum
    {
        LEFT_CLICK,
        LEFT_DCLICK,
        LEFT_HOLD,
        RIGHT_CLICK,
        RIGHT_DCLICK,
        RIGHT_HOLD,
        MIDDLE_CLICK,
        MIDDLE_DCLICK,
        MIDDLE_HOLD,
        ACTION_COUNT
    };
    /// State: normal, pressed, mouse over; the frame drawn is the state plus one.
    enum
    {
        STATE_NORMAL = 0,
        STATE_PRESSED = 1,
        STATE_OVER = 2
    };

    CItemButton(CSkin* skin, CWindowContainer* window);
    /// Copies the keys, the state and deep copies of the actions.
    CItemButton(const CItemButton& other);
    ~CItemButton() override;

    std::unique_ptr<CItem> Clone() const override;
    /// Sizes by the normal frame, fixes the actions' argument values from the window's variables now.
    void Create() override;
    wxRect Draw(wxImage& target, bool full) override;

    EventResult OnMouseMove(wxMouseEvent& event) override;
    EventResult OnLeftDown(wxMouseEvent& event) override;
    EventResult OnLeftUp(wxMouseEvent& event) override;
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    EventResult OnRightDown(wxMouseEvent& event) override;
    EventResult OnRightUp(wxMouseEvent& event) override;
    EventResult OnRightDClick(wxMouseEvent& event) override;
    EventResult OnMiddleDown(wxMouseEvent& event) override;
    EventResult OnMiddleUp(wxMouseEvent& event) override;
    EventResult OnMiddleDClick(wxMouseEvent& event) override;

    /// The action keys ("action", "leftaction", "dblclkaction", ...) first; they do not mark the layer
    /// dirty. Others go to CItemImage.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;
    /// Frame state + 1 of the picture element, else the next lower frame that exists; null when none
    /// does or the element is no picture (nothing logged).
    const wxImage* GetImage() override;

    /// Replaces the action of a slot (owned from then on; null clears it).
    void SetAction(int slot, std::unique_ptr<CAction> action);
    const CAction* GetAction(int slot) const { return m_Actions[slot].get(); }
    int GetState() const { return m_State; }

private:
    EventResult OnButtonDown(wxMouseEvent& event, const CAction* holdAction);
    EventResult OnButtonUp(wxMouseEvent& event, const CAction* clickAction);
    EventResult PostAction(const CAction* action);
    /// Marks the layer dirty and asks for a redraw when there is a picture; 0 otherwise.
    EventResult Redraw();
    /// The slot of an action key, -1 for another key.
    static int ActionSlot(const wxString& key);

    bool m_Tracking = false;
    bool m_HasImage = false;
    int m_State = STATE_NORMAL;
    std::unique_ptr<CAction> m_Actions[ACTION_COUNT];
};
