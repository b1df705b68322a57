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

// When the layout is missing the constructor returns with m_File still null. IsOk() reports
// exactly that, and the other methods test the pointer before they use it.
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
    // The fitted size becomes the lower limit, so shrinking the window cannot cut off controls.
    SetMinSize(GetSize());
    CentreOnParent();
}

CDialogAlarm::~CDialogAlarm() { CWindowImplWin32::StopSound(m_Sound); }

void CDialogAlarm::SetFileName(const wxString& file)
{
    // ChangeValue() raises no text event, unlike the SetValue() in OnBrowse().
    if (m_File) m_File->ChangeValue(file);
}

wxString CDialogAlarm::GetFileName() const { return m_File ? m_File->GetValue() : wxString(); }

wxString CDialogAlarm::ChooseWithFileDialog(wxWindow* parent, const wxString& startFolder)
{
    wxFileDialog dialog(parent, _("Select a file"), startFolder, wxString(), _("All files (*.*)|*.*"), wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void CDialogAlarm::OnBrowse(wxCommandEvent&)
{
    // Calling an empty std::function would throw, so a chooser that was set to nothing makes the
    // button do nothing.
    if (!m_File || !m_ChooseFile) return;
    const wxString chosen = m_ChooseFile(this, m_Config ? m_Config->GetDefaultPath(ALARM_FILE_PURPOSE) : wxString());
    if (chosen.empty()) return;
    m_File->SetValue(chosen);
    // Just the folder is kept: for /home/sounds/bell.wav that is /home/sounds.
    if (m_Config) m_Config->SetDefaultPath(ALARM_FILE_PURPOSE, wxFileName(chosen).GetPath());
}

void CDialogAlarm::OnPlay(wxCommandEvent&)
{
    if (IsPlaying())
    {
        CWindowImplWin32::StopSound(m_Sound);
        m_Sound = 0;
        return;
    }
    // A sound that ended by itself still has its id in m_Sound, so it is given back before the id
    // is overwritten.
    CWindowImplWin32::StopSound(m_Sound);
    // Only a local file plays; anything else is refused by the player and logged there.
    m_Sound = CWindowImplWin32::PlaySound(GetFileName());
}

// The id alone proves nothing, since it stays non-zero after a sound has run out; the player is
// asked as well.
bool CDialogAlarm::IsPlaying() const { return m_Sound != 0 && CWindowImplWin32::IsSoundPlaying(m_Sound); }
