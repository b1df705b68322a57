// Dialogs: the options dialog's Skins page. Not built yet: an empty page.
#include "dialogs/DialogOptions.h"

#include "core/ConfigRecords.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"

#include <wx/panel.h>

void CDialogOptions::CreateSkinsPage()
{
    m_Pages[PAGE_SKINS] = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                      wxS("panel"));
}

void CDialogOptions::WriteSkinsPage() {}

void CDialogOptions::ReleaseSkins()
{
    m_SkinInfos.clear();
    m_VariableCopies.clear();
}
