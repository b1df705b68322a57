// Dialogs: CDialogDayRange, the question shown before an export through a plug-in that cannot save
// recurring events: the first and last day of the range whose occurrences go into the file.
#pragma once

#include <wx/calctrl.h>
#include <wx/datetime.h>
#include <wx/dialog.h>

class CDialogDayRange : public wxDialog
{
public:
    /// Builds the dialog: from today to the same day a year later.
    CDialogDayRange(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    /// Centres the dialog on the screen and runs it: wxID_OK or wxID_CANCEL.
    int ShowModal() override;
    /// The first and the last day chosen.
    wxDateTime GetFrom() const;
    wxDateTime GetTo() const;

private:
    wxCalendarCtrl* m_From = nullptr;
    wxCalendarCtrl* m_To = nullptr;
};
