// Dialogs: the options dialog's Calendars page. Not built yet: an empty page.
#include "dialogs/DialogOptions.h"

#include "core/ConfigRecords.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"

#include <wx/panel.h>

void CDialogOptions::CreateCalendarsPage()
{
    m_Pages[PAGE_CALENDARS] = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                      wxS("panel"));
}

void CDialogOptions::WriteCalendarsPage() {}

void CDialogOptions::ReleaseCalendars() { m_Calendars.clear(); }

void CDialogOptions::UpdateCalendarProperties() {}
