// Dialogs: the day range dialog.
#include "dialogs/DialogDayRange.h"
#include "core/Util.h"
#include "dialogs/ResourceImage.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int BORDER = 5;
constexpr int WRAP_WIDTH = 500;
} // namespace

// The whole window is built in code: the text, the two calendars side by side and the buttons,
// stacked in one vertical sizer. Controls belong to the dialog as their parent and the sizers pass
// to it at the end, so nothing is deleted here. The title argument is replaced straight away.
CDialogDayRange::CDialogDayRange(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetTitle(wxString(_("Select the day range")) + wxS(" .:. Sorvandine2"));
    const int flags = wxALL | wxALIGN_CENTER;
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  _("This exporter is unable to save recurring events so they need to be converted to "
                                    "single instances. Please define the day range which will be saved to the file."));
    text->Wrap(WRAP_WIDTH);
    main->Add(text, 0, flags, BORDER);

    const wxDateTime today = CUtil::Now().GetDateOnly();
    // Add changes the object it is called on, so a copy is moved and today stays usable for the
    // first calendar. 15 March 2024 gives 15 March 2025; 29 February gives 28 February.
    const wxDateTime yearLater = wxDateTime(today).Add(wxDateSpan::Year());
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(new wxStaticText(this, wxID_ANY, _("From:")), 0, flags, BORDER);
    m_From = new wxCalendarCtrl(this, wxID_ANY, today);
    range->Add(m_From, 0, flags, BORDER);
    range->Add(new wxStaticText(this, wxID_ANY, _("To:")), 0, flags, BORDER);
    m_To = new wxCalendarCtrl(this, wxID_ANY, yearLater);
    range->Add(m_To, 0, flags, BORDER);
    main->Add(range, 0, flags, BORDER);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The stock ids are what make wxDialog end its modal loop and return them, so no handler is
    // bound.
    auto* ok = new wxButton(this, wxID_OK, _("&Ok"));
    ok->SetDefault();
    buttons->Add(ok, 0, flags, BORDER);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, flags, BORDER);
    main->Add(buttons, 0, flags, BORDER);

    const wxImage icon = CResourceImage::Load(CResourceImage::PROGRAM_ICON);
    if (icon.IsOk())
    {
        wxIcon dialogIcon;
        dialogIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(dialogIcon);
    }
    // This comes last because the fit measures what the sizers hold by then.
    SetSizerAndFit(main);
}

int CDialogDayRange::ShowModal()
{
    Centre(wxBOTH);
    return wxDialog::ShowModal();
}

wxDateTime CDialogDayRange::GetFrom() const { return m_From->GetDate(); }

wxDateTime CDialogDayRange::GetTo() const { return m_To->GetDate(); }
