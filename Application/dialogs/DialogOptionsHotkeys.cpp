// Dialogs: the options dialog's Hotkeys page: the list of system-wide hot keys, each a key combination
// and the script function it runs. The rows are copies of the settings' list until OK writes them; the
// refresh that OK posts grabs the new combinations.
#include "dialogs/DialogOptions.h"

#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"
#include "core/Util.h"
#include "dialogs/HotkeyControl.h"
#include "skin/SkinManager.h"
#include "windows/shell/SkinContext.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

namespace
{
/// Controls of the layout "HotkeysPanel".
enum HotkeysControlId
{
    ID_HOTKEY_LIST = 1300,
    ID_HOTKEY_FUNCTION = 1301,
    ID_HOTKEY_FIELD = 1302,
    ID_HOTKEY_CHANGE = 1303,
    ID_HOTKEY_ADD = 1304,
    ID_HOTKEY_REMOVE = 1305,
};

constexpr int COLUMN_HOTKEY = 0;
constexpr int COLUMN_FUNCTION = 1;

/// The first selected row, or -1.
long FirstSelected(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

void EnableWindow(wxWindow* parent, int id, bool enable)
{
    if (wxWindow* window = parent ? parent->FindWindow(id) : nullptr) window->Enable(enable);
}
} // namespace

void CDialogOptions::CreateHotkeysPage()
{
    wxPanel* page = wxXmlResource::Get()->LoadPanel(this, wxS("HotkeysPanel"));
    m_HotkeyList = page ? wxDynamicCast(page->FindWindow(ID_HOTKEY_LIST), wxListCtrl) : nullptr;
    m_FunctionChoice = page ? wxDynamicCast(page->FindWindow(ID_HOTKEY_FUNCTION), wxChoice) : nullptr;
    wxWindow* placeholder = page ? page->FindWindow(ID_HOTKEY_FIELD) : nullptr;
    wxSizer* fieldSizer = placeholder ? placeholder->GetContainingSizer() : nullptr;
    if (!m_HotkeyList || !m_FunctionChoice || !fieldSizer)
    {
        // A layout without the page's controls leaves the page empty rather than half working.
        LogError(wxS("CDialogOptions::CreateHotkeysPage(): The layout HotkeysPanel is missing or incomplete"));
        if (page) page->Destroy();
        m_HotkeyList = nullptr;
        m_FunctionChoice = nullptr;
        m_Pages[PAGE_HOTKEYS] =
            new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
        return;
    }
    m_Pages[PAGE_HOTKEYS] = page;

    // The layout holds a plain field where the hot-key field goes: it takes the same place in the sizer.
    int index = 0;
    for (const wxSizerItem* item : fieldSizer->GetChildren())
    {
        if (item->GetWindow() == placeholder) break;
        ++index;
    }
    // The field's parent is the placeholder's: in a box sizer's group that is the static box.
    wxWindow* fieldParent = placeholder->GetParent();
    fieldSizer->Detach(placeholder);
    placeholder->Destroy();
    m_HotkeyField = new CHotkeyControl(fieldParent, ID_HOTKEY_FIELD);
    fieldSizer->Insert(index, m_HotkeyField, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Tab order as the layout reads: the field before the function choice.
    m_HotkeyField->MoveBeforeInTabOrder(m_FunctionChoice);

    // The functions are those of the scripts loaded now; scripts loaded later appear at the next opening.
    lua_State* L = m_Services.context ? m_Services.context->LuaState() : nullptr;
    m_HotkeyFunctions = L ? CSkinManager::GetHotkeyFunctions(L) : wxArrayString();
    for (const wxString& function : m_HotkeyFunctions) m_FunctionChoice->Append(CUtil::GetHotkeyLabel(function));
    if (!m_HotkeyFunctions.empty()) m_FunctionChoice->SetSelection(0);

    m_HotkeyList->InsertColumn(COLUMN_HOTKEY, _("Hotkey"), wxLIST_FORMAT_LEFT, 160);
    m_HotkeyList->InsertColumn(COLUMN_FUNCTION, _("Function"), wxLIST_FORMAT_LEFT, 200);
    if (const CConfig* settings = Settings())
    {
        for (const auto& stored : settings->Hotkeys)
        {
            m_Hotkeys.push_back(std::make_unique<CHotkeyInfo>(*stored));
            const long row =
                m_HotkeyList->InsertItem(m_HotkeyList->GetItemCount(), CHotkeyControl::GetHotkeyText(*stored));
            m_HotkeyList->SetItem(row, COLUMN_FUNCTION, CUtil::GetHotkeyLabel(stored->function));
        }
    }

    m_HotkeyField->Bind(wxEVT_TEXT, &CDialogOptions::OnHotkeyText, this);
    m_HotkeyList->Bind(wxEVT_LIST_ITEM_SELECTED, &CDialogOptions::OnHotkeySelected, this);
    m_HotkeyList->Bind(wxEVT_LIST_ITEM_DESELECTED, &CDialogOptions::OnHotkeySelected, this);
    page->Bind(wxEVT_BUTTON, &CDialogOptions::OnChangeHotkey, this, ID_HOTKEY_CHANGE);
    page->Bind(wxEVT_BUTTON, &CDialogOptions::OnAddHotkey, this, ID_HOTKEY_ADD);
    page->Bind(wxEVT_BUTTON, &CDialogOptions::OnRemoveHotkey, this, ID_HOTKEY_REMOVE);
}

void CDialogOptions::WriteHotkeysPage()
{
    CConfig* settings = Settings();
    // A page that could not be built never read the settings' list: writing its empty list would lose it.
    if (!settings || !m_HotkeyList) return;
    std::vector<CHotkeyInfo*> hotkeys;
    hotkeys.reserve(m_Hotkeys.size());
    for (const auto& hotkey : m_Hotkeys) hotkeys.push_back(hotkey.get());
    settings->WriteHotkeys(hotkeys);
}

void CDialogOptions::UpdateHotkeyControls()
{
    if (!m_HotkeyList || !m_HotkeyField) return;
    const bool key = !m_HotkeyField->GetValue().empty();
    const bool row = FirstSelected(m_HotkeyList) != -1;
    // A row needs a function: without any on offer nothing can be added or changed.
    const bool function = m_FunctionChoice && m_FunctionChoice->GetSelection() != wxNOT_FOUND;
    wxWindow* page = m_Pages[PAGE_HOTKEYS];
    EnableWindow(page, ID_HOTKEY_ADD, key && function);
    EnableWindow(page, ID_HOTKEY_CHANGE, key && row && function);
    EnableWindow(page, ID_HOTKEY_REMOVE, row);
    m_FunctionChoice->Enable(!m_HotkeyFunctions.empty());
}

void CDialogOptions::OnHotkeyText(wxCommandEvent& event)
{
    event.Skip();
    UpdateControls();
}

void CDialogOptions::OnHotkeySelected(wxListEvent& event)
{
    event.Skip();
    // The selected row's function is shown in the choice, so that Change keeps it unless another is chosen.
    const long row = FirstSelected(m_HotkeyList);
    if (row >= 0 && row < static_cast<long>(m_Hotkeys.size()))
    {
        const int offered = m_HotkeyFunctions.Index(m_Hotkeys[row]->function, true);
        if (offered != wxNOT_FOUND) m_FunctionChoice->SetSelection(offered);
    }
    UpdateControls();
}

void CDialogOptions::OnAddHotkey(wxCommandEvent&)
{
    const int function = m_FunctionChoice->GetSelection();
    const CHotkeyInfo& captured = m_HotkeyField->GetHotkey();
    const wxString text = CHotkeyControl::GetHotkeyText(captured);
    if (function == wxNOT_FOUND || text.empty()) return;
    auto hotkey = std::make_unique<CHotkeyInfo>();
    hotkey->keyCode = captured.keyCode;
    hotkey->modifiers = captured.modifiers;
    hotkey->function = m_HotkeyFunctions[function];
    const long row = m_HotkeyList->InsertItem(m_HotkeyList->GetItemCount(), text);
    m_HotkeyList->SetItem(row, COLUMN_FUNCTION, CUtil::GetHotkeyLabel(hotkey->function));
    m_Hotkeys.push_back(std::move(hotkey));
    m_HotkeyField->Clear();
    UpdateControls();
}

void CDialogOptions::OnChangeHotkey(wxCommandEvent& event)
{
    if (m_HotkeyField->GetValue().empty())
    {
        OnRemoveHotkey(event);
        return;
    }
    const long row = FirstSelected(m_HotkeyList);
    const int function = m_FunctionChoice->GetSelection();
    const CHotkeyInfo& captured = m_HotkeyField->GetHotkey();
    const wxString text = CHotkeyControl::GetHotkeyText(captured);
    if (row >= 0 && row < static_cast<long>(m_Hotkeys.size()) && function != wxNOT_FOUND && !text.empty())
    {
        CHotkeyInfo& hotkey = *m_Hotkeys[row];
        hotkey.keyCode = captured.keyCode;
        hotkey.modifiers = captured.modifiers;
        hotkey.function = m_HotkeyFunctions[function];
        m_HotkeyList->SetItem(row, COLUMN_HOTKEY, text);
        m_HotkeyList->SetItem(row, COLUMN_FUNCTION, CUtil::GetHotkeyLabel(hotkey.function));
    }
    m_HotkeyField->Clear();
    UpdateControls();
}

void CDialogOptions::OnRemoveHotkey(wxCommandEvent&)
{
    const long row = FirstSelected(m_HotkeyList);
    if (row >= 0 && row < static_cast<long>(m_Hotkeys.size()))
    {
        m_HotkeyList->DeleteItem(row);
        m_Hotkeys.erase(m_Hotkeys.begin() + row);
    }
    m_HotkeyField->Clear();
    // Deleting the selected row sends no deselection, and clearing an empty field reports nothing: the
    // buttons follow here.
    UpdateControls();
}
