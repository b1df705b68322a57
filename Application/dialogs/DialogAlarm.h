// Dialogs: CDialogAlarm, the modal dialog in which the user picks the sound file of an item's alarm.
#pragma once

#include <wx/dialog.h>

#include <functional>

class CConfig;
class wxTextCtrl;

/// Numeric ids of the layout "AlarmSound".
enum AlarmSoundControlId
{
    ID_ALARM_SOUND_FILE = 1000,
    ID_ALARM_SOUND_BROWSE = 1001,
    ID_ALARM_SOUND_PLAY = 1002,
};

class CDialogAlarm : public wxDialog
{
public:
    /// Asks the user for a sound file: given the dialog as parent and the folder to start in (empty: the
    /// toolkit's choice), returns the chosen file's full path, or an empty string when nothing was chosen.
    using FileChooser = std::function<wxString(wxWindow* parent, const wxString& startFolder)>;

    /// The dialog on parent; config (may be null) remembers the folder of the last chosen sound. Check
    /// IsOk: false when the layout is missing.
    CDialogAlarm(wxWindow* parent, CConfig* config);
    ~CDialogAlarm() override;
    bool IsOk() const { return m_File != nullptr; }

    void SetFileName(const wxString& file);
    wxString GetFileName() const;

    /// Replaces the system's file dialog that Browse opens (tests answer it without a native chooser).
    void SetFileChooser(FileChooser chooser) { m_ChooseFile = std::move(chooser); }
    /// The system's file dialog, opened in startFolder; the chosen path, empty when cancelled.
    static wxString ChooseWithFileDialog(wxWindow* parent, const wxString& startFolder);

    /// The browse button: the file chooser in the folder used last time; a chosen file goes into the field
    /// and its folder is remembered for the next time.
    void OnBrowse(wxCommandEvent& event);
    /// The play button: plays the file of the field through the program's sound (a second press stops it).
    void OnPlay(wxCommandEvent& event);
    /// Whether the file of the field is playing now.
    bool IsPlaying() const;

private:
    CConfig* m_Config;
    wxTextCtrl* m_File = nullptr;
    int m_Sound = 0; ///< id of the sound playing, 0 when none
    FileChooser m_ChooseFile = &CDialogAlarm::ChooseWithFileDialog;
};
