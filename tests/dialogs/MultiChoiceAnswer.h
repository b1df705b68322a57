// Tests of the dialogs: answering the toolkit's modal multiple-choice dialog as a user does.
#pragma once

#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/timer.h>

#include <string>
#include <vector>

namespace Test
{
/// The first list box among the window's children, at any depth; null when there is none.
inline wxListBox* FindListBox(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (auto* list = wxDynamicCast(child, wxListBox)) return list;
        if (wxListBox* inner = FindListBox(child)) return inner;
    }
    return nullptr;
}

/// While it lives, the next modal multiple-choice dialog is answered: the listed texts chosen and OK
/// pressed (or the dialog cancelled when cancel is set). What the dialog offered and had ticked is kept.
class MultiChoiceAnswer
{
public:
    explicit MultiChoiceAnswer(std::vector<wxString> select, bool cancel = false)
        : m_Select(std::move(select)), m_Cancel(cancel)
    {
        m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
        m_Timer.Start(50);
    }
    std::vector<wxString> offered, preselected;
    bool answered = false;

private:
    void Answer()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxMultiChoiceDialog*>(window); dialog && dialog->IsModal() && !answered)
            {
                answered = true;
                m_Timer.Stop();
                wxArrayInt chosen;
                wxListBox* list = FindListBox(dialog);
                auto* checks = wxDynamicCast(list, wxCheckListBox);
                for (unsigned i = 0; checks && i < checks->GetCount(); ++i)
                    if (checks->IsChecked(i)) preselected.push_back(checks->GetString(i));
                for (unsigned i = 0; list && i < list->GetCount(); ++i)
                {
                    offered.push_back(list->GetString(i));
                    for (const wxString& text : m_Select)
                        if (text == list->GetString(i)) chosen.Add(static_cast<int>(i));
                }
                dialog->SetSelections(chosen);
                if (m_Cancel)
                {
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                // OK as the user presses it: the dialog reads the choices from its list.
                wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                press.SetEventObject(dialog->FindWindow(wxID_OK));
                dialog->GetEventHandler()->ProcessEvent(press);
            }
    }
    std::vector<wxString> m_Select;
    bool m_Cancel;
    wxTimer m_Timer;
};
} // namespace Test
