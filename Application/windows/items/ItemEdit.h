// Skin items: CItemEdit, a one-line text field over a skin window (a quick-add box, say). Owns its native
// edit control and its two actions; Enter and every change run an action that gets the typed text
// through the window variable "#TEXT#".
#pragma once

#include "windows/shell/Item.h"
#include "windows/shell/NativeEditControl.h"

#include <memory>

class CAction;

class CItemEdit : public CItem, public CNativeEditListener
{
public:
    CItemEdit(CSkin* skin, CWindowContainer* window);
    /// Copies every key and deep copies of both actions; the copy makes its own control at its first Create.
    CItemEdit(const CItemEdit& other);
    ~CItemEdit() override;

    std::unique_ptr<CItem> Clone() const override { return std::make_unique<CItemEdit>(*this); }
    /// The base's Create; makes the control on first use, then puts the configured text, hint, colours and
    /// font into it (so every layout shows the configured text again).
    void Create() override;
    /// Draws nothing: colours and font again, the control shown by the visible flag and moved over the
    /// item's rectangle. Returns the rectangle.
    wxRect Draw(wxImage& target, bool full) override;

    /// "text", "element", "textcolor", "bgcolor", "action", "updateaction", "visible"; others as the base.
    /// Before the control exists the field's own keys are neither set nor read (they read as ""); the
    /// position keys and "visible" reach the base at any time.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    /// Posts the action with "#TEXT#" set to the field's text (visible items only).
    void OnEnter() override;
    /// The same with the change action.
    void OnTextChanged() override;

    // What the node reader sets before the first Create.
    void SetText(const wxString& text) { m_Text = text; }
    void SetInfoText(const wxString& text) { m_InfoText = text; }
    void SetElement(const wxString& element) { m_Element = element; }
    void SetTextColor(const wxString& colour) { m_TextColor = colour; }
    void SetInfoColor(const wxString& colour) { m_InfoColor = colour; }
    void SetBgColor(const wxString& colour) { m_BgColor = colour; }
    /// Takes the action over (null: none).
    void SetAction(std::unique_ptr<CAction> action);
    void SetUpdateAction(std::unique_ptr<CAction> action);

    /// The field, or null before the first Create or when none could be made.
    CNativeEditControl* GetControl() const { return m_Control.get(); }

private:
    void ApplyColors();
    /// Gives the control the element's font; false when the element is no system font.
    bool ApplyFont();
    void Post(const CAction* action);

    std::unique_ptr<CNativeEditControl> m_Control;
    wxString m_Text;
    wxString m_InfoText;
    wxString m_Element;
    wxString m_TextColor;
    wxString m_InfoColor;
    wxString m_BgColor;
    std::unique_ptr<CAction> m_Action;       ///< run on Enter
    std::unique_ptr<CAction> m_UpdateAction; ///< run on every change
};
