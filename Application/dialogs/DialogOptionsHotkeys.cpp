// Dialogs: the options dialog's Hotkeys page. Not built yet: an empty page.
#include "dialogs/DialogOptions.h"

#include "core/ConfigRecords.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"

#include <wx/panel.h>

void CDialogOptions::CreateHotkeysPage()
{
    m_Pages[PAGE_HOTKEYS] = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                      wxS("panel"));
}

void CDialogOptions::WriteHotkeysPage() {}

void CDialogOptions::UpdateHotkeyControls() {}
