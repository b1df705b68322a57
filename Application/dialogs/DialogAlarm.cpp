// Dialogs: CDialogAlarm, the alarm sound dialog (the file of an item's alarm, browse and play).
#include "dialogs/DialogAlarm.h"
#include "core/Config.h"
#include "core/Log.h"
#include "windows/shell/WindowImplWin32.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace
{
/// The purpose under which the settings remember the folder of the last chosen sound.
const wxChar* const ALARM_FILE_PURPOSE = wxS("AlarmFile");
} // namespace

CDialogAlarm::CDialogAlarm(wxWindow* parent, CConfig* config) : m_Config(config)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, wxS("AlarmSound")))
    {
        LogError(wxS("CDialogAlarm::CDialogAlarm(): The layout has no dialog AlarmSound"));
        return;
    }
    SetTitle(_("Choose Alarm") + wxS(" .:. Sorvandine2"));
    m_File = wxDynamicCast(FindWindow(ID_ALARM_SOUND_FILE), wxTextCtrl);
    Bind(wxEVT_BUTTON, &CDialogAlarm::OnBrowse, this, ID_ALARM_SOUND_BROWSE);
    Bind(wxEVT_BUTTON, &CDialogAlarm::OnPlay, this, ID_ALARM_SOUND_PLAY);
    Fit();
    SetMinSize(GetSize());
    CentreOnParent();
}

CDialogAlarm::~CDialogAlarm() { CWindowImplWin32::StopSound(m_Sound); }

void CDialogAlarm::SetFileName(const wxString& file)
{
    if (m_File) m_File->ChangeValue(file);
}

wxString CDialogAlarm::GetFileName() const { return m_File ? m_File->GetValue() : wxString(); }

void CDialogAlarm::OnBrowse(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Select a file"), wxString(), wxString(), wxS("*.*"), wxFD_OPEN, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    if (m_Config) dialog.SetDirectory(m_Config->GetDefaultPath(ALARM_FILE_PURPOSE));
    dialog.SetWildcard(_("All files (*.*)|*.*"));
    if (dialog.ShowModal() != wxID_OK) return;
    m_File->SetValue(dialog.GetPath());
    if (m_Config) m_Config->SetDefaultPath(ALARM_FILE_PURPOSE, dialog.GetDirectory());
}

void CDialogAlarm::OnPlay(wxCommandEvent&)
{
    if (IsPlaying())
    {
        CWindowImplWin32::StopSound(m_Sound);
        m_Sound = 0;
        return;
    }
    CWindowImplWin32::StopSound(m_Sound);
    // Only a local file plays; anything else is refused by the player and logged there.
    m_Sound = CWindowImplWin32::PlaySound(GetFileName());
}

bool CDialogAlarm::IsPlaying() const { return m_Sound != 0 && CWindowImplWin32::IsSoundPlaying(m_Sound); }
