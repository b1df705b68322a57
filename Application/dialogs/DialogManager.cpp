// Dialogs: the manager window.
#include "dialogs/DialogManager.h"
#include "core/Log.h"

CDialogManager::CDialogManager(const CSkinContext& context)
    : wxFrame(nullptr, wxID_ANY, DIALOG_NAME_MANAGER, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              DIALOG_NAME_MANAGER),
      m_Context(context)
{
    SORVANDINE_NOT_BUILT_YET();
    Bind(wxEVT_MENU, &CDialogManager::OnBackup, this, ID_MANAGER_BACKUP);
    Bind(wxEVT_MENU, &CDialogManager::OnRestore, this, ID_MANAGER_RESTORE);
}
