// Skin items: CItemButton, the picture that follows the mouse and posts the actions of its clicks,
// double-clicks and holds.
#include "windows/items/ItemButton.h"
#include "windows/shell/WindowContainer.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

namespace
{
/// The keys of each action slot, in the order of the slots; the second name may be empty.
const wxChar* const ACTION_KEYS[CItemButton::ACTION_COUNT][2] = {
    {wxS("action"), wxS("leftaction")},
    {wxS("dblclkaction"), wxS("leftdblclkaction")},
    {wxS("holdaction"), wxS("leftholdaction")},
    {wxS("rightaction"), wxS("")},
    {wxS("rightdblclkaction"), wxS("")},
    {wxS("rightholdaction"), wxS("")},
    {wxS("middleaction"), wxS("")},
    {wxS("middledblclkaction"), wxS("")},
    {wxS("middleholdaction"), wxS("")},
};
} // namespace

// The rate is a member of the base, so it can only be assigned once the base has been constructed.
CItemButton::CItemButton(CSkin* skin, CWindowContainer* window) : CItemImage(skin, window) { m_UpdateRate = 0; }

// The actions are held by unique_ptr and cannot be shared, so each slot gets its own clone.
// Changing or deleting one button then leaves the other's actions alone.
CItemButton::CItemButton(const CItemButton& other)
    : CItemImage(other), m_Tracking(other.m_Tracking), m_HasImage(other.m_HasImage), m_State(other.m_State)
{
    for (int slot = 0; slot < ACTION_COUNT; ++slot) m_Actions[slot] = CUtil::CloneAction(other.m_Actions[slot].get());
}

// The base's destructor cancels a hold action of ours still pending with the window.
CItemButton::~CItemButton() = default;

std::unique_ptr<CItem> CItemButton::Clone() const { return std::make_unique<CItemButton>(*this); }

// Turns a key into its slot number, or -1 if it names no action. Case does not matter, and both
// names of a left-button action lead to the same slot: "LeftAction" and "action" give 0,
// "rightaction" gives 3.
int CItemButton::ActionSlot(const wxString& key)
{
    const wxString k = key.Lower();
    for (int slot = 0; slot < ACTION_COUNT; ++slot)
        if (k == ACTION_KEYS[slot][0] || k == ACTION_KEYS[slot][1]) return slot;
    return -1;
}

// Takes ownership of the action. With a slot out of range nothing changes and the action is
// destroyed on return.
void CItemButton::SetAction(int slot, std::unique_ptr<CAction> action)
{
    if (slot < 0 || slot >= ACTION_COUNT) return;
    // The window may still have the old action pending as a bare pointer. It has to be cancelled
    // before the assignment below deletes that action, or the window would be left pointing at
    // freed memory.
    if (m_Window && m_Window->GetDelayedAction() == m_Actions[slot].get()) m_Window->CancelDelayedAction(this);
    m_Actions[slot] = std::move(action);
}

// Action keys are parsed into their slot and every other key goes to the image. Get splits the
// keys the same way.
void CItemButton::Set(const wxString& key, const wxString& value)
{
    const int slot = ActionSlot(key);
    if (slot >= 0)
        SetAction(slot, CUtil::ParseAction(value));
    else
        CItemImage::Set(key, value);
}

wxString CItemButton::Get(const wxString& key)
{
    const int slot = ActionSlot(key);
    if (slot >= 0) return CUtil::ActionToString(m_Actions[slot].get());
    return CItemImage::Get(key);
}

void CItemButton::Create()
{
    // The base's Create runs with frame 1 whatever the current state. Draw picks the frame for the
    // state later.
    m_Frame = 1;
    CItemImage::Create();
    // Variables are expanded in the stored actions themselves, so PostAction can send plain copies
    // without expanding again.
    if (m_Window)
        for (auto& action : m_Actions) m_Window->ExpandVariables(action.get());
    // Remembered so that Redraw need not look the picture up at each change of state. It is not
    // refreshed until Create runs again.
    m_HasImage = GetImage() != nullptr;
}

// Finds the picture for the current state, or null if there is no skin, no element name, no bitmap
// element or no usable frame.
const wxImage* CItemButton::GetImage()
{
    CElementBitmap* picture =
        (m_Skin && !m_Element.empty()) ? dynamic_cast<CElementBitmap*>(m_Skin->GetElement(m_Element)) : nullptr;
    if (!picture) return nullptr;
    // Starts at the state's own frame and falls back to lower ones: with m_State 2 it tries 3, 2,
    // 1 and then 0. An element with few frames therefore still shows something.
    for (int frame = m_State + 1; frame >= 0; --frame)
        if (const wxImage* image = picture->PictureOf(frame)) return image;
    return nullptr;
}

wxRect CItemButton::Draw(wxImage& target, bool full)
{
    // The frame is derived from the state at drawing time, so handlers only change m_State and
    // call Redraw.
    m_Frame = m_State + 1;
    return CItemImage::Draw(target, full);
}

// Every change of state ends here. Without a picture there is nothing to repaint, so the item is
// not marked dirty.
EventResult CItemButton::Redraw()
{
    if (!m_HasImage) return EVENT_RESULT_NONE;
    SetDirty();
    return EVENT_RESULT_REDRAW_CHANGED;
}

// Shared by the three mouse buttons, which differ only in the hold action they pass. The click
// action waits for the release.
EventResult CItemButton::OnButtonDown(wxMouseEvent& event, const CAction* holdAction)
{
    if (!Rect.Contains(event.GetPosition())) return EVENT_RESULT_NONE;
    m_State = STATE_PRESSED;
    m_Tracking = true;
    if (m_Window)
    {
        // The window receives a pointer to the action this button owns, with the button as its
        // owner. A press without a hold action clears whatever was still pending.
        if (holdAction)
            m_Window->SetDelayedAction(holdAction, this);
        else
            m_Window->CancelDelayedAction();
    }
    return Redraw();
}

// Posts the click only if the button still counts as pressed and the release falls inside it.
EventResult CItemButton::OnButtonUp(wxMouseEvent& event, const CAction* clickAction)
{
    // The pointer was dragged off, which OnMouseMove turned into the normal state, or no press
    // began here. Tracking ends and no click is posted.
    if (m_State != STATE_PRESSED)
    {
        m_Tracking = false;
        if (m_Window) m_Window->CancelDelayedAction();
        return EVENT_RESULT_NONE;
    }
    // The position is checked again because the release can come outside without a mouse move
    // before it.
    if (m_Tracking && Rect.Contains(event.GetPosition())) PostAction(clickAction);
    // The state goes to normal even with the pointer still inside, and the next mouse move sets it
    // to over.
    m_State = STATE_NORMAL;
    m_Tracking = false;
    if (m_Window) m_Window->CancelDelayedAction();
    return Redraw();
}

EventResult CItemButton::PostAction(const CAction* action)
{
    if (!action) return EVENT_RESULT_NONE;
    // The argument values were fixed by Create: the copy goes as it is.
    wxCommandEvent run(wxEVT_CONTROL_COMMAND, ID_CMD_RUN_ACTION);
    // The event carries a bare pointer and may be handled after the button's own action has been
    // replaced, so it gets a copy. Once posted, the copy belongs to the receiver, and if posting
    // fails it is deleted here.
    auto* copy = new CAction(*action);
    run.SetClientData(copy);
    if (!Context().PostCommand(run)) delete copy;
    // Posting does not alter the picture, so no redraw is asked for.
    return EVENT_RESULT_NONE;
}

// Works in two modes. During a press the state moves only between pressed and normal, and
// otherwise between over and normal. A redraw is requested only when the state changes.
EventResult CItemButton::OnMouseMove(wxMouseEvent& event)
{
    const bool inside = Rect.Contains(event.GetPosition());
    if (m_Tracking)
    {
        if (inside && m_State == STATE_NORMAL)
        {
            // Coming back in during a press shows the button pressed again and lets the release
            // count as a click, but the hold action is not started anew.
            m_State = STATE_PRESSED;
            return Redraw();
        }
        if (!inside && m_State == STATE_PRESSED)
        {
            // Leaving the button gives up the hold, while m_Tracking stays set so that the pointer
            // can return.
            if (m_Window) m_Window->CancelDelayedAction();
            m_State = STATE_NORMAL;
            return Redraw();
        }
        return EVENT_RESULT_NONE;
    }
    if (inside && m_State != STATE_OVER)
    {
        m_State = STATE_OVER;
        return Redraw();
    }
    if (!inside && m_State != STATE_NORMAL)
    {
        m_State = STATE_NORMAL;
        return Redraw();
    }
    return EVENT_RESULT_NONE;
}

EventResult CItemButton::OnLeftDown(wxMouseEvent& event) { return OnButtonDown(event, m_Actions[LEFT_HOLD].get()); }
EventResult CItemButton::OnLeftUp(wxMouseEvent& event) { return OnButtonUp(event, m_Actions[LEFT_CLICK].get()); }
// A double-click posts at once and leaves the state and the tracking as they are.
EventResult CItemButton::OnLeftDClick(wxMouseEvent&) { return PostAction(m_Actions[LEFT_DCLICK].get()); }
EventResult CItemButton::OnRightDown(wxMouseEvent& event) { return OnButtonDown(event, m_Actions[RIGHT_HOLD].get()); }
EventResult CItemButton::OnRightUp(wxMouseEvent& event) { return OnButtonUp(event, m_Actions[RIGHT_CLICK].get()); }
EventResult CItemButton::OnRightDClick(wxMouseEvent&) { return PostAction(m_Actions[RIGHT_DCLICK].get()); }
EventResult CItemButton::OnMiddleDown(wxMouseEvent& event) { return OnButtonDown(event, m_Actions[MIDDLE_HOLD].get()); }
EventResult CItemButton::OnMiddleUp(wxMouseEvent& event) { return OnButtonUp(event, m_Actions[MIDDLE_CLICK].get()); }
EventResult CItemButton::OnMiddleDClick(wxMouseEvent&) { return PostAction(m_Actions[MIDDLE_DCLICK].get()); }
