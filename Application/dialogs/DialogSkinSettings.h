// Dialogs: CDialogSkinSettings, the modeless dialog that edits one active skin window (its general
// settings, filters or the tray's mouse actions, and its variables) and the skin-wide variables of the
// active skins, each in a property grid. The window's values go back into the options dialog's tree item
// on OK (the options dialog stores them with its own OK); the skin-wide variables are stored at once.
#pragma once

#include "dialogs/TreeData.h"

#include <wx/dialog.h>
#include <wx/treebase.h>
#include <wx/weakref.h>

#include <vector>

class CSkinContext;
class CSkinVariable;
class wxPGProperty;
class wxPropertyGrid;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

/// Groups of the window grid the dialog shows (bits of the shown groups).
enum SkinSettingsGroup
{
    SKIN_SETTINGS_SCALE = 1,           ///< "Scale"
    SKIN_SETTINGS_VISIBILITY = 2,      ///< "Visible" and "Grow upwards"
    SKIN_SETTINGS_GENERAL = 4,         ///< the heading "General" without a row of its own
    SKIN_SETTINGS_FILTERS = 8,         ///< calendars and categories shown
    SKIN_SETTINGS_OPERATIONS = 0x8000, ///< the four mouse actions of the tray icon, nothing else
    /// What an ordinary skin window shows.
    SKIN_SETTINGS_WINDOW =
        SKIN_SETTINGS_SCALE | SKIN_SETTINGS_VISIBILITY | SKIN_SETTINGS_GENERAL | SKIN_SETTINGS_FILTERS,
};

/// The dialog's window id.
constexpr int ID_DIALOG_SKIN_SETTINGS = 5108;

class CDialogSkinSettings : public wxDialog
{
public:
    /// The dialog for the window shown by item of tree (both may be null/invalid when several windows or
    /// a whole skin are chosen). name is the item's text, the dialog's window name and title. context
    /// gives the settings, the displays, the script state (for the tray's actions) and the loaded skins
    /// (for their categories); null: none of them. The caller sets the values, calls FillGrid and shows
    /// the dialog. The dialog closes itself when the item is deleted from the tree.
    CDialogSkinSettings(wxWindow* parent, const CSkinContext* context, const wxString& name, wxTreeCtrl* tree,
                        const wxTreeItemId& item);
    ~CDialogSkinSettings() override;

    /// The window's values the grid starts from (scale, visible, grow upwards, variables, mouse actions,
    /// filters; the rest of data is not read) and which groups it shows (SkinSettingsGroup bits).
    void SetWindowValues(const CTreeData& data, int shownGroups);
    /// The skin-wide variables of the active skins, each naming its skin in its skin field, values current.
    void SetGlobalVariables(std::vector<CSkinVariable> variables);
    /// Builds both grids. With an empty skin (several windows or a whole skin chosen) only the skin-wide
    /// variables are shown and the window box holds a note; windowId is not read.
    void FillGrid(const wxString& skin, const wxString& windowId);

    /// OK: puts the window's values into the tree item's data when the item still shows this dialog's
    /// window (else logs that the window is missing), stores the skin-wide variables under
    /// [Variables/<skin>], saves the dialog's geometry and destroys it.
    void Apply();
    /// Cancel and close: saves the geometry and destroys the dialog; nothing else is kept.
    void Discard();
    /// Whether OK, Cancel or close has run (the dialog is being destroyed).
    bool IsClosing() const { return m_Closing; }

    wxPropertyGrid* GetVariablesGrid() const { return m_VariablesGrid; }
    wxPropertyGrid* GetWindowGrid() const { return m_WindowGrid; }

private:
    /// A variable row and the record it edits.
    struct VariableRow
    {
        CSkinVariable* variable;
        wxPGProperty* property;
    };

    wxPGProperty* AppendVariable(CSkinVariable& variable, const wxString& label, const wxString& name);
    /// The value a row now gives its variable.
    static wxString ReadVariable(const VariableRow& row);
    void FillCategoryChoices();
    /// Leaves the tree alone from now on and destroys the dialog.
    void Finish();
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnTreeItemDeleted(wxTreeEvent& event);

    const CSkinContext* m_Context;
    wxString m_Name;
    wxWeakRef<wxTreeCtrl> m_Tree;
    wxTreeItemId m_Item;
    bool m_ForWindow; ///< made for one window item (not for a group, a skin or several windows)
    bool m_Closing = false;

    wxPropertyGrid* m_VariablesGrid = nullptr;
    wxPropertyGrid* m_WindowGrid = nullptr;
    wxStaticText* m_SingleWindowNote = nullptr;

    int m_ShownGroups = 0;
    CTreeData m_Values; ///< the window's values being edited
    std::vector<CSkinVariable> m_GlobalVariables;
    std::vector<VariableRow> m_GlobalRows;
    std::vector<VariableRow> m_WindowRows;
    wxPGProperty* m_ScaleRow = nullptr;
    wxPGProperty* m_VisibleRow = nullptr;
    wxPGProperty* m_GrowUpwardsRow = nullptr;
    wxPGProperty* m_CalendarsRow = nullptr;
    wxPGProperty* m_IncludedRow = nullptr;
    wxPGProperty* m_ExcludedRow = nullptr;
    wxPGProperty* m_ActionRows[4] = {};
    wxArrayString m_CategoryChoices;       ///< translated, sorted
    wxStringToStringHashMap m_CategoryMap; ///< translated -> stored
};
