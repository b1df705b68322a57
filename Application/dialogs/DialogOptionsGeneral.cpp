// Dialogs: the options dialog's General page. Not built yet: an empty page.
#include "dialogs/DialogOptions.h"

#include "core/ConfigRecords.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"

#include <wx/panel.h>

void CDialogOptions::CreateGeneralPage()
{
    m_Pages[PAGE_GENERAL] = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                      wxS("panel"));
}

void CDialogOptions::WriteGeneralPage() {}

void CDialogOptions::UpdateGeneralControls() {}
