// Composition root: CApplicationRequests, what the skin windows, their items and the editors ask of the
// application (CAppRequests): the event and task editors, the control window's menu context and main menu,
// the program's popup menu kind, links, and the redraw after an editor saved.
#pragma once

#include "windows/shell/AppRequests.h"

class CSorvandine;
class wxFrame;

class CApplicationRequests : public CAppRequests
{
public:
    /// Requests answered by app (which outlives this object).
    explicit CApplicationRequests(CSorvandine& app) : m_App(app) {}

    void OpenEditor(ComponentEntry* entry, const wxDateTime* day) override;
    void NewEvent(const wxDateTime* day) override;
    void NewTask(int presetField, const wxVariant* presetValue) override;
    /// Nothing without a control window.
    void SetMenuContext(const wxString& skin, const wxString& itemId, const std::vector<ComponentEntry*>& items,
                        const wxDateTime* date) override;
    void ForgetMenuDate() override;
    std::unique_ptr<wxMenu> NewContextMenu() override;
    /// The control window's main menu; null without a control window.
    std::unique_ptr<wxMenu> CreateMainMenu(CWindowBase* window, const wxPoint& point) override;
    /// CUtil::OpenLink: only web, mail and file targets, started without a shell.
    void OpenLink(const CTextLink* link) override;
    /// Redraws every window (the saved item shows at once).
    void Saved() override;

    /// Shows a new editor and brings it to the front.
    static void ShowEditor(wxFrame* editor);

private:
    CSorvandine& m_App;
};
