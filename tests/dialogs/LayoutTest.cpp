// Tests of the dialog layouts as the build packs them beside the program: each archive read on its own,
// its window made, and every control the code finds by number there with its kind.
#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
// One expected control. The number is what FindWindow looks up, and the kind is tested with
// IsKindOf, so a class derived from it passes too. Entries that give two values leave
// requiredStyle at 0, and the masked comparison in the test then reads 0 == 0 and passes.
struct LayoutControl
{
    int id;
    wxClassInfo* kind;
    long requiredStyle = 0; ///< style bits the control must have (a drop-down is a read-only combo box)
};

/// The controls both editors share: the common fields and the repeat group.
std::vector<LayoutControl> SharedEditorControls()
{
    // Numbers missing here on purpose, such as 1007, 1042 or 1058, belong to one editor and are
    // appended in Layouts(). The run from 1020 to 1032 is filled in by the loops below.
    std::vector<LayoutControl> controls = {
        {1000, wxCLASSINFO(wxTextCtrl)},
        {1001, wxCLASSINFO(wxComboBox)},
        {1002, wxCLASSINFO(wxCheckBox)},
        {1003, wxCLASSINFO(wxDatePickerCtrl)},
        {1004, wxCLASSINFO(wxComboBox)},
        {1005, wxCLASSINFO(wxDatePickerCtrl)},
        {1006, wxCLASSINFO(wxComboBox)},
        {1008, wxCLASSINFO(wxCheckBox)},
        {1009, wxCLASSINFO(wxTextCtrl)},
        {1010, wxCLASSINFO(wxComboBox), wxCB_READONLY},
        {1011, wxCLASSINFO(wxBitmapButton)},
        {1012, wxCLASSINFO(wxTextCtrl), wxTE_MULTILINE},
        {1013, wxCLASSINFO(wxTextCtrl)},
        {1014, wxCLASSINFO(wxButton)},
        {1015, wxCLASSINFO(wxTextCtrl)},
        {1016, wxCLASSINFO(wxButton)},
        {1017, wxCLASSINFO(wxCheckBox)},
        {1018, wxCLASSINFO(wxTextCtrl)},
        {1019, wxCLASSINFO(wxComboBox), wxCB_READONLY},
        {1033, wxCLASSINFO(wxRadioButton)},
        {1034, wxCLASSINFO(wxRadioButton)},
        {1035, wxCLASSINFO(wxTextCtrl)},
        {1036, wxCLASSINFO(wxRadioButton)},
        {1037, wxCLASSINFO(wxDatePickerCtrl)},
        {1038, wxCLASSINFO(wxListBox), wxLB_EXTENDED},
        {1039, wxCLASSINFO(wxDatePickerCtrl)},
        {1040, wxCLASSINFO(wxButton)},
        {1041, wxCLASSINFO(wxButton)},
        {1050, wxCLASSINFO(wxButton)},
        {wxID_OK, wxCLASSINFO(wxButton)},
        {wxID_CANCEL, wxCLASSINFO(wxButton)},
    };
    // Both bounds are inclusive: seven check boxes, 1020 to 1026, then six radio buttons, 1027 to
    // 1032. The test repeats the same ranges and counts when it checks the sizers, so a change
    // here has to be made there as well.
    for (int id = 1020; id <= 1026; ++id) controls.push_back({id, wxCLASSINFO(wxCheckBox)});
    for (int id = 1027; id <= 1032; ++id) controls.push_back({id, wxCLASSINFO(wxRadioButton)});
    return controls;
}

// One archive to check. The file is a name under resources/ beside the program, and root is the
// name of the top-level object that is loaded from it.
struct Layout
{
    const char* file;
    const char* root;
    bool frame; ///< a frame with the editors' menu bar, else a dialog
    std::vector<LayoutControl> controls;
};

// Each editor takes its own copy of the shared list and extends it. A number that stands in the
// shared list must not be added again here, because the test counts how often it meets a number
// and expects one.
std::vector<Layout> Layouts()
{
    std::vector<LayoutControl> event = SharedEditorControls();
    event.insert(event.end(), {{1007, wxCLASSINFO(wxCheckBox)}, {1058, wxCLASSINFO(wxCheckBox)}});
    std::vector<LayoutControl> todo = SharedEditorControls();
    todo.insert(todo.end(), {{1042, wxCLASSINFO(wxCheckBox)},
                             {1043, wxCLASSINFO(wxCheckBox)},
                             {1045, wxCLASSINFO(wxComboBox), wxCB_READONLY},
                             {1046, wxCLASSINFO(wxComboBox), wxCB_READONLY},
                             {1047, wxCLASSINFO(wxStaticText)},
                             {1048, wxCLASSINFO(wxComboBox)},
                             {1049, wxCLASSINFO(wxCheckBox)}});
    // The alarm dialog shares nothing with the editors, so its controls are listed on the spot, by
    // the constants that its code uses.
    return {
        {"event.xrs", "EventDialog", true, event},
        {"todo.xrs", "TodoDialog", true, todo},
        {"alarm.xrs",
         "AlarmSound",
         false,
         {{ID_ALARM_SOUND_FILE, wxCLASSINFO(wxTextCtrl)},
          {ID_ALARM_SOUND_BROWSE, wxCLASSINFO(wxButton)},
          {ID_ALARM_SOUND_PLAY, wxCLASSINFO(wxButton)},
          {wxID_OK, wxCLASSINFO(wxButton)},
          {wxID_CANCEL, wxCLASSINFO(wxButton)}}},
    };
}
} // namespace

TEST(Layouts, EveryControlTheCodeFindsIsInItsLayoutWithItsKind)
{
    // File system handlers are registered for the whole process, and another test may have added
    // the archive handler already. The made-up path asks whether a zip location can be opened, so
    // a second handler isn't added.
    if (!wxFileSystem::HasHandlerForPath(wxS("file:a.zip#zip:b"))) wxFileSystem::AddHandler(new wxArchiveFSHandler);
    for (const Layout& layout : Layouts())
    {
        SCOPED_TRACE(layout.file);
        // A resource table of its own: only what this archive holds.
        wxXmlResource resources(wxXRC_USE_LOCALE);
        // The handlers turn the nodes of the resource into windows. Without them the archive could
        // load and still yield no frame or dialog.
        resources.InitAllHandlers();
        ASSERT_TRUE(resources.Load(::Test::ProgramDir() + wxS("resources/") + layout.file));
        std::unique_ptr<wxTopLevelWindow> window;
        if (layout.frame)
        {
            // The frame is created in two steps: an empty object first, which LoadFrame then
            // fills. The unique_ptr takes it before the first assertion, so that an early return
            // from the test still frees it.
            auto* frame = new wxFrame;
            window.reset(frame);
            ASSERT_TRUE(resources.LoadFrame(frame, nullptr, layout.root));
            wxMenuBar* bar = frame->GetMenuBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->GetMenuCount(), 2u) << "the item menu and the template menu";
            // The item menu is looked up by position 0 and the template menu by position 1, so the
            // order of the menus is checked along with their entries.
            for (int id :
                 {ID_EDITOR_MENU_SAVE, ID_EDITOR_MENU_DELETE, ID_EDITOR_MENU_CLOSE, ID_EDITOR_MENU_SAVE_AS_NEW})
                EXPECT_NE(bar->GetMenu(0)->FindItem(id), nullptr) << "item menu " << id;
            // GetItemLabel returns the label with its accelerator, separated by a tab. What
            // follows the tab is the shortcut alone, which keeps the check independent of the
            // wording.
            EXPECT_EQ(bar->GetMenu(0)->FindItem(ID_EDITOR_MENU_SAVE)->GetItemLabel().AfterFirst('\t'), wxS("Ctrl+S"));
            for (int id :
                 {ID_EDITOR_MENU_SAVE_TEMPLATE, ID_EDITOR_MENU_DELETE_TEMPLATE, ID_EDITOR_MENU_DEFAULT_TEMPLATE})
                EXPECT_NE(bar->GetMenu(1)->FindItem(id), nullptr) << "template menu " << id;
        }
        else
        {
            auto* dialog = new wxDialog;
            window.reset(dialog);
            ASSERT_TRUE(resources.LoadDialog(dialog, nullptr, layout.root));
        }
        // Counts the numbers of the expected list, not of the window: it catches an entry that was
        // written down twice, for example once in the shared list and once for an editor.
        std::map<int, int> seen;
        for (const LayoutControl& control : layout.controls)
        {
            // FindWindow searches the children recursively, so the panels between the window and
            // the control don't matter. The assertion has to stop the test here because the
            // pointer is used right after it.
            wxWindow* found = window->FindWindow(control.id);
            ASSERT_NE(found, nullptr) << control.id;
            ++seen[control.id];
            EXPECT_TRUE(found->IsKindOf(control.kind))
                << control.id << " is a " << wxString(found->GetClassInfo()->GetClassName()) << ", not a "
                << wxString(control.kind->GetClassName());
            // Masking first means that extra style bits are accepted. A combo box listed with
            // wxCB_READONLY must have that bit, whatever else is set.
            EXPECT_EQ(found->GetWindowStyleFlag() & control.requiredStyle, control.requiredStyle) << control.id;
        }
        for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << id << " listed twice";
        // The weekly days share one sizer and the monthly choices another, which the code shows and hides.
        if (layout.frame)
        {
            // The first control of each group supplies the sizer that the others are compared
            // with.
            wxSizer* weekly = window->FindWindow(1020)->GetContainingSizer();
            wxSizer* monthly = window->FindWindow(1027)->GetContainingSizer();
            ASSERT_TRUE(weekly && monthly);
            // With one common sizer, hiding the weekly days would hide the monthly choices too.
            EXPECT_NE(weekly, monthly);
            for (int id = 1020; id <= 1026; ++id) EXPECT_EQ(window->FindWindow(id)->GetContainingSizer(), weekly) << id;
            for (int id = 1027; id <= 1032; ++id)
                EXPECT_EQ(window->FindWindow(id)->GetContainingSizer(), monthly) << id;
            // The exact counts show that nothing besides the listed controls sits in these sizers.
            // An added label, for instance, would appear and vanish with the group and has to be
            // counted here.
            EXPECT_EQ(weekly->GetItemCount(), 7u);
            EXPECT_EQ(monthly->GetItemCount(), 6u);
        }
        // Top-level windows are disposed of with Destroy, which may put the deletion off.
        // Ownership is released first, so that the unique_ptr doesn't delete the window a second
        // time.
        window.release()->Destroy();
    }
}
