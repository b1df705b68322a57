// Dialogs: CDialogPrint, the print dialog (what to print, the grid's dates, preview, print, page setup).
#include "dialogs/DialogPrint.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/DisplayInfo.h"
#include "dialogs/PrintHtml.h"
#include "windows/shell/SkinContext.h"

#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/datectrl.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace
{
/// Name under which the dialog's geometry is kept.
const wxChar* const GEOMETRY_NAME = wxS("Print");
/// Page number and page count at the foot of every page.
const wxChar* const PAGE_FOOTER = wxS("<center>@PAGENUM@/@PAGESCNT@</center>");
/// The seven HTML font sizes (size=1 ... size=7), in points.
const int FONT_SIZES[7] = {7, 8, 10, 12, 16, 22, 30};
/// Page margins on every side, in millimetres.
constexpr int PAGE_MARGIN_MM = 20;
/// The preview window's size where no display is known, the toolkit's own.
constexpr int PREVIEW_DEFAULT_WIDTH = 650;
constexpr int PREVIEW_DEFAULT_HEIGHT = 500;

/// A printout that prints a document too wide for the page as it comes (cut at the page's edge) instead of
/// asking the user whether to go on, before the preview and before printing.
class FittingPrintout : public wxHtmlPrintout
{
public:
    using wxHtmlPrintout::wxHtmlPrintout;

private:
    bool CheckFit(const wxSize&, const wxSize&) const override { return true; }
};

/// The toolkit's HTML printing with the printouts above, each with the page number footer, the fonts and
/// the margins of the page setup (where the user's changes of the page setup go).
class FittingPrinting : public wxHtmlEasyPrinting
{
public:
    /// displays: where the preview window is sized to the display of the parent.
    FittingPrinting(const wxString& name, wxWindow* parent, const CDisplayInfo& displays)
        : wxHtmlEasyPrinting(name, parent), m_Displays(displays)
    {
        wxPageSetupDialogData* setup = GetPageSetupData();
        setup->SetMarginTopLeft(wxPoint(PAGE_MARGIN_MM, PAGE_MARGIN_MM));
        setup->SetMarginBottomRight(wxPoint(PAGE_MARGIN_MM, PAGE_MARGIN_MM));
    }

protected:
    wxHtmlPrintout* CreatePrintout() override
    {
        auto* printout = new FittingPrintout(GetName());
        printout->SetFonts(wxEmptyString, wxEmptyString, FONT_SIZES);
        printout->SetFooter(PAGE_FOOTER, wxPAGE_ALL);
        printout->SetMargins(*GetPageSetupData());
        return printout;
    }

    /// The toolkit's preview, in a window of most of the display (the toolkit's own is a small one
    /// whatever the screen, where a landscape page shows only in part).
    bool DoPreview(wxHtmlPrintout* shown, wxHtmlPrintout* printed) override
    {
        wxPrintDialogData printData(*GetPrintData());
        auto* preview = new wxPrintPreview(shown, printed, &printData);
        if (!preview->IsOk())
        {
            delete preview;
            return false;
        }
        wxSize size(PREVIEW_DEFAULT_WIDTH, PREVIEW_DEFAULT_HEIGHT);
        const int display = m_Displays.GetFromWindow(GetParentWindow());
        if (display != wxNOT_FOUND)
        {
            const wxRect area = m_Displays.GetClientArea(static_cast<unsigned>(display));
            size.Set(std::max(size.x, area.width * 4 / 5), std::max(size.y, area.height * 9 / 10));
            size.DecTo(area.GetSize());
        }
        auto* frame =
            new wxPreviewFrame(preview, GetParentWindow(), GetName() + _(" Preview"), wxDefaultPosition, size);
        frame->Centre(wxBOTH);
        frame->Initialize();
        frame->Show(true);
        return true;
    }

private:
    const CDisplayInfo& m_Displays;
};
} // namespace

CDialogPrint::CDialogPrint(wxWindow* parent, const CSkinContext& context, const std::vector<icalcomponent*>& items)
    : m_Context(context)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, wxS("PrintDialog")))
    {
        LogError(wxS("CDialogPrint::CDialogPrint(): The layout has no dialog PrintDialog"));
        return;
    }
    SetTitle(_("Print items") + wxS(" .:. Sorvandine2"));
    m_Range = wxDynamicCast(FindWindow(ID_PRINT_RANGE), wxRadioBox);
    m_From = wxDynamicCast(FindWindow(ID_PRINT_FROM), wxDatePickerCtrl);
    m_To = wxDynamicCast(FindWindow(ID_PRINT_TO), wxDatePickerCtrl);
    m_Title = wxDynamicCast(FindWindow(ID_PRINT_TITLE), wxCheckBox);
    if (!m_Range || m_Range->GetCount() < 3 || !m_From || !m_To || !m_Title)
    {
        LogError(wxS("CDialogPrint::CDialogPrint(): The layout PrintDialog lacks a control"));
        m_Range = nullptr;
        return;
    }

    // The grid covers the current month by default.
    wxDateTime from = CUtil::Now().GetDateOnly();
    CUtil::SubtractDays(from, from.GetDay() - 1);
    wxDateTime to = from;
    to.Add(wxDateSpan::Month());
    CUtil::SubtractDays(to, 1);
    m_From->SetValue(from);
    m_To->SetValue(to);
    m_Title->SetValue(true);

    m_Selected = CloneAll(items);
    m_All = CloneAll(items);
    if (!m_Selected.empty()) m_Range->SetSelection(PRINT_SELECTED_ROWS);
    UpdateChoices();

    m_Printing = std::make_unique<FittingPrinting>(wxS("Sorvandine"), this, m_Context.Displays());

    Bind(wxEVT_RADIOBOX, &CDialogPrint::OnRangeChanged, this, ID_PRINT_RANGE);
    Bind(wxEVT_BUTTON, &CDialogPrint::OnPreview, this, ID_PRINT_PREVIEW);
    Bind(wxEVT_BUTTON, &CDialogPrint::OnPrint, this, ID_PRINT_PRINT);
    Bind(wxEVT_BUTTON, &CDialogPrint::OnPageSetup, this, ID_PRINT_PAGE_SETUP);
    Bind(wxEVT_BUTTON, &CDialogPrint::OnOK, this, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogPrint::OnClose, this);

    Fit();
    SetMinSize(GetSize());
    CUtil::RestoreWindowGeometry(m_Context.Displays(), this, DIALOG_GEOMETRY_SKIN, GEOMETRY_NAME, 0, 0, 0);
}

CDialogPrint::~CDialogPrint() = default;

CDialogPrint::OwnedComponents CDialogPrint::CloneAll(const std::vector<icalcomponent*>& items)
{
    OwnedComponents clones;
    clones.reserve(items.size());
    for (icalcomponent* item : items)
        if (item) clones.emplace_back(icalcomponent_new_clone(item));
    return clones;
}

std::vector<icalcomponent*> CDialogPrint::Pointers(const OwnedComponents& items)
{
    std::vector<icalcomponent*> pointers;
    pointers.reserve(items.size());
    for (const auto& item : items) pointers.push_back(item.get());
    return pointers;
}

void CDialogPrint::SetItems(const std::vector<icalcomponent*>& items)
{
    m_All = CloneAll(items);
    UpdateChoices();
}

void CDialogPrint::SetSelection(const std::vector<icalcomponent*>& items)
{
    m_Selected = CloneAll(items);
    UpdateChoices();
}

void CDialogPrint::UpdateChoices()
{
    if (!m_Range) return;
    m_Events = true;
    for (const OwnedComponents* rows : {&m_All, &m_Selected})
        for (const auto& item : *rows)
            if (icalcomponent_isa(item.get()) == ICAL_VTODO_COMPONENT) m_Events = false;
    m_Range->Enable(PRINT_SELECTED_ROWS, !m_Selected.empty());
    m_Range->Enable(PRINT_MONTH_GRID, m_Events);
    if (!m_Range->IsItemEnabled(static_cast<unsigned>(m_Range->GetSelection()))) m_Range->SetSelection(PRINT_ALL_ROWS);
    UpdateDateControls();
}

void CDialogPrint::UpdateDateControls()
{
    const bool grid = m_Range->GetSelection() == PRINT_MONTH_GRID;
    m_From->Enable(grid);
    m_To->Enable(grid);
    m_Title->Enable(grid);
}

wxString CDialogPrint::GetHtml()
{
    if (!m_Range) return wxString();
    CPrintHtml html(m_Context.Store(), PrintSettings::From(m_Context.Settings()));
    const int choice = m_Range->GetSelection();
    if (choice == PRINT_MONTH_GRID)
    {
        if (m_Printing) m_Printing->GetPrintData()->SetOrientation(wxLANDSCAPE);
        wxBusyCursor busy;
        return html.GetGridHtml(m_From->GetValue(), m_To->GetValue(), m_Title->GetValue());
    }
    if (m_Printing) m_Printing->GetPrintData()->SetOrientation(wxPORTRAIT);
    return html.GetListHtml(Pointers(choice == PRINT_SELECTED_ROWS ? m_Selected : m_All));
}

wxString CDialogPrint::GetItemHtml(icalcomponent* item) const
{
    return CPrintHtml(m_Context.Store(), PrintSettings::From(m_Context.Settings())).GetItemHtml(item);
}

wxString CDialogPrint::GetCellHtml(const ComponentEntry* entry, const wxDateTime& day) const
{
    return CPrintHtml(m_Context.Store(), PrintSettings::From(m_Context.Settings())).GetCellHtml(entry, day);
}

void CDialogPrint::OnRangeChanged(wxCommandEvent&)
{
    if (m_Range) UpdateDateControls();
}

void CDialogPrint::OnPreview(wxCommandEvent&)
{
    if (m_Printing) m_Printing->PreviewText(GetHtml(), wxEmptyString);
}

void CDialogPrint::OnPrint(wxCommandEvent&)
{
    if (m_Printing) m_Printing->PrintText(GetHtml(), wxEmptyString);
}

void CDialogPrint::OnPageSetup(wxCommandEvent&)
{
    if (m_Printing) m_Printing->PageSetup();
}

void CDialogPrint::OnOK(wxCommandEvent&)
{
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, GEOMETRY_NAME, this);
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void CDialogPrint::OnClose(wxCloseEvent& event)
{
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, GEOMETRY_NAME, this);
    event.Skip(); // the dialog's own close ends the modal loop
}
