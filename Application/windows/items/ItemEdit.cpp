// Skin items: the edit item, its native field and its Enter and change actions.
#include "windows/items/ItemEdit.h"
#include "windows/shell/WindowContainer.h"
#include "core/Action.h"
#include "core/Log.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

// Puts a native one-line field over a skin window and ties it to the item's settings. Create
// obtains the control from the window's implementation and fills it from the stored values; Draw
// paints nothing but renews its colours, font, visibility and place. The control reports back
// through OnEnter and OnTextChanged, which both end in Post: the typed text goes into the window
// variable first, then the action is posted. A null control is normal before Create or when none
// could be made, so the methods test for it.
CItemEdit::CItemEdit(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

// The copy starts without a control. It takes m_Text, the configured text, so what the user has
// typed into the other field is not carried over.
CItemEdit::CItemEdit(const CItemEdit& other)
    : CItem(other), m_Text(other.m_Text), m_InfoText(other.m_InfoText), m_Element(other.m_Element),
      m_TextColor(other.m_TextColor), m_InfoColor(other.m_InfoColor), m_BgColor(other.m_BgColor),
      m_Action(CUtil::CloneAction(other.m_Action.get())), m_UpdateAction(CUtil::CloneAction(other.m_UpdateAction.get()))
{
}

// The control goes before the actions: it may still tell its listener while it closes.
CItemEdit::~CItemEdit() { m_Control.reset(); }

void CItemEdit::SetAction(std::unique_ptr<CAction> action) { m_Action = std::move(action); }
void CItemEdit::SetUpdateAction(std::unique_ptr<CAction> action) { m_UpdateAction = std::move(action); }

void CItemEdit::ApplyColors()
{
    if (!m_Control) return;
    // With a skin the names are looked up there; without one the text is parsed as a colour
    // directly.
    auto colour = [this](const wxString& name)
    { return m_Skin ? m_Skin->GetColor(name) : CUtil::StringToColour(name); };
    m_Control->SetColors(colour(m_TextColor), colour(m_InfoColor), colour(m_BgColor));
}

bool CItemEdit::ApplyFont()
{
    // The cast gives null both for a missing element and for one of another type, so the callers
    // log the two cases alike.
    auto* font = dynamic_cast<CElementFont*>(m_Skin ? m_Skin->GetElement(m_Element) : nullptr);
    if (!font || !m_Control) return false;
    m_Control->SetFont(font->GetFont());
    return true;
}

void CItemEdit::Create()
{
    CItem::Create();
    // A later Create keeps the existing control. A failed attempt leaves the pointer null, and the
    // next Create tries again.
    if (!m_Control)
    {
        CWindowImplWin32* impl = m_Window ? m_Window->GetImpl() : nullptr;
        if (impl) m_Control.reset(impl->CreateEditControl(Rect, this));
        if (!m_Control) return;
    }
    m_Control->SetText(m_Text);
    m_Control->SetHintText(m_InfoText);
    ApplyColors();
    if (!ApplyFont()) LogInfo(wxS("CItemEdit::Create(): Unsupported element \"%s\""), m_Element);
}

wxRect CItemEdit::Draw(wxImage&, bool)
{
    if (!m_Control) return Rect;
    ApplyColors();
    if (!ApplyFont()) LogInfo(wxS("CItemEdit::Draw(): Unsupported element \"%s\""), m_Element);
    m_Control->Show(m_Visible);
    // The field lies over the window, whose picture is the layout scaled by the window's scale.
    const int scale = m_Window ? m_Window->GetScale() : 100;
    // Integer arithmetic cuts fractions off: at a scale of 150 an x of 15 becomes 2250 / 100 = 22.
    m_Control->SetRect(
        wxRect(Rect.x * scale / 100, Rect.y * scale / 100, Rect.width * scale / 100, Rect.height * scale / 100));
    return Rect;
}

void CItemEdit::Post(const CAction* action)
{
    if (!action || !m_Visible || !m_Control || !m_Window) return;
    // The text reaches the script only as an argument value, never as part of the action's text.
    m_Window->SetVariable(wxS("#TEXT#"), m_Control->GetText());
    m_Window->PostAction(action);
}

void CItemEdit::OnEnter() { Post(m_Action.get()); }
void CItemEdit::OnTextChanged() { Post(m_UpdateAction.get()); }

/// The keys of the field itself: before the field exists they are neither set nor read.
static bool IsFieldKey(const wxString& key)
{
    return key == wxS("text") || key == wxS("element") || key == wxS("textcolor") || key == wxS("bgcolor") ||
           key == wxS("action") || key == wxS("updateaction");
}

void CItemEdit::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    // The text branch below uses m_Control without a test of its own, so this return must stay
    // ahead of it.
    if (!m_Control && IsFieldKey(k)) return;
    if (k == wxS("text"))
    {
        m_Text = value;
        m_Control->SetText(value);
    }
    else if (k == wxS("element"))
    {
        m_Element = value;
        if (!ApplyFont()) LogInfo(wxS("CItemEdit::Set(): Unsupported element \"%s\""), value);
    }
    else if (k == wxS("textcolor"))
    {
        m_TextColor = value;
        // The control gets the new colour at the next Draw, through ApplyColors.
        SetDirty();
    }
    else if (k == wxS("bgcolor"))
    {
        m_BgColor = value;
        SetDirty();
    }
    else if (k == wxS("action"))
        m_Action = CUtil::ParseAction(value);
    else if (k == wxS("updateaction"))
        m_UpdateAction = CUtil::ParseAction(value);
    else
    {
        CItem::Set(key, value);
        // Applied at once, without waiting for the next Draw.
        if (k == wxS("visible") && m_Control) m_Control->Show(m_Visible);
    }
}

wxString CItemEdit::Get(const wxString& key)
{
    const wxString k = key.Lower();
    if (!m_Control && IsFieldKey(k)) return wxEmptyString;
    // Asks the live control, because typing does not change m_Text.
    if (k == wxS("text")) return m_Control->GetText();
    if (k == wxS("element")) return m_Element;
    if (k == wxS("textcolor")) return m_TextColor;
    if (k == wxS("bgcolor")) return m_BgColor;
    if (k == wxS("action")) return CUtil::ActionToString(m_Action.get());
    if (k == wxS("updateaction")) return CUtil::ActionToString(m_UpdateAction.get());
    return CItem::Get(key);
}
