// Dialogs: the skin settings dialog: its two property grids, and OK putting the window's values back
// into the options dialog's tree item and the skin-wide variables into the settings.
#include "dialogs/DialogSkinSettings.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "dialogs/ResourceImage.h"
#include "skin/Appearance.h"
#include "skin/Skin.h"
#include "skin/SkinManager.h"
#include "skin/SkinVariable.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowBase.h"
#include "windows/shell/WindowHost.h"

#include <wx/button.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <set>

namespace
{
/// The tray's mouse actions: the settings key and the row's label, in row order.
struct MouseActionRow
{
    // Serves both as the key into m_Values.mouseActions and as the property's name in the grid.
    const wxChar* key;
    // Only marked for translation here; FillGrid translates it when it builds the row.
    const char* label;
};
// FillGrid and Apply walk this table by index and pair each entry with the same slot of
// m_ActionRows, so a row added here needs a slot there too.
const MouseActionRow MOUSE_ACTION_ROWS[] = {{wxS("LeftClickAction"), wxTRANSLATE("Left click")},
                                            {wxS("RightClickAction"), wxTRANSLATE("Right click")},
                                            {wxS("DoubleLeftClickAction"), wxTRANSLATE("Double left click")},
                                            {wxS("DoubleRightClickAction"), wxTRANSLATE("Double right click")}};

/// A variable's offered values: pieces of values between ";", empty ones dropped. A piece is
/// "label:value" or a plain value that is its own label.
wxArrayString VariablePieces(const wxString& values) { return CUtil::StringToArray(values, wxS(";")); }

/// The value a piece stores: the part after its first ":", or the whole piece.
wxString PieceValue(const wxString& piece) { return piece.Contains(wxS(":")) ? piece.AfterFirst(':') : piece; }

/// The variable's name as the dialog shows it: every "_" a blank.
wxString DisplayName(const wxString& name)
{
    wxString shown = name;
    shown.Replace(wxS("_"), wxS(" "));
    return shown;
}

/// Skin, then name, ignoring case.
void SortVariables(std::vector<CSkinVariable>& variables)
{
    // Sorting moves values between the vector's slots, so it has to be done before FillGrid stores
    // pointers to the elements in its rows. Being stable, it keeps variables whose skin and name
    // differ only in case in the order they came.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const CSkinVariable& a, const CSkinVariable& b)
                     {
                         const int bySkin = a.skin.CmpNoCase(b.skin);
                         return bySkin != 0 ? bySkin < 0 : a.name.CmpNoCase(b.name) < 0;
                     });
}

// Labels for stored category names, in the same order. The multi-choice rows list translated
// labels, so their current values must be translated as well to match.
wxArrayString Translated(const wxArrayString& names)
{
    wxArrayString shown;
    for (const wxString& name : names) shown.Add(wxGetTranslation(name));
    return shown;
}

// The reverse of Translated: back maps a label to the name it was made from. A label the map lacks
// is kept as it stands rather than dropped.
wxArrayString Stored(const wxArrayString& shown, const wxStringToStringHashMap& back)
{
    wxArrayString names;
    for (const wxString& label : shown)
    {
        auto found = back.find(label);
        names.Add(found != back.end() ? found->second : label);
    }
    return names;
}

// The displays for restoring the geometry; without a context they come from CSkinContext::Alone(),
// so the dialog can also be opened without one.
const CDisplayInfo& DisplaysOf(const CSkinContext* context)
{
    return (context ? *context : CSkinContext::Alone()).Displays();
}
} // namespace

// Builds the dialog with both grids still empty. The caller then hands over the data with
// SetWindowValues and SetGlobalVariables, and FillGrid makes the rows from it. m_ForWindow records
// that there was a tree item at the start, which lets Apply tell a lost window from a dialog that
// never had one.
CDialogSkinSettings::CDialogSkinSettings(wxWindow* parent, const CSkinContext* context, const wxString& name,
                                         wxTreeCtrl* tree, const wxTreeItemId& item)
    : wxDialog(parent, ID_DIALOG_SKIN_SETTINGS, name, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, name),
      m_Context(context), m_Name(name), m_Tree(tree), m_Item(item), m_ForWindow(tree && item.IsOk())
{
    const wxImage icon = CResourceImage::Load(CResourceImage::PROGRAM_ICON);
    if (icon.IsOk())
    {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(frameIcon);
    }
    SetTitle((name.empty() ? _("Settings") : name) + wxS(" .:. Sorvandine2"));

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* variablesBox = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, _("Variables"), wxDefaultPosition, wxDefaultSize, 0, wxS("groupBox")),
        wxVERTICAL);
    m_VariablesGrid = new wxPropertyGrid(variablesBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE, wxS("variablesGrid"));
    // Shows the description that AppendVariable sets as a property's help string as a tooltip.
    m_VariablesGrid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    variablesBox->Add(m_VariablesGrid, 1, wxEXPAND | wxALL, 5);
    sizer->Add(variablesBox, 1, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* windowBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Window settings"));
    m_WindowGrid = new wxPropertyGrid(windowBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE, wxS("windowGrid"));
    windowBox->Add(m_WindowGrid, 1, wxEXPAND | wxALL, 5);
    m_SingleWindowNote =
        new wxStaticText(windowBox->GetStaticBox(), wxID_ANY, _("Settings can be shown only for a single window."),
                         wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // The note shares the box with the window grid; FillGrid shows one and hides the other, and a
    // hidden window takes no room in the sizer.
    m_SingleWindowNote->Hide();
    windowBox->Add(m_SingleWindowNote, 1, wxALIGN_CENTER | wxALL, 5);
    sizer->Add(windowBox, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER);
    // Fits the dialog to its still empty grids, so it must run before the geometry is restored, or
    // it would overwrite the restored size.
    SetSizerAndFit(sizer);
    // Tall enough by default for both grids of an ordinary window without scrolling.
    CUtil::RestoreWindowGeometry(DisplaysOf(context), this, DIALOG_GEOMETRY_SKIN, wxS("SkinSettings"), 0, 420, 600);

    Bind(wxEVT_BUTTON, &CDialogSkinSettings::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialogSkinSettings::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogSkinSettings::OnClose, this);
    // The tree can delete the edited item while this dialog is open, so the dialog listens for
    // that. The handler must be unbound before the dialog goes, which Finish or the destructor
    // does.
    if (m_Tree) m_Tree->Bind(wxEVT_TREE_DELETE_ITEM, &CDialogSkinSettings::OnTreeItemDeleted, this);
}

CDialogSkinSettings::~CDialogSkinSettings()
{
    // Needed only when the dialog is destroyed without passing through Finish, which clears m_Tree
    // after unbinding.
    if (m_Tree) m_Tree->Unbind(wxEVT_TREE_DELETE_ITEM, &CDialogSkinSettings::OnTreeItemDeleted, this);
}

// Copies the item's values into m_Values, where all edits stay until Apply copies them back; a
// cancelled dialog therefore leaves the tree's data untouched. Call it before FillGrid, whose rows
// point into m_Values.variables.
void CDialogSkinSettings::SetWindowValues(const CTreeData& data, int shownGroups)
{
    // A mask of SKIN_SETTINGS_ bits; FillGrid picks the rows by it and Apply picks the branch that
    // reads them.
    m_ShownGroups = shownGroups;
    m_Values.scale = data.scale;
    m_Values.visible = data.visible;
    m_Values.growUpwards = data.growUpwards;
    m_Values.variables = data.variables;
    m_Values.mouseActions = data.mouseActions;
    m_Values.calendarFilter = data.calendarFilter;
    m_Values.includedCategories = data.includedCategories;
    m_Values.excludedCategories = data.excludedCategories;
}

// Call it before FillGrid: m_GlobalRows keeps pointers into this vector, and replacing the vector
// afterwards would leave them dangling.
void CDialogSkinSettings::SetGlobalVariables(std::vector<CSkinVariable> variables)
{
    m_GlobalVariables = std::move(variables);
}

// Adds one row to the variables grid: a text field for a variable without offered values,
// otherwise a drop-down list whose entries stand in the order of the pieces. ReadVariable splits
// the same string again and relies on that order, so variable.values must not change in between.
wxPGProperty* CDialogSkinSettings::AppendVariable(CSkinVariable& variable, const wxString& label, const wxString& name)
{
    wxPGProperty* property = nullptr;
    const wxArrayString pieces = VariablePieces(variable.values);
    // A list holding nothing but separators, such as ";", yields no pieces and also gets a text
    // field.
    if (variable.values.empty() || pieces.empty())
        property = new wxStringProperty(label, name, variable.value);
    else
    {
        wxPGChoices choices;
        int selected = wxNOT_FOUND;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            const wxString& piece = pieces[i];
            const bool labelled = piece.Contains(wxS(":"));
            // Only the label is shown: "Blue:0000ff" appears as "Blue", translated. The choice's
            // value is the piece's index.
            choices.Add(wxGetTranslation(labelled ? piece.BeforeFirst(':') : piece), static_cast<int>(i));
            // Matches the whole piece, exactly and first come first served, which finds plain
            // values. Labelled pieces are matched by their value part in the next loop.
            if (selected == wxNOT_FOUND && piece == variable.value) selected = static_cast<int>(i);
        }
        // A stored value written in other letter case ("0000FF") still picks its piece ("Blue:0000ff").
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].Contains(wxS(":")) && pieces[i].AfterFirst(':').CmpNoCase(variable.value) == 0)
                selected = static_cast<int>(i);
        property = new wxEnumProperty(label, name, choices, selected == wxNOT_FOUND ? 0 : selected);
        // A stored value outside the list leaves the row blank instead of pretending the first
        // piece was chosen. With "Blue:0000ff;Red:ff0000" and a stored "00ff00", the row is
        // unspecified, and ReadVariable returns "00ff00" unless the user picks something.
        if (selected == wxNOT_FOUND) property->SetValueToUnspecified();
    }
    // The grid owns the property from here on; the pointer returned is for reading the row later
    // and must not be deleted.
    m_VariablesGrid->Append(property);
    property->SetHelpString(wxGetTranslation(variable.description));
    return property;
}

// Gives the value to store for a row. It makes the same test as AppendVariable to know whether the
// property is a text field or a list.
wxString CDialogSkinSettings::ReadVariable(const VariableRow& row)
{
    const CSkinVariable& variable = *row.variable;
    const wxArrayString pieces = VariablePieces(variable.values);
    if (variable.values.empty() || pieces.empty()) return row.property->GetValueAsString();
    // By the position chosen, never by the label shown: labels are translated and one label may be the
    // end of another ("DarkRed" and "Red").
    const int index = row.property->IsValueUnspecified() ? wxNOT_FOUND : row.property->GetChoiceSelection();
    // No choice made, or an index beyond the pieces: the variable keeps the value it had.
    if (index < 0 || static_cast<size_t>(index) >= pieces.size()) return variable.value;
    return PieceValue(pieces[index]);
}

// Collects the categories from the settings and, if ReadSkinCategories is on, from the skins of
// the open windows. It fills m_CategoryChoices with translated labels and m_CategoryMap with the
// way back to the names.
void CDialogSkinSettings::FillCategoryChoices()
{
    // A set removes names found in several places and fixes the order in which they are taken
    // below.
    std::set<wxString> names;
    const CConfig* config = m_Context ? m_Context->Settings() : nullptr;
    if (config)
    {
        for (const wxString& category : config->GetCategories()) names.insert(category);
        const CWindowHost* host = m_Context->Host();
        if (config->ReadSkinCategories && host)
            for (const CWindowBase* window : host->GetSkinWindows())
                if (window && window->GetSkin())
                    for (const wxString& category : window->GetSkin()->GetCategories().GetNames())
                        names.insert(category);
    }
    for (const wxString& name : names)
    {
        if (name.empty()) continue;
        const wxString translated = wxGetTranslation(name);
        // Two names can translate to the same label, but a label can lead back to only one of
        // them; the name that sorts first keeps it.
        if (m_CategoryMap.count(translated)) continue;
        m_CategoryMap[translated] = name;
        m_CategoryChoices.Add(translated);
    }
    // The names were sorted untranslated, so the labels need their own sort. The map is keyed by
    // label, not by position, and is unaffected.
    m_CategoryChoices.Sort();
}

// Builds the rows from the data set before. Call it once, since each call appends. An empty skin
// means there is no single window to edit, and only the global variables are offered.
void CDialogSkinSettings::FillGrid(const wxString& skin, const wxString&)
{
    if (!m_GlobalVariables.empty())
    {
        m_VariablesGrid->Append(new wxPropertyCategory(_("Global variables"), wxS("Global variables")));
        SortVariables(m_GlobalVariables);
        for (CSkinVariable& variable : m_GlobalVariables)
        {
            const wxString shown = DisplayName(variable.name);
            // The skin's name in front keeps equally named variables of two skins apart, both on
            // screen and as property names: "Clock::Text Color" and "Mail::Text Color".
            m_GlobalRows.push_back(
                {&variable, AppendVariable(variable, variable.skin + wxS("::") + wxGetTranslation(shown),
                                           variable.skin + wxS("::") + shown)});
        }
    }

    if (skin.empty())
    {
        m_WindowGrid->Hide();
        m_SingleWindowNote->Show();
    }
    else if (m_ShownGroups & SKIN_SETTINGS_OPERATIONS)
    {
        // The tray shows only its mouse actions: neither general settings, filters nor variables.
        m_WindowGrid->Append(new wxPropertyCategory(_("Operations"), wxS("Operations")));
        const wxArrayString functions = CSkinManager::GetHotkeyFunctions(m_Context ? m_Context->LuaState() : nullptr);
        wxPGChoices choices;
        // "None" takes position 0, so each function sits one higher than in the list: functions[2]
        // is choice 3. Apply subtracts the one again.
        choices.Add(_("None"), 0);
        for (size_t i = 0; i < functions.size(); ++i) choices.Add(CUtil::GetHotkeyLabel(functions[i]), int(i) + 1);
        for (size_t row = 0; row < WXSIZEOF(MOUSE_ACTION_ROWS); ++row)
        {
            // Tests with count first because operator[] on a missing key would add an empty entry.
            const wxString action = m_Values.mouseActions.count(MOUSE_ACTION_ROWS[row].key)
                                        ? m_Values.mouseActions[MOUSE_ACTION_ROWS[row].key]
                                        : wxString();
            // The comparison respects case. An action that is not among the current functions is
            // shown as "None".
            const int found = functions.Index(action, true);
            m_ActionRows[row] = m_WindowGrid->Append(new wxEnumProperty(wxGetTranslation(MOUSE_ACTION_ROWS[row].label),
                                                                        MOUSE_ACTION_ROWS[row].key, choices,
                                                                        found == wxNOT_FOUND ? 0 : found + 1));
        }
    }
    else
    {
        if (m_ShownGroups & (SKIN_SETTINGS_SCALE | SKIN_SETTINGS_VISIBILITY | SKIN_SETTINGS_GENERAL))
            m_WindowGrid->Append(new wxPropertyCategory(_("General"), wxS("General")));
        if (m_ShownGroups & SKIN_SETTINGS_VISIBILITY)
        {
            // Apply reads a row only if its pointer is set, so the values of a group that is not
            // shown pass through unchanged.
            m_VisibleRow = m_WindowGrid->Append(new wxBoolProperty(_("Visible"), wxS("Visible"), m_Values.visible));
            m_GrowUpwardsRow =
                m_WindowGrid->Append(new wxBoolProperty(_("Grow upwards"), wxS("GrowUpwards"), m_Values.growUpwards));
            m_WindowGrid->SetPropertyAttribute(m_VisibleRow, wxPG_BOOL_USE_CHECKBOX, true);
            m_WindowGrid->SetPropertyAttribute(m_GrowUpwardsRow, wxPG_BOOL_USE_CHECKBOX, true);
        }
        if (m_ShownGroups & SKIN_SETTINGS_SCALE)
            m_ScaleRow = m_WindowGrid->Append(new wxIntProperty(_("Scale"), wxS("Scale"), m_Values.scale));
        if (m_ShownGroups & SKIN_SETTINGS_FILTERS)
        {
            // Has to come before the category rows, which take their list from m_CategoryChoices.
            FillCategoryChoices();
            m_WindowGrid->Append(new wxPropertyCategory(_("Filters"), wxS("Filters")));
            wxArrayString calendars;
            if (const CConfig* config = m_Context ? m_Context->Settings() : nullptr) calendars = config->CalendarIds;
            m_CalendarsRow = m_WindowGrid->Append(new wxMultiChoiceProperty(
                _("Visible calendars"), wxS("VisibleCalendars"), calendars, m_Values.calendarFilter));
            m_IncludedRow = m_WindowGrid->Append(new wxMultiChoiceProperty(_("Included categories"),
                                                                           wxS("IncludedCategories"), m_CategoryChoices,
                                                                           Translated(m_Values.includedCategories)));
            m_ExcludedRow = m_WindowGrid->Append(new wxMultiChoiceProperty(_("Excluded categories"),
                                                                           wxS("ExcludedCategories"), m_CategoryChoices,
                                                                           Translated(m_Values.excludedCategories)));
        }
        if (!m_Values.variables.empty())
        {
            m_VariablesGrid->Append(new wxPropertyCategory(_("Window variables"), wxS("Window variables")));
            SortVariables(m_Values.variables);
            for (CSkinVariable& variable : m_Values.variables)
            {
                const wxString shown = DisplayName(variable.name);
                m_WindowRows.push_back({&variable, AppendVariable(variable, wxGetTranslation(shown), shown)});
            }
        }
    }
    m_VariablesGrid->Refresh();
    m_WindowGrid->Refresh();
    // Needed after the grid and the note may have changed places.
    Layout();
}

// Takes OK's values over in a fixed order: finish open edits, read the rows into the copies, save
// the geometry, write to the tree item, then store the global variables, and close last.
void CDialogSkinSettings::Apply()
{
    // Shared with Discard: whichever runs first wins, and a later button, close event or item
    // deletion does nothing.
    if (m_Closing) return;
    m_Closing = true;
    // Text still being typed lives in the grid's editor, not in the property. Without these two
    // calls, reading the rows would miss the last edit.
    m_VariablesGrid->CommitChangesFromEditor();
    m_WindowGrid->CommitChangesFromEditor();

    // Writes through the row's pointer into m_GlobalVariables, which is stored further down.
    for (const VariableRow& row : m_GlobalRows) row.variable->value = ReadVariable(row);

    if (m_ShownGroups & SKIN_SETTINGS_OPERATIONS)
    {
        // A fresh list: the scripts may have been reloaded while the dialog was open.
        const wxArrayString functions = CSkinManager::GetHotkeyFunctions(m_Context ? m_Context->LuaState() : nullptr);
        for (size_t row = 0; row < WXSIZEOF(MOUSE_ACTION_ROWS); ++row)
        {
            if (!m_ActionRows[row]) continue;
            const int index = m_ActionRows[row]->GetChoiceSelection();
            // operator[] creates the entry if it is missing, so an action set to "None" ends up as
            // an empty string under its key.
            wxString& action = m_Values.mouseActions[MOUSE_ACTION_ROWS[row].key];
            // Position 0 is "None". An index past the fresh list, such as 3 when only two
            // functions remain, matches neither branch and leaves the action as it was.
            if (index <= 0)
                action.clear();
            else if (static_cast<size_t>(index) <= functions.size())
                action = functions[index - 1];
        }
    }
    else
    {
        if (m_VisibleRow) m_Values.visible = m_VisibleRow->GetValue().GetBool();
        if (m_GrowUpwardsRow) m_Values.growUpwards = m_GrowUpwardsRow->GetValue().GetBool();
        if (m_ScaleRow) m_Values.scale = static_cast<int>(m_ScaleRow->GetValue().GetLong());
        // The lowest scale is 1: an entered 0 or -5 becomes 1.
        if (m_Values.scale < 1) m_Values.scale = 1;
        for (const VariableRow& row : m_WindowRows) row.variable->value = ReadVariable(row);
        if (m_CalendarsRow) m_Values.calendarFilter = m_CalendarsRow->GetValue().GetArrayString();
        if (m_IncludedRow)
            m_Values.includedCategories = Stored(m_IncludedRow->GetValue().GetArrayString(), m_CategoryMap);
        if (m_ExcludedRow)
            m_Values.excludedCategories = Stored(m_ExcludedRow->GetValue().GetArrayString(), m_CategoryMap);
    }

    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, wxS("SkinSettings"), this);

    CTreeData* data = nullptr;
    // The values go back only if the item still bears the name the dialog was opened with. The
    // cast gives null for an item with no data or with data of another type.
    if (m_Tree && m_Item.IsOk() && m_Tree->GetItemText(m_Item) == m_Name)
        data = dynamic_cast<CTreeData*>(m_Tree->GetItemData(m_Item));
    // Mirrors SetWindowValues field by field; a new setting has to be added in both places.
    if (data)
    {
        data->scale = m_Values.scale;
        data->visible = m_Values.visible;
        data->growUpwards = m_Values.growUpwards;
        data->variables = m_Values.variables;
        data->mouseActions = m_Values.mouseActions;
        data->calendarFilter = m_Values.calendarFilter;
        data->includedCategories = m_Values.includedCategories;
        data->excludedCategories = m_Values.excludedCategories;
    }
    else if (m_ForWindow)
        LogError(wxS("Unable to set the skin window data. The window is missing."));

    if (!m_GlobalVariables.empty())
    {
        // Sets every variable first, so that the settings are written once after the loop rather
        // than once per variable.
        for (const CSkinVariable& variable : m_GlobalVariables)
            CConfig::SetVariable(variable.skin, wxEmptyString, variable.name, variable.value);
        // The skin-wide values belong to the settings file now, whatever the options dialog does later.
        if (CConfig* config = m_Context ? m_Context->Settings() : nullptr) config->WriteSettings(false);
    }
    Finish();
}

// Closes without taking anything over: the edits sit in the dialog's own copies and go with it.
// The window's size and position are still kept.
void CDialogSkinSettings::Discard()
{
    if (m_Closing) return;
    m_Closing = true;
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, wxS("SkinSettings"), this);
    Finish();
}

// The common end of Apply and Discard.
void CDialogSkinSettings::Finish()
{
    m_Closing = true;
    // Nothing of the tree reaches the dialog any more, whichever of the two the toolkit deletes first.
    if (m_Tree) m_Tree->Unbind(wxEVT_TREE_DELETE_ITEM, &CDialogSkinSettings::OnTreeItemDeleted, this);
    // Keeps the destructor from touching the tree, which may already be gone by then.
    m_Tree = nullptr;
    // For a top-level window the toolkit puts off the deletion, so the event handler that led here
    // can still return into a living object.
    Destroy();
}

// The event is not skipped, so the toolkit's own handling of the OK button does not run as well;
// the same goes for Cancel and close below.
void CDialogSkinSettings::OnOK(wxCommandEvent&) { Apply(); }

void CDialogSkinSettings::OnCancel(wxCommandEvent&) { Discard(); }

void CDialogSkinSettings::OnClose(wxCloseEvent&) { Discard(); }

// Called for every item the tree deletes, not just the edited one.
void CDialogSkinSettings::OnTreeItemDeleted(wxTreeEvent& event)
{
    // Lets the tree's other handlers see the deletion too.
    event.Skip();
    // The item this dialog edits is going: nothing is left to put the values into, and the id would
    // dangle. Its edits are dropped as Cancel drops them.
    if (m_Item.IsOk() && event.GetItem() == m_Item)
    {
        // Cleared before Discard so that nothing can use the dying id. If the dialog is already
        // closing, Discard returns at once.
        m_Item.Unset();
        Discard();
    }
}
