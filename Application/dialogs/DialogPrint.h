// Dialogs: CDialogPrint, the modal dialog that prints events and tasks as HTML pages (a list of the items
// or a month grid of the events) through the toolkit's HTML printing, with a preview and the page setup.
#pragma once

#include <libical/ical.h>
#include <wx/dialog.h>

#include <memory>
#include <vector>

class CSkinContext;
class wxCheckBox;
class wxCloseEvent;
class wxDatePickerCtrl;
class wxHtmlEasyPrinting;
class wxRadioBox;
struct ComponentEntry;

/// Numeric ids of the layout "PrintDialog".
enum PrintControlId
{
    ID_PRINT_RANGE = 1000,     ///< radio box: what is printed (PrintRange)
    ID_PRINT_FROM = 1001,      ///< first day of the month grid
    ID_PRINT_TO = 1002,        ///< last day of the month grid
    ID_PRINT_PREVIEW = 1003,   ///< button
    ID_PRINT_PRINT = 1004,     ///< button
    ID_PRINT_TITLE = 1005,     ///< check box: the month title above the grid
    ID_PRINT_PAGE_SETUP = 1006 ///< button
};

/// The choices of the range radio box, in its order.
enum PrintRange
{
    PRINT_ALL_ROWS = 0,
    PRINT_SELECTED_ROWS = 1,
    PRINT_MONTH_GRID = 2,
};

class CDialogPrint : public wxDialog
{
public:
    /// Opens the print dialog for the given items (clones are taken; the caller keeps its own).
    /// The items are the selected rows and, until SetItems gives others, all rows too. The month grid
    /// (of the store's events) is offered unless a task is among the items. context outlives the dialog.
    CDialogPrint(wxWindow* parent, const CSkinContext& context, const std::vector<icalcomponent*>& items);
    ~CDialogPrint() override;

    /// False when the layout is missing (the dialog is empty then).
    bool IsOk() const { return m_Range != nullptr; }

    /// The rows printed by "all rows" (clones are taken).
    void SetItems(const std::vector<icalcomponent*>& items);
    /// The rows printed by "selected rows" (clones are taken); that choice is offered only when there are
    /// some.
    void SetSelection(const std::vector<icalcomponent*>& items);

    /// The document for the current choice, generated afresh; it also turns the page for it (portrait
    /// for a list, landscape for the grid).
    wxString GetHtml();
    /// One item's block of the list.
    wxString GetItemHtml(icalcomponent* item) const;
    /// One event's text in the grid cell of day.
    wxString GetCellHtml(const ComponentEntry* entry, const wxDateTime& day) const;

    /// The toolkit's printing object (page setup and print data live there for the dialog's life).
    wxHtmlEasyPrinting* GetPrinting() const { return m_Printing.get(); }

    void OnRangeChanged(wxCommandEvent& event);
    /// Shows the document in the toolkit's preview window.
    void OnPreview(wxCommandEvent& event);
    /// Prints the document through the system's print dialog.
    void OnPrint(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    /// Close: saves the geometry and ends the modal loop with wxID_OK.
    void OnOK(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    struct ComponentFree
    {
        void operator()(icalcomponent* component) const { icalcomponent_free(component); }
    };
    using OwnedComponents = std::vector<std::unique_ptr<icalcomponent, ComponentFree>>;

    static OwnedComponents CloneAll(const std::vector<icalcomponent*>& items);
    static std::vector<icalcomponent*> Pointers(const OwnedComponents& items);
    /// Offers the choices the rows allow and moves off one that is no longer offered.
    void UpdateChoices();
    /// The date controls follow the choice: enabled only for the month grid.
    void UpdateDateControls();

    const CSkinContext& m_Context;
    OwnedComponents m_Selected;
    OwnedComponents m_All;
    bool m_Events = true; ///< no task among the rows: the month grid is offered
    wxRadioBox* m_Range = nullptr;
    wxDatePickerCtrl* m_From = nullptr;
    wxDatePickerCtrl* m_To = nullptr;
    wxCheckBox* m_Title = nullptr;
    std::unique_ptr<wxHtmlEasyPrinting> m_Printing;
};
