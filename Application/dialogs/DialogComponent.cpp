// Dialogs: CDialogComponent, the frame the event and task editors share (its layout, the common controls,
// change tracking, save, delete, the choosers and the alarm controls).
#include "dialogs/DialogComponent.h"
#include "core/Commands.h"
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogManager.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/RepeatControls.h"
#include "dialogs/ResourceImage.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/SkinContext.h"
#include "CalendarHandler.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <memory>

// Runs the editor window of one calendar item, an event or a task, on a frame read from resource
// archives. LoadLayouts() has to come first, then LoadLayout(), CreateControls() and
// PlaceAndCount() for the window. The Read methods copy an iCalendar component into the controls,
// the user's edits raise bits in m_ChangeFlags, and GetComponent() turns the controls back into a
// component that Save() gives to the store. Closing the window and applying a template first go
// through AskSaveChanges(), which looks at those bits. Templates take the same way between
// controls and settings, without a component.
int CDialogComponent::s_OpenEvents = 0;
// Events and tasks are counted apart, because PlaceAndCount() uses the number of open editors of
// the same kind when it places a window.
int CDialogComponent::s_OpenTodos = 0;

namespace
{
const char* const READONLY_PROPERTY = "X-SORVANDINE-READONLY";
const char* const LASTALARMACK_PROPERTY = "X-SORVANDINE-LASTALARMACK";
/// The time boxes offer every half hour of the day.
constexpr int TIME_ENTRIES = 48;
/// Most previous locations the settings keep.
constexpr size_t MAX_PREVIOUS_LOCATIONS = 10;

/// The layouts the editors and the alarm sound dialog are built from, and the resources folder they
/// were read from (the pictures' archive lies beside them).
struct EditorLayout
{
    // The archive's file name inside the resources folder, in plain ASCII as LoadLayouts()
    // converts it with FromAscii().
    const char* file;
    const wxChar* root; ///< the top-level object it holds
};
// LoadLayouts() tests for the root object both before and after it loads an archive, so a wrong
// root name here makes the load count as failed even if the file itself is readable.
const EditorLayout EDITOR_LAYOUTS[] = {{"event.xrs", wxS("EventDialog")}, {"todo.xrs", wxS("TodoDialog")},
                                       {"alarm.xrs", wxS("AlarmSound")},  {"options.xrs", wxS("GeneralPanel")},
                                       {"manager.xrs", wxS("Manager")},   {"about.xrs", wxS("About")},
                                       {"print.xrs", wxS("PrintDialog")}};
// A static inside a function is built at its first use, so the order in which source files are
// initialized does not matter. LoadLayouts() fills it and ArchivePicture() reads it.
wxString& ResourcesFolder()
{
    static wxString folder;
    return folder;
}

/// A picture of the resource archive ("res/..."), read once and kept; empty when the archive or the
/// entry is missing (no message: the control keeps the layout's picture).
const wxImage& ArchivePicture(const wxString& entry)
{
    static std::unordered_map<wxString, wxImage> cache;
    auto found = cache.find(entry);
    if (found != cache.end()) return found->second;
    // The empty image goes into the cache before anything is read, so a failure is remembered too
    // and not tried again. A picture asked for before LoadLayouts() has set the folder therefore
    // stays empty for the whole run. References into an unordered_map survive later insertions, so
    // returning one is fine.
    wxImage& image = cache[entry];
    const wxString archive = ResourcesFolder() + wxS("resources.zrc");
    if (ResourcesFolder().empty() || !wxFileName::FileExists(archive)) return image;
    const wxString location = wxS("file:") + CUtil::EscapeFileName(archive) + wxS("#zip:/") + entry;
    // As for the layouts: a handler of zip entries only for this reading when the program has none.
    wxArchiveFSHandler* zip = nullptr;
    if (!wxFileSystem::HasHandlerForPath(location)) wxFileSystem::AddHandler(zip = new wxArchiveFSHandler);
    {
        // The inner block ends the life of the file and of the file system object before the
        // temporary handler is removed below, since both may still depend on it.
        wxFileSystem fs;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(location));
        if (file && file->GetStream())
        {
            // Silences the toolkit's own messages while the picture is decoded; the caller learns
            // of a failure from IsOk().
            wxLogNull quiet;
            // Named as PNG: the toolkit cannot guess the kind of a compressed entry, whose stream cannot
            // seek back after the guess.
            image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
        }
    }
    // RemoveHandler() takes the handler off the list and returns it without freeing it, so it is
    // deleted here. A handler that the program had registered before is left alone, because zip is
    // null then.
    if (zip) delete wxFileSystem::RemoveHandler(zip);
    return image;
}

/// The leading decimal number of a text (an optional sign, then digits); 0 when there is none.
long LeadingNumber(const wxString& text)
{
    // Trim(false) strips the left side, so blanks before the number are accepted. " 15 min" gives
    // 15, "-5" gives -5, "12.5" gives 12, and "min" or a lone "+" gives 0.
    const wxString trimmed = wxString(text).Trim(false);
    size_t end = 0;
    if (end < trimmed.size() && (trimmed[end] == '-' || trimmed[end] == '+')) ++end;
    const size_t digits = end;
    while (end < trimmed.size() && trimmed[end] >= '0' && trimmed[end] <= '9') ++end;
    long value = 0;
    // When end has not moved past the sign there are no digits. ToLong() fails for a number too
    // large for a long, which also yields 0.
    if (end == digits || !trimmed.Left(end).ToLong(&value)) return 0;
    return value;
}

// The last argument switches off the escape character, which is a backslash by default, so
// backslashes in the text are kept as they are. The wxJoin() calls in this file pass the same
// value, so that splitting and joining match.
wxArrayString SplitList(const wxString& text) { return wxSplit(text, ';', '\0'); }

/// The parts of a ";"-separated text, empty ones dropped.
wxArrayString NonEmptyParts(const wxString& text)
{
    // For "a;;b;" the result is a and b. Save() and GetComponent() rely on this, as an empty part
    // would be looked up as a calendar id or stored as a category without a name.
    wxArrayString parts;
    for (const wxString& part : SplitList(text))
        if (!part.empty()) parts.Add(part);
    return parts;
}

// Removing a property from a component passes it to the caller, so it has to be freed as well.
// Further properties of the same kind stay in place, and a component without one is left
// unchanged.
void RemoveFirst(icalcomponent* component, icalproperty_kind kind)
{
    if (icalproperty* property = icalcomponent_get_first_property(component, kind))
    {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}
} // namespace

// No window exists after this constructor; LoadLayout() creates the frame in a second step.
CDialogComponent::CDialogComponent(const CSkinContext& context, bool task) : m_Context(context), m_IsTask(task) {}

CDialogComponent::~CDialogComponent()
{
    // An editor that never reached PlaceAndCount(), for instance because its layout failed to
    // load, was not counted and must not lower the number of the others.
    if (m_Counted) --(m_IsTask ? s_OpenTodos : s_OpenEvents);
}

CComponentStore* CDialogComponent::Store() const { return m_Context.Store(); }
CConfig* CDialogComponent::Settings() const { return m_Context.Settings(); }

bool CDialogComponent::IsReadOnly(icalcomponent* component)
{
    // A null component counts as writable, and so does any value of the property other than
    // exactly "1".
    return component && CUtil::GetXProperty(component, READONLY_PROPERTY) == wxS("1");
}

bool CDialogComponent::LoadLayouts(const wxString& resourcesFolder)
{
    // The folder is stored first because the loop below and, later, ArchivePicture() build their
    // paths from it. The separator lets them append a file name directly.
    ResourcesFolder() = CUtil::AddPathSeparator(resourcesFolder);
    wxXmlResource* resources = wxXmlResource::Get();
    resources->InitAllHandlers();
    // Read once and kept for every editor: no check of the archives' times at each opening.
    resources->SetFlags(resources->GetFlags() | wxXRC_NO_RELOADING);
    // The archives are read here and now; a handler of zip entries, when the program has none, serves
    // only this reading, so that nothing else starts to read "#" in file names as an entry.
    wxArchiveFSHandler* zip = nullptr;
    // The path is just a sample of the form in question; neither file has to exist for this test.
    if (!wxFileSystem::HasHandlerForPath(wxS("file:a.xrs#zip:b.xrc")))
        wxFileSystem::AddHandler(zip = new wxArchiveFSHandler);
    bool all = true;
    // One bad archive does not end the loop: the rest are still loaded, and the false result tells
    // the caller that at least one is missing.
    for (const EditorLayout& layout : EDITOR_LAYOUTS)
    {
        // A root that is already known is skipped, so a repeated call does not load the same
        // archive twice.
        if (resources->GetResourceNode(layout.root)) continue;
        const wxString path = ResourcesFolder() + wxString::FromAscii(layout.file);
        if (!wxFileName::FileExists(path) || !resources->Load(path) || !resources->GetResourceNode(layout.root))
        {
            LogError(wxS("CDialogComponent::LoadLayouts(): Unable to load the dialog layout %s"), path);
            all = false;
        }
    }
    // The handler goes after the last archive has been read, and it is deleted because
    // RemoveHandler() hands it back.
    if (zip) delete wxFileSystem::RemoveHandler(zip);
    return all;
}

bool CDialogComponent::LoadLayout(const wxString& name, std::initializer_list<int> ownControls)
{
    // The existing object becomes the frame, without a parent, so it is a top-level window
    // independent of the others. The rest of the class needs this to have succeeded, since it
    // looks its controls up by id.
    if (!wxXmlResource::Get()->LoadFrame(this, nullptr, name))
    {
        LogError(wxS("CDialogComponent::LoadLayout(): The layout has no frame %s"), name);
        return false;
    }
    // A layout that lacks a control the code uses gives no editor rather than one that breaks later.
    const int shared[] = {ID_EDITOR_SUMMARY,      ID_EDITOR_LOCATION,   ID_EDITOR_PRIVATE,     ID_EDITOR_ALARM,
                          ID_EDITOR_ALARM_AMOUNT, ID_EDITOR_ALARM_UNIT, ID_EDITOR_ALARM_SOUND, ID_EDITOR_DESCRIPTION,
                          ID_EDITOR_CALENDARS,    ID_EDITOR_CATEGORIES, ID_EDITOR_DELETE,      ID_REPEAT,
                          ID_EDITOR_START_DATE,   ID_EDITOR_START_TIME, ID_EDITOR_END_DATE,    ID_EDITOR_END_TIME};
    std::vector<int> required(std::begin(shared), std::end(shared));
    // The ids the derived editor needs on top of the shared ones pass the same test. This test
    // covers presence only; whether a control has the expected class shows later in
    // CreateControls().
    required.insert(required.end(), ownControls.begin(), ownControls.end());
    for (int id : required)
        if (!FindWindow(id))
        {
            LogError(wxS("CDialogComponent::LoadLayout(): The layout %s has no control %d"), name, id);
            return false;
        }
    // The name serves as the key under which PlaceAndCount() restores the window's geometry and
    // CloseNow() saves it, so both have to see the same one.
    SetName(name);
    // A frame of its own in the task bar, with the usual caption buttons.
    SetExtraStyle(GetExtraStyle() & ~0x100L);
    // The style that would keep the frame out of the task bar is cleared, and the default set
    // brings the caption, the resizable border and the system buttons.
    SetWindowStyle((GetWindowStyle() & ~wxFRAME_NO_TASKBAR) | wxDEFAULT_FRAME_STYLE);
    return true;
}

wxWindow* CDialogComponent::Control(int id) const { return FindWindow(id); }

void CDialogComponent::CreateControls()
{
    // The program's icon (the tray's picture is a strip of the month's days, no window icon).
    const wxImage& icon = ArchivePicture(CResourceImage::PROGRAM_ICON);
    if (icon.IsOk())
    {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(frameIcon);
    }

    auto find = [this](int id) { return FindWindow(id); };
    // wxDynamicCast() gives null when the id belongs to a control of another class. The assertion
    // below reports that in debug builds, and the code after it uses the pointers without further
    // tests.
    m_Summary = wxDynamicCast(find(ID_EDITOR_SUMMARY), wxTextCtrl);
    m_Location = wxDynamicCast(find(ID_EDITOR_LOCATION), wxComboBox);
    m_Private = wxDynamicCast(find(ID_EDITOR_PRIVATE), wxCheckBox);
    m_Alarm = wxDynamicCast(find(ID_EDITOR_ALARM), wxCheckBox);
    m_AlarmAmount = wxDynamicCast(find(ID_EDITOR_ALARM_AMOUNT), wxTextCtrl);
    m_AlarmUnit = wxDynamicCast(find(ID_EDITOR_ALARM_UNIT), wxComboBox);
    m_AlarmSound = wxDynamicCast(find(ID_EDITOR_ALARM_SOUND), wxBitmapButton);
    m_Description = wxDynamicCast(find(ID_EDITOR_DESCRIPTION), wxTextCtrl);
    m_Calendars = wxDynamicCast(find(ID_EDITOR_CALENDARS), wxTextCtrl);
    m_Categories = wxDynamicCast(find(ID_EDITOR_CATEGORIES), wxTextCtrl);
    m_Delete = wxDynamicCast(find(ID_EDITOR_DELETE), wxButton);
    m_Repeat = wxDynamicCast(find(ID_REPEAT), wxCheckBox);
    wxASSERT_MSG(m_Summary && m_Location && m_Private && m_Alarm && m_AlarmAmount && m_AlarmUnit && m_AlarmSound &&
                     m_Description && m_Calendars && m_Categories && m_Delete && m_Repeat,
                 wxS("the editor's layout lacks a control"));
    // A new item has nothing to delete. UpdateControls() enables the button once m_Stored is set
    // and a calendar is chosen.
    m_Delete->Disable();
    // Return in a one-line field presses OK, as in any dialog.
    if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton)) ok->SetDefault();

    Bind(wxEVT_CLOSE_WINDOW, &CDialogComponent::OnClose, this);
    Bind(wxEVT_RIGHT_UP, &CDialogComponent::OnRightUp, this);
    Bind(wxEVT_CHAR_HOOK, &CDialogComponent::OnCharHook, this);
    // The handlers are bound before the fields get their first values. That raises no change flags
    // for the texts, because they are filled with ChangeValue(), which sends no event.
    for (int id : {ID_EDITOR_SUMMARY, ID_EDITOR_LOCATION, ID_EDITOR_DESCRIPTION, ID_EDITOR_CATEGORIES})
        Bind(wxEVT_TEXT, &CDialogComponent::OnFieldChanged, this, id);
    Bind(wxEVT_CHECKBOX, &CDialogComponent::OnFieldChanged, this, ID_EDITOR_PRIVATE);
    Bind(wxEVT_TEXT, &CDialogComponent::OnCalendarsChanged, this, ID_EDITOR_CALENDARS);
    Bind(wxEVT_CHECKBOX, &CDialogComponent::OnAlarmChanged, this, ID_EDITOR_ALARM);
    Bind(wxEVT_TEXT, &CDialogComponent::OnAlarmChanged, this, ID_EDITOR_ALARM_AMOUNT);
    Bind(wxEVT_COMBOBOX, &CDialogComponent::OnAlarmChanged, this, ID_EDITOR_ALARM_UNIT);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnChooseAlarmSound, this, ID_EDITOR_ALARM_SOUND);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnChooseCalendars, this, ID_EDITOR_CHOOSE_CALENDARS);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnChooseCategories, this, ID_EDITOR_CHOOSE_CATEGORIES);
    m_RepeatControls = std::make_unique<CRepeatControls>(this);
    // BindChanges() takes a callback without arguments while OnRepeatChanged() is an event
    // handler, so an empty event is made up for the call. The handler ignores its contents.
    m_RepeatControls->BindChanges(
        [this]
        {
            wxCommandEvent changed;
            OnRepeatChanged(changed);
        });
    Bind(wxEVT_BUTTON, &CDialogComponent::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnCloseCommand, this, wxID_CANCEL);
    Bind(wxEVT_MENU, &CDialogComponent::OnCloseCommand, this, ID_EDITOR_MENU_CLOSE);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnDelete, this, ID_EDITOR_DELETE);
    Bind(wxEVT_MENU, &CDialogComponent::OnDelete, this, ID_EDITOR_MENU_DELETE);
    Bind(wxEVT_MENU, &CDialogComponent::OnSaveItem, this, ID_EDITOR_MENU_SAVE);
    Bind(wxEVT_MENU, &CDialogComponent::OnSaveAsNew, this, ID_EDITOR_MENU_SAVE_AS_NEW);
    // One handler serves the whole range of template ids; OnTemplateMenu() works out the position
    // from the id.
    Bind(wxEVT_MENU, &CDialogComponent::OnTemplateMenu, this, ID_EDITOR_TEMPLATE_FIRST, ID_EDITOR_TEMPLATE_LAST);
    Bind(wxEVT_MENU, &CDialogComponent::OnSaveAsTemplate, this, ID_EDITOR_MENU_SAVE_TEMPLATE);
    Bind(wxEVT_MENU, &CDialogComponent::OnDeleteTemplate, this, ID_EDITOR_MENU_DELETE_TEMPLATE);
    Bind(wxEVT_MENU, &CDialogComponent::OnSetDefaultTemplate, this, ID_EDITOR_MENU_DEFAULT_TEMPLATE);

    const CConfig* config = Settings();
    // The map leads from the translated name, which the user sees, to the name that is stored in
    // the item. GetComponent() uses it for the way back. No windows are passed here, so the
    // categories of skins are not included.
    for (const wxString& name : CollectCategories(config, nullptr)) m_CategoryMap[wxGetTranslation(name)] = name;
    if (config)
        for (const wxString& location : NonEmptyParts(config->PreviousLocations)) m_Location->Append(location);

    const wxImage& speaker = ArchivePicture(wxS("res/speaker.png"));
    if (speaker.IsOk()) m_AlarmSound->SetBitmap(wxBitmap(speaker));

    m_RepeatControls->SetDefaults();

    if (config) m_Categories->ChangeValue(config->SelectedCategories);
    // Remembered calendars may have been disabled, removed or be unable to take this kind of item
    // since the last save, so they are filtered before they are shown.
    wxString calendars = config ? FilterCalendars(config->SelectedCalendars) : wxString();
    if (calendars.empty())
    {
        // Only a single calendar that can take the item is chosen for the user.
        const wxArrayString qualifying = QualifyingCalendars();
        if (qualifying.size() == 1) calendars = qualifying[0];
    }
    m_Calendars->ChangeValue(calendars);
    m_Summary->SetFocus();
    BuildTemplateMenu();
    // This comes last so that the start values do not count as edits; otherwise closing an
    // untouched editor would ask whether to save.
    ClearChanges();
}

void CDialogComponent::UpdateControls()
{
    // The amount, unit and sound mean something only while the alarm is switched on.
    const bool alarm = m_Alarm->GetValue();
    m_AlarmAmount->Enable(alarm);
    m_AlarmUnit->Enable(alarm);
    m_AlarmSound->Enable(alarm);

    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* menuDelete = bar ? bar->FindItem(ID_EDITOR_MENU_DELETE) : nullptr;
    // Deleting needs a calendar in the field and an item that is stored. For an item not yet
    // stored the second branch is skipped too, and the button keeps the disabled state that
    // CreateControls() gave it.
    if (m_Calendars->GetValue().empty())
    {
        m_Delete->Disable();
        if (menuDelete) menuDelete->Enable(false);
    }
    else if (m_Stored)
    {
        m_Delete->Enable();
        if (menuDelete) menuDelete->Enable(true);
    }

    if (m_RepeatControls) m_RepeatControls->UpdateControls();
}

void CDialogComponent::UpdateMonthlyRepeatTexts(const wxDateTime& anchor)
{
    // The anchor is the date the repetition starts from. UpdateControls() follows so that the
    // repeat controls are brought in line with the new texts.
    if (m_RepeatControls) m_RepeatControls->UpdateMonthlyRepeatTexts(anchor);
    UpdateControls();
}

void CDialogComponent::WriteRecurrence(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate)
{
    if (m_RepeatControls) m_RepeatControls->WriteRecurrence(component, anchor, anchorIsDate);
}

void CDialogComponent::ReadRecurrence(icalcomponent* component, const wxDateTime* anchor, bool anchorIsDate)
{
    if (m_RepeatControls) m_RepeatControls->ReadRecurrence(component, anchor, anchorIsDate);
}

wxArrayString CDialogComponent::QualifyingCalendars() const
{
    wxArrayString ids;
    CComponentStore* store = Store();
    if (!store) return ids;
    const CPluginManager* plugins = store->GetPluginManager();
    // The settings' order first; calendars the settings do not list after them, by id.
    wxArrayString order;
    // The comparison is case-sensitive, and an id that the settings list twice is taken once.
    if (const CConfig* config = Settings())
        for (const wxString& id : config->CalendarIds)
            if (order.Index(id, true) == wxNOT_FOUND) order.Add(id);
    wxArrayString others;
    for (const auto& [id, handler] : store->GetCalendars())
        if (order.Index(id, true) == wxNOT_FOUND) others.Add(id);
    // Sorting gives the remaining ids a fixed order that does not depend on how the store keeps
    // its calendars. With settings "b;a" and a store holding a, b, d and c, the order is b, a, c,
    // d.
    others.Sort();
    WX_APPEND_ARRAY(order, others);
    for (const wxString& id : order)
    {
        const CCalendarHandler* handler = store->GetCalendar(id);
        // An id from the settings may belong to a calendar that the store no longer has, which
        // gives null here. Without a plugin manager the abilities of a calendar are unknown, so
        // none qualifies.
        if (!handler || !handler->enabled || !plugins) continue;
        const int flags = plugins->GetCalendarFlags(handler);
        // Every required bit has to be present, not just one of them: with 6 required, flags of 7
        // pass and flags of 4 do not.
        if ((flags & m_RequiredCalendarFlags) == m_RequiredCalendarFlags) ids.Add(id);
    }
    return ids;
}

wxString CDialogComponent::FilterCalendars(const wxString& ids) const
{
    const wxArrayString wanted = SplitList(ids);
    wxArrayString taken;
    for (const wxString& id : QualifyingCalendars())
        if (wanted.Index(id, true) != wxNOT_FOUND) taken.Add(id);
    // The result follows the order of QualifyingCalendars(), not that of the input. With a, b and
    // c qualifying, "b;x;a" becomes "a;b". An empty string means that none of the wanted calendars
    // can take the item.
    return wxJoin(taken, ';', '\0');
}

std::set<wxString> CDialogComponent::CollectCategories(const CConfig* config, const CWindowSet* windows)
{
    // The set drops names that occur in both the settings and a skin, and keeps the rest sorted.
    // Without settings it is empty, even when windows are given.
    std::set<wxString> names;
    if (!config) return names;
    for (const wxString& name : config->GetCategories()) names.insert(name);
    // Skin categories need both the user's setting and the windows. A skin entry may be null and
    // is then passed over.
    if (config->ReadSkinCategories && windows)
        for (const auto& [skinName, skin] : windows->Skins)
            if (skin)
                for (const wxString& name : skin->GetCategories().GetNames()) names.insert(name);
    return names;
}

wxDateTime CDialogComponent::GetDateValue(const wxDatePickerCtrl* picker)
{
    if (!picker) return wxDateTime();
    wxDateTime date = picker->GetValue();
    // A picked date should stand at midnight. When the clock change shifts it to 23:00 of the day
    // before, one hour more brings it back to the right day; without this ResetTime() in
    // ReadTime() would settle on the previous date.
    if (date.IsValid() && date.GetHour() == 23)
    {
        LogTime(16, wxS("CDialogComponent::GetDateValue: DST problem. "), date, false);
        date += wxTimeSpan::Hour();
    }
    return date;
}

void CDialogComponent::FillTimes(wxComboBox* box)
{
    const wxDateTime now = CUtil::Now();
    // Seconds since midnight, to be compared with the start of each half hour in the loop.
    const int nowSeconds = (now.GetHour() * 60 + now.GetMinute()) * 60 + now.GetSecond();
    wxArrayString entries;
    int selection = wxNOT_FOUND;
    for (int i = 0; i < TIME_ENTRIES; ++i)
    {
        // The date is a dummy, because FormatTime() needs a full time value. Entry i stands for
        // hour i / 2 and minute 0 or 30: entry 29 is 14:30. ReadTime() and ShowTime() depend on
        // this order.
        const wxDateTime t(1, wxDateTime::Jan, 2000, static_cast<wxDateTime::wxDateTime_t>(i / 2),
                           static_cast<wxDateTime::wxDateTime_t>((i % 2) * 30));
        entries.Add(CUtil::FormatTime(t));
        // Picks the first half hour strictly later than now. At 14:10 that is entry 29, 14:30; at
        // exactly 14:30:00 it is entry 30, 15:00. From 23:30 on no entry is later and the box is
        // left without a selection.
        if (selection == wxNOT_FOUND && i * 30 * 60 > nowSeconds) selection = i;
    }
    box->Set(entries);
    if (selection != wxNOT_FOUND) box->SetSelection(selection);
    // The layout's width was made for "00:00"; a clock with a day period ("01:30 PM") needs more room.
    int widest = 0;
    for (const wxString& entry : entries) widest = std::max(widest, box->GetTextExtent(entry).x);
    const int room = box->GetTextExtent(wxS("00:00")).x;
    const wxSize min = box->GetMinSize();
    // The box grows by the difference between the widest entry and the sample, which keeps the
    // room for the arrow and borders that the layout allowed. A minimum width that is not set, -1,
    // is left as it is.
    if (widest > room && min.x > 0) box->SetMinSize(wxSize(min.x + widest - room, min.y));
}

wxDateTime CDialogComponent::ReadTime(const wxDatePickerCtrl* date, const wxComboBox* time, bool allDay)
{
    wxDateTime value = GetDateValue(date);
    // An invalid date is returned as it is, so the caller has to check the result.
    if (!value.IsValid()) return value;
    // The picker's date may carry a time of day. All-day items need midnight, and for the others
    // the time box supplies the hour and minute.
    value.ResetTime();
    if (allDay) return value;
    // An entry the user typed over, or a text without an entry, is read as written.
    const int i = time->GetSelection();
    // The index is trusted only while the text still equals the entry. If the user picks 14:30 and
    // then types 14:45 over it, the selection can remain at entry 29, and reading by index would
    // lose the edit.
    if (i == wxNOT_FOUND || time->GetValue() != time->GetString(static_cast<unsigned>(i)))
        CUtil::ParseTime(value, time->GetValue());
    else
        value.SetHour(static_cast<wxDateTime::wxDateTime_t>(i / 2))
            .SetMinute(static_cast<wxDateTime::wxDateTime_t>((i % 2) * 30));
    return value;
}

void CDialogComponent::ShowTime(wxDatePickerCtrl* date, wxComboBox* time, const wxDateTime& value, bool allDay)
{
    // An invalid time leaves both controls as they were.
    if (!value.IsValid()) return;
    date->SetValue(value);
    // For an all-day item the time box keeps its value, so a time is still there if the user turns
    // all-day off.
    if (allDay) return;
    const int minutes = value.GetHour() * 60 + value.GetMinute();
    // Only times on a half hour have an entry. The texts are compared first; if none matches, the
    // position is calculated instead: 14:30 is minute 870, and 870 / 30 gives entry 29.
    if (minutes % 30 == 0)
    {
        const wxString text = CUtil::FormatTime(value);
        int entry = wxNOT_FOUND;
        for (unsigned i = 0; i < time->GetCount() && entry == wxNOT_FOUND; ++i)
            if (time->GetString(i).CmpNoCase(text) == 0) entry = static_cast<int>(i);
        time->SetSelection(entry != wxNOT_FOUND ? entry : minutes / 30);
    }
    else
    {
        // A time such as 14:10 has no entry. The selection is cleared and the text written, which
        // leads ReadTime() to parse the text instead of using an index.
        time->SetSelection(wxNOT_FOUND);
        time->ChangeValue(CUtil::FormatTime(value));
    }
}

void CDialogComponent::SetEditorTitle(const wxString& kind, const wxDateTime& date)
{
    SetTitle(kind + wxS(" .:. ") + CUtil::FormatDate(date) + wxS(" .:. Sorvandine2"));
}

void CDialogComponent::PlaceAndCount()
{
    // The layout is settled and the fitted size made the minimum before the saved geometry is
    // applied.
    Layout();
    Fit();
    SetMinSize(GetSize());
    int& open = m_IsTask ? s_OpenTodos : s_OpenEvents;
    // The count is passed before it is raised, so the first editor of its kind gets 0 and the
    // second gets 1.
    CUtil::RestoreWindowGeometry(m_Context.Displays(), this, DIALOG_GEOMETRY_SKIN, GetName(), open, 0, 0);
    ++open;
    // From here on the destructor has to take this editor off the count again.
    m_Counted = true;
}

void CDialogComponent::ReadTexts(icalcomponent* component)
{
    wxString text;
    // A missing property empties its field, so nothing remains from an item or template shown
    // before. ChangeValue() keeps the change flags untouched.
    m_Summary->ChangeValue(CUtil::GetTextProperty(component, ICAL_SUMMARY_PROPERTY, text) ? text : wxString());
    m_Location->ChangeValue(CUtil::GetTextProperty(component, ICAL_LOCATION_PROPERTY, text) ? text : wxString());
    m_Description->ChangeValue(CUtil::GetTextProperty(component, ICAL_DESCRIPTION_PROPERTY, text) ? text : wxString());
    // The uid ties the editor to the stored item; GetComponent() looks the item up by it when
    // saving.
    m_Uid = CUtil::GetUID(component);
    // The box is ticked for PRIVATE alone, and an item without a class leaves the box as it was.
    if (icalproperty* cls = icalcomponent_get_first_property(component, ICAL_CLASS_PROPERTY))
        m_Private->SetValue(icalproperty_get_class(cls) == ICAL_CLASS_PRIVATE);
}

void CDialogComponent::ReadCommonFields(const ComponentEntry* item)
{
    m_Stored = true;
    wxArrayString categories;
    CUtil::GetTextProperties(item->component, ICAL_CATEGORIES_PROPERTY, categories);
    // Shown in the user's language. GetComponent() turns the names back through m_CategoryMap, so
    // the item is saved with the original ones.
    for (wxString& name : categories) name = wxGetTranslation(name);
    m_Categories->ChangeValue(wxJoin(categories, ';', '\0'));

    // Only the calendars the item can be written to are listed: a save drops it from the others.
    wxArrayString calendars;
    CComponentStore* store = Store();
    const CPluginManager* plugins = store ? store->GetPluginManager() : nullptr;
    for (void* pointer : item->calendars)
    {
        const auto* handler = static_cast<const CCalendarHandler*>(pointer);
        if (handler && handler->enabled && plugins && (plugins->GetCalendarFlags(handler) & PluginSupportFlags::WRITE))
            calendars.Add(handler->id);
    }
    m_Calendars->ChangeValue(wxJoin(calendars, ';', '\0'));
    ReadAlarm(item->component);
    // Filling the controls is not an edit, so the flags are cleared after the last field has been
    // set.
    ClearChanges();
}

void CDialogComponent::ReadAlarm(icalcomponent* component)
{
    // The controls can show one alarm, so the first one is read.
    icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
    m_Alarm->SetValue(alarm != nullptr);
    if (!alarm) return;
    if (icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
    {
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        // An absolute trigger has no offset the controls could show: it reads as at the start.
        const int seconds = icaltime_is_null_time(value.time) ? icaldurationtype_as_int(value.duration) : 0;
        // Offsets before the start are negative, and dividing by -60 makes them positive minutes:
        // -900 seconds become 15. An alarm after the start gives a negative amount. The division
        // drops odd seconds, so -90 seconds read as 1 minute.
        const int minutes = seconds / -60;
        long amount = minutes;
        int unit = 0;
        // The largest unit that fits without a remainder is shown. 2880 minutes become 2 days, 120
        // become 2 hours, and 90 stay 90 minutes. Zero divides evenly by everything, so it is kept
        // out of both tests and shown as 0 minutes.
        if (minutes != 0 && minutes % 1440 == 0)
        {
            amount = seconds / -86400;
            unit = 2;
        }
        else if (minutes != 0 && minutes % 60 == 0)
        {
            amount = minutes / 60;
            unit = 1;
        }
        m_AlarmAmount->ChangeValue(wxString::Format(wxS("%ld"), amount));
        m_AlarmUnit->SetSelection(unit);
    }
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    icalproperty* attach = icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY);
    // The sound is taken from an audio alarm whose attachment is a reference; an attachment with
    // embedded data has no file name to show.
    if (action && icalproperty_get_action(action) == ICAL_ACTION_AUDIO && attach)
        if (icalattach* file = icalproperty_get_attach(attach); file && icalattach_get_is_url(file))
            m_AlarmSoundFile = CUtil::FromUTF8(icalattach_get_url(file));
}

void CDialogComponent::WriteLastAlarmAck(icalcomponent* component)
{
    // All alarms are dropped before a new one is built, as component may be a clone that brought
    // its alarms along. Removing one hands it over, so it is freed here.
    while (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
    {
        icalcomponent_remove_component(component, alarm);
        icalcomponent_free(alarm);
    }
    if (m_ChangeFlags & CHANGE_ALARM)
    {
        // A changed alarm rings again: its acknowledgement and snooze no longer hold.
        while (icalproperty* ack = CUtil::FindXProperty(component, LASTALARMACK_PROPERTY))
        {
            icalcomponent_remove_property(component, ack);
            icalproperty_free(ack);
        }
        // The snooze time is kept under the item's uid, so m_Uid has to be set by now;
        // GetComponent() sees to that. The snooze times are written out only if the call reports
        // true.
        if (CConfig* config = Settings())
            if (config->SetAlarmSnoozeTime(wxInvalidDateTime, m_Uid)) config->WriteAlarmSnoozeTimes();
    }
    // With the box unticked the item is left without an alarm, because the old ones are already
    // gone.
    if (!m_Alarm->GetValue()) return;

    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
    const long amount = LeadingNumber(m_AlarmAmount->GetValue());
    // The factors are in the order of the unit box: minutes, hours, days. They are negative since
    // the alarm rings before the start: 2 with hours gives -7200 seconds, which ReadAlarm() shows
    // as 2 hours again. No selection, -1, falls back to minutes.
    const long unitSeconds[] = {-60, -3600, -86400};
    const int unit = m_AlarmUnit->GetSelection();
    icaltriggertype trigger;
    // A null time marks the trigger as relative, so the duration is the part that counts.
    trigger.time = icaltime_null_time();
    trigger.duration =
        icaldurationtype_from_int(static_cast<int>(amount * unitSeconds[unit == 1 || unit == 2 ? unit : 0]));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    if (!m_AlarmSoundFile.empty())
    {
        const wxScopedCharBuffer path = m_AlarmSoundFile.utf8_str();
        icalattach* attach = icalattach_new_from_url(path.data());
        icalcomponent_add_property(alarm, icalproperty_new_attach(attach));
        // The property holds its own reference to the attachment, so the one from its creation is
        // given up here. Without this the attachment would leak.
        icalattach_unref(attach);
    }
    icalcomponent_add_component(component, alarm);
}

icalcomponent* CDialogComponent::GetComponent(icalcomponent_kind kind)
{
    // The caller owns the result and passes it to Save(). A uid that the store does not know gives
    // a fresh component under that same uid, while an empty uid is replaced by a new GUID.
    icalcomponent* component = nullptr;
    bool isNew = true;
    if (!m_Uid.empty())
    {
        CComponentStore* store = Store();
        if (const ComponentEntry* entry = store ? store->FindComponent(m_Uid) : nullptr; entry && entry->component)
        {
            // The work is done on a clone, so the stored item stays as it is until the store
            // accepts the new one. Properties for which the editor has no control are carried over
            // this way.
            component = icalcomponent_new_clone(entry->component);
            isNew = false;
        }
    }
    else
        m_Uid = CUtil::CreateGUID();
    if (!component) component = icalcomponent_new(kind);

    CUtil::SetTextProperty(component, ICAL_UID_PROPERTY, m_Uid);
    CUtil::SetTextProperty(component, ICAL_SUMMARY_PROPERTY, m_Summary->GetValue());
    CUtil::SetTextProperty(component, ICAL_LOCATION_PROPERTY, m_Location->GetValue());
    CUtil::SetTextProperty(component, ICAL_DESCRIPTION_PROPERTY, m_Description->GetValue());

    // Empty parts are dropped, so "Work;;Home;" gives two categories.
    wxArrayString categories = NonEmptyParts(m_Categories->GetValue());
    for (wxString& name : categories)
    {
        auto found = m_CategoryMap.find(name);
        if (found == m_CategoryMap.end())
            m_CategoryMap[name] = wxString(); // typed by hand: offered by the chooser from now on
        else if (!found->second.empty())
            name = found->second;
    }
    CUtil::SetTextProperties(component, ICAL_CATEGORIES_PROPERTY, categories);

    // The old class is removed before the new one is added, so that the item does not end up with
    // two.
    RemoveFirst(component, ICAL_CLASS_PROPERTY);
    icalcomponent_add_property(component,
                               icalproperty_new_class(m_Private->GetValue() ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
    // This needs the uid that was settled above, as the snooze time is looked up with it.
    WriteLastAlarmAck(component);

    wxDateTime now = CUtil::Now();
    // iCalendar times go down to whole seconds.
    now.SetMillisecond(0);
    // The creation stamp of an existing item is kept; the time of the last change is set at every
    // call.
    if (isNew) CUtil::SetDateTimeProperty(component, ICAL_DTSTAMP_PROPERTY, &now, false);
    CUtil::SetDateTimeProperty(component, ICAL_LASTMODIFIED_PROPERTY, &now, false);
    return component;
}

bool CDialogComponent::Save(icalcomponent* component)
{
    CComponentStore* store = Store();
    std::vector<CCalendarHandler*> calendars;
    // Ids without a calendar in the store are skipped. The save goes on as long as one calendar
    // remains.
    for (const wxString& id : NonEmptyParts(m_Calendars->GetValue()))
        if (CCalendarHandler* handler = store ? store->GetCalendar(id) : nullptr) calendars.push_back(handler);
    if (calendars.empty())
    {
        // The component has not reached the store at this point, so it is freed here; the caller
        // must not use it after the call.
        icalcomponent_free(component);
        CMessageFunnel::MessageBox(_("Unable to find any calendar handlers for the event. The event was not saved."),
                                   wxOK | wxICON_ERROR);
        return false;
    }
    // The chosen calendars replace the item's list: those left out drop it.
    if (!store->AddComponent(component, calendars, MODE_WRITE | MODE_OVERWRITE))
    {
        LogError(wxS("CDialogComponent::Save(): The store refused the item %s"), m_Uid);
        return false;
    }
    // A calendar that cannot write has told the user; the editor keeps the edits for another try.
    return store->FlushComponents();
}

bool CDialogComponent::SaveSelections()
{
    // The choices are remembered as the start values for the next new item, which CreateControls()
    // reads. This belongs after a successful write, because the changes are marked as saved below.
    if (CConfig* config = Settings())
    {
        config->SelectedCategories = m_Categories->GetValue();
        config->SelectedCalendars = m_Calendars->GetValue();
        config->WriteSettings(false);
        const wxString location = m_Location->GetValue();
        // The latest location goes to the front and an earlier mention is removed: with "A;B;C",
        // saving C gives "C;A;B". The comparison is case-sensitive, so "Office" and "office" are
        // two entries.
        if (!location.empty())
        {
            wxArrayString locations = SplitList(config->PreviousLocations);
            const int at = locations.Index(location, true);
            if (at != wxNOT_FOUND) locations.RemoveAt(static_cast<size_t>(at));
            locations.Insert(location, 0);
            // One call adds at most one entry, so removing the eleventh is enough to stay at the
            // limit.
            if (locations.size() > MAX_PREVIOUS_LOCATIONS) locations.RemoveAt(MAX_PREVIOUS_LOCATIONS);
            config->PreviousLocations = wxJoin(locations, ';', '\0');
            config->WriteSettings(false);
        }
    }
    // Set before UpdateControls(), which then enables Delete for the item.
    m_Stored = true;
    ClearChanges();
    UpdateControls();
    if (CAppRequests* requests = m_Context.Requests()) requests->Saved();
    return true;
}

bool CDialogComponent::CheckCalendars()
{
    // The two messages separate the causes: no calendar could take the item at all, or the user
    // has just not chosen one.
    if (!m_Calendars->GetValue().empty()) return true;
    const wxString text =
        QualifyingCalendars().empty()
            ? _("There are no valid calendars where the item can be saved. You need to go to the options and create a "
                "new calendar for the item. Note that some calendars do not support both events and task. You cannot "
                "e.g. add tasks to Google Calendar.")
            : _("There are no calendar selected for the item. Click the Calendars button and choose the calendar where "
                "you want to store the item.");
    CDialogMessage::ShowWarning(this, _("Unable to save the item."), text);
    return false;
}

// Without a calendar the second call is not made: nothing is remembered and the change flags stay,
// so the user can correct the choice and try again.
bool CDialogComponent::SaveItem() { return CheckCalendars() && SaveSelections(); }

void CDialogComponent::NotifyManager() const
{
    // Queued instead of handled at once, so the manager refreshes after the present handler has
    // finished. Without an open manager nothing is sent.
    if (wxWindow* manager = wxWindow::FindWindowByName(wxS("Manager")))
        manager->GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_MANAGER_REFRESH));
}

int CDialogComponent::AskSaveChanges()
{
    // An unchanged editor gives the same answer as Discard, so callers go on without a question.
    if (m_ChangeFlags == 0) return wxID_NO;
    CDialogMessage dialog(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    dialog.AddButton(wxID_YES, _("&Save"));
    dialog.AddButton(wxID_NO, _("&Discard"));
    dialog.AddButton(wxID_CANCEL, _("&Cancel"));
    dialog.AddMessage(0x400, _("Do you want to save the changes?"), _("You have made some changes to the fields."));
    // Callers treat anything other than the Save and Discard ids as a cancel, which covers the
    // dialog being closed in another way.
    return dialog.ShowModal();
}

void CDialogComponent::CloseNow()
{
    // The geometry is saved while the window still exists. Destroy() on a frame is carried out
    // later, so the handler that led here can return normally, and the open count falls when the
    // destructor runs.
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, GetName(), this);
    Destroy();
}

void CDialogComponent::OnClose(wxCloseEvent& event)
{
    switch (AskSaveChanges())
    {
    case wxID_YES:
        // A failed save keeps the editor with what the user typed.
        if (!SaveItem())
        {
            if (event.CanVeto()) event.Veto();
            return;
        }
        NotifyManager();
        break;
    case wxID_NO: break;
    default:
        if (event.CanVeto()) event.Veto();
        return;
    }
    CloseNow();
}

// Close() sends the close event, so the button and the menu item go through the question in
// OnClose().
void CDialogComponent::OnCloseCommand(wxCommandEvent&) { Close(); }

void CDialogComponent::OnCharHook(wxKeyEvent& event)
{
    // Escape closes a dialog by itself but not a frame, so it is handled here and asks about
    // changes like the other ways to close.
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close();
    else
        event.Skip();
}

void CDialogComponent::OnRightUp(wxMouseEvent&) {}

void CDialogComponent::OnFieldChanged(wxCommandEvent&) { SetChange(CHANGE_FIELDS); }

void CDialogComponent::OnRepeatChanged(wxCommandEvent&)
{
    SetChange(CHANGE_FIELDS);
    UpdateControls();
}

void CDialogComponent::OnCalendarsChanged(wxCommandEvent&)
{
    SetChange(CHANGE_CALENDARS);
    UpdateControls();
}

void CDialogComponent::OnAlarmChanged(wxCommandEvent&)
{
    SetChange(CHANGE_ALARM);
    const bool alarm = m_Alarm->GetValue();
    // Repeats the alarm part of UpdateControls() alone, so typing an amount does not also refresh
    // the repeat controls.
    m_AlarmAmount->Enable(alarm);
    m_AlarmUnit->Enable(alarm);
    m_AlarmSound->Enable(alarm);
}

void CDialogComponent::SetAlarmSoundFile(const wxString& file)
{
    m_AlarmSoundFile = file;
    // The name is no control and sends no event, so the flag is set by hand. It also makes
    // WriteLastAlarmAck() drop the old acknowledgement.
    SetChange(CHANGE_ALARM);
}

void CDialogComponent::OnChooseAlarmSound(wxCommandEvent&)
{
    CDialogAlarm dialog(this, Settings());
    if (!dialog.IsOk()) return;
    dialog.SetFileName(m_AlarmSoundFile);
    // A cancelled dialog leaves both the sound and the change flags as they were. An empty file
    // name is accepted, and the alarm is then written without an attachment.
    if (dialog.ShowModal() == wxID_OK) SetAlarmSoundFile(dialog.GetFileName());
}

void CDialogComponent::OnChooseCalendars(wxCommandEvent&)
{
    const wxArrayString choices = QualifyingCalendars();
    const wxArrayString chosen = SplitList(m_Calendars->GetValue());
    wxMultiChoiceDialog dialog(this, _("Select the calendars:"), _("Calendars"), choices);
    wxArrayInt selected;
    // The dialog works with positions, so the ids in the field are turned into indexes of choices
    // and the selection is turned back below. Choosing nothing empties the field.
    for (size_t i = 0; i < choices.size(); ++i)
        if (chosen.Index(choices[i], true) != wxNOT_FOUND) selected.Add(static_cast<int>(i));
    dialog.SetSelections(selected);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString ids;
    for (int i : dialog.GetSelections()) ids.Add(choices[static_cast<size_t>(i)]);
    m_Calendars->SetValue(wxJoin(ids, ';', '\0')); // a text change: the calendars change flag
    UpdateControls();
}

void CDialogComponent::OnChooseCategories(wxCommandEvent&)
{
    // A "&" would be read as a mnemonic by the list: doubled there, single again in the text.
    wxArrayString choices;
    for (const auto& [translated, name] : m_CategoryMap)
    {
        wxString shown = translated;
        shown.Replace(wxS("&"), wxS("&&"));
        choices.Add(shown);
    }
    // Sorted after the doubling and before the positions are worked out, because the selected
    // indexes refer to this final order.
    choices.Sort();
    wxArrayString current = SplitList(m_Categories->GetValue());
    // The current names get the same doubling, or "R&D" would not match the entry "R&&D" and would
    // appear unticked.
    for (wxString& part : current) part.Replace(wxS("&"), wxS("&&"));
    wxMultiChoiceDialog dialog(this, _("Select the categories:"), _("Categories"), choices);
    wxArrayInt selected;
    for (size_t i = 0; i < choices.size(); ++i)
        if (current.Index(choices[i], true) != wxNOT_FOUND) selected.Add(static_cast<int>(i));
    dialog.SetSelections(selected);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString names;
    for (int i : dialog.GetSelections())
    {
        wxString name = choices[static_cast<size_t>(i)];
        name.Replace(wxS("&&"), wxS("&"));
        names.Add(name);
    }
    // SetValue() sends a text event, which raises the change flag through OnFieldChanged().
    m_Categories->SetValue(wxJoin(names, ';', '\0'));
    UpdateControls();
}

void CDialogComponent::OnOK(wxCommandEvent&)
{
    // After a failed save the editor stays open with its contents. After a good one the window
    // closes directly, without the question in OnClose().
    if (!SaveItem()) return;
    NotifyManager();
    CloseNow();
}

void CDialogComponent::OnSaveItem(wxCommandEvent&)
{
    if (SaveItem()) NotifyManager();
}

void CDialogComponent::OnSaveAsNew(wxCommandEvent&)
{
    const wxString uid = m_Uid;
    const bool stored = m_Stored;
    // With an empty uid GetComponent() makes up a new one and begins with a new component, so the
    // original item is not overwritten. Both values are kept above for the case that the save
    // fails.
    m_Uid.clear();
    if (!SaveItem())
    {
        // Nothing was saved: the editor goes on editing the item it had.
        m_Uid = uid;
        m_Stored = stored;
    }
}

void CDialogComponent::OnDelete(wxCommandEvent&)
{
    const CConfig* config = Settings();
    // The question is also asked when there are no settings. Any answer other than Yes keeps the
    // item.
    if ((!config || config->ShowDeleteConfirmations) &&
        CDialogMessage::AskYesNo(this, _("Are you sure you want to delete this item?"), wxString()) != wxID_YES)
        return;
    if (CComponentStore* store = Store()) store->RemoveFromCalendar(m_Uid, nullptr, true, false);
    if (CAppRequests* requests = m_Context.Requests()) requests->Saved();
    NotifyManager();
    // Closes without asking about unsaved edits, since the item they belong to is being deleted.
    CloseNow();
}

// ---- Templates ----------------------------------------------------------------------------------------

namespace
{
/// A caption of the template dialogs: the translated word and the program's suffix.
wxString TemplateCaption(const wxString& word) { return word + wxS(" .:. Sorvandine2"); }

const CComponentTemplate* FindTemplate(const CConfig& config, bool task, const wxString& name)
{
    // Templates are kept by their lower-case name: names differing only in case are one template.
    const auto& templates = task ? config.TodoTemplates : config.EventTemplates;
    // The result points into the settings, which keep ownership. It must not be freed, and it
    // should not be used after the template has been replaced or deleted.
    const auto found = templates.find(name.Lower());
    return found == templates.end() ? nullptr : found->second.get();
}
} // namespace

wxString CDialogComponent::CheckTemplateName(const wxString& name)
{
    // An empty result means that the name is acceptable. The empty name has to be refused first,
    // because the last test reads the first and last characters.
    if (name.empty()) return _("You must give a name for the template.");
    if (name.Find('/') != wxNOT_FOUND) return _("It's not allowed to use the '/'-character in the name.");
    // The name becomes the name of a group of the settings file, which reads "." and ".." as paths and
    // drops blanks at the ends of a line.
    bool control = false;
    for (const wxUniChar c : name)
        if (c < 0x20 || c == 0x7F) control = true;
    if (name == wxS(".") || name == wxS("..") || control || wxIsspace(name[0]) || wxIsspace(name.Last()))
        return _("The name cannot be \".\" or \"..\", begin or end with a blank or hold control characters.");
    return wxString();
}

CComponentTemplate* CDialogComponent::CreateTemplate(const wxString& name)
{
    // The caller takes ownership; OnSaveAsTemplate() passes the object on to the settings.
    auto* tmpl = new CComponentTemplate;
    tmpl->Name = name;
    tmpl->Summary = m_Summary->GetValue();
    tmpl->Location = m_Location->GetValue();
    tmpl->Description = m_Description->GetValue();
    tmpl->Private = m_Private->GetValue();
    tmpl->Alarm = m_Alarm->GetValue();
    tmpl->AlarmTime = static_cast<int>(LeadingNumber(m_AlarmAmount->GetValue()));
    // A box without a selection reports -1, which is stored as 0.
    tmpl->AlarmChoise = std::max(0, m_AlarmUnit->GetSelection());
    tmpl->AlarmFile = m_AlarmSoundFile;
    // Calendars only when chosen in this editor: otherwise they are the remembered ones, not the template's.
    if (m_ChangeFlags & CHANGE_CALENDARS) tmpl->Calendars = m_Calendars->GetValue();
    tmpl->Categories = m_Categories->GetValue();
    if (m_RepeatControls)
    {
        // The rule's values are refreshed from the controls before they are read, so that the
        // template gets what is on the screen.
        m_RepeatControls->TakeValues();
        const RepeatValues& v = m_RepeatControls->GetRule().Values();
        tmpl->Repeat = v.repeats;
        tmpl->RepeatCount = static_cast<int>(LeadingNumber(v.interval));
        tmpl->RepeatType = v.type;
        tmpl->WeeklyDays = 0;
        for (size_t i = 0; i < v.weekdays.size(); ++i)
            if (v.weekdays[i]) tmpl->WeeklyDays |= 1 << i;
        tmpl->MonthlySelection = std::max(0, v.monthly);
        // Stored as 0 for no end, 1 for a count and 2 for a date. The date itself is not put into
        // the template.
        tmpl->RepeatEnd = v.end == RepeatValues::END_COUNT ? 1 : v.end == RepeatValues::END_DATE ? 2 : 0;
        tmpl->RepeatTimes = static_cast<int>(LeadingNumber(v.count));
    }
    return tmpl;
}

void CDialogComponent::ApplyTemplate(const CComponentTemplate& componentTemplate)
{
    const CComponentTemplate& t = componentTemplate;
    // The fields are filled without text events. Updating the controls and clearing the flags is
    // left to ApplyTemplateAt().
    m_Summary->ChangeValue(t.Summary);
    m_Location->ChangeValue(t.Location);
    m_Description->ChangeValue(t.Description);
    m_Private->SetValue(t.Private);
    m_Alarm->SetValue(t.Alarm);
    m_AlarmAmount->ChangeValue(wxString::Format(wxS("%d"), t.AlarmTime));
    // A unit outside 0 to 2, as a damaged settings file could hold, becomes 0.
    m_AlarmUnit->SetSelection(t.AlarmChoise >= 0 && t.AlarmChoise <= 2 ? t.AlarmChoise : 0);
    m_AlarmSoundFile = t.AlarmFile;
    // Calendars that no longer take the item leave the editor's choice as it was.
    const wxString calendars = FilterCalendars(t.Calendars);
    if (!calendars.empty()) m_Calendars->ChangeValue(calendars);
    m_Categories->ChangeValue(t.Categories);
    if (m_RepeatControls)
    {
        m_RepeatControls->TakeValues(); // the end date and the exceptions stay as they are
        RepeatValues& v = m_RepeatControls->GetRule().Values();
        v.repeats = t.Repeat;
        v.interval = wxString::Format(wxS("%d"), t.RepeatCount);
        // An unknown repeat type keeps the present one; the monthly choice below is guarded in the
        // same way.
        if (t.RepeatType >= RepeatValues::DAILY && t.RepeatType <= RepeatValues::YEARLY) v.type = t.RepeatType;
        // The anchor's own weekday is always part of a weekly rule.
        const int anchorWeekday = m_RepeatControls->GetRule().GetAnchorWeekday();
        for (size_t i = 0; i < v.weekdays.size(); ++i)
            v.weekdays[i] = (t.WeeklyDays & (1 << i)) != 0 || static_cast<int>(i) == anchorWeekday;
        if (t.MonthlySelection >= 0 && t.MonthlySelection < RepeatValues::MONTHLY_CHOICES)
            v.monthly = t.MonthlySelection;
        v.end = t.RepeatEnd == 1   ? RepeatValues::END_COUNT
                : t.RepeatEnd == 2 ? RepeatValues::END_DATE
                                   : RepeatValues::END_NEVER;
        v.count = wxString::Format(wxS("%d"), t.RepeatTimes);
        // Up to here only the rule has changed; this call brings the new values into the controls.
        m_RepeatControls->ShowValues();
    }
}

void CDialogComponent::BuildTemplateMenu()
{
    wxMenuBar* bar = GetMenuBar();
    if (!bar) return;
    // The template menu stands at position 1, behind the layout's first menu, and is taken out
    // before it is built anew. Remove() passes the menu to the caller, hence the delete.
    if (bar->GetMenuCount() > 1) delete bar->Remove(1);
    const CConfig* config = Settings();
    const wxArrayString names = config ? config->GetTemplateNames(m_IsTask) : wxArrayString();
    auto* menu = new wxMenu;
    // The ids form a fixed range, and names beyond it are not listed. Otherwise their ids would
    // run into those of other commands.
    const size_t listed = std::min<size_t>(names.size(), ID_EDITOR_TEMPLATE_LAST - ID_EDITOR_TEMPLATE_FIRST + 1);
    for (size_t i = 0; i < listed; ++i)
    {
        wxString label = names[i];
        label.Replace(wxS("&"), wxS("&&")); // not a mnemonic
        // The id holds the position in the list: the third template gets the first id plus 2.
        // ApplyTemplateAt() reads the names again, so the menu has to be rebuilt whenever the list
        // changes.
        menu->Append(ID_EDITOR_TEMPLATE_FIRST + static_cast<int>(i), label);
    }
    if (!names.empty()) menu->AppendSeparator();
    menu->Append(ID_EDITOR_MENU_SAVE_TEMPLATE, _("Save as template..."));
    menu->Append(ID_EDITOR_MENU_DELETE_TEMPLATE, _("Delete template..."));
    menu->Append(ID_EDITOR_MENU_DEFAULT_TEMPLATE, _("Set the default template..."));
    menu->Enable(ID_EDITOR_MENU_DELETE_TEMPLATE, !names.empty());
    menu->Enable(ID_EDITOR_MENU_DEFAULT_TEMPLATE, !names.empty());
    bar->Append(menu, _("&Template"));
}

bool CDialogComponent::ApplyTemplateAt(int index)
{
    switch (AskSaveChanges())
    {
    case wxID_YES:
        // A failed save keeps the edits: the template would overwrite them.
        if (!SaveItem()) return false;
        NotifyManager();
        break;
    case wxID_NO: break;
    default: return false;
    }
    const CConfig* config = Settings();
    if (!config) return false;
    const wxArrayString names = config->GetTemplateNames(m_IsTask);
    // The names are fetched after the question, and the position is checked against this fresh
    // list.
    if (index < 0 || index >= static_cast<int>(names.size())) return false;
    const CComponentTemplate* tmpl = FindTemplate(*config, m_IsTask, names[static_cast<size_t>(index)]);
    if (!tmpl) return false;
    ApplyTemplate(*tmpl);
    UpdateControls();
    // The template's contents are a starting point and not an edit, so closing right afterwards
    // does not ask to save.
    ClearChanges();
    // Offered as the suggested name when the user saves a template from this editor.
    m_TemplateName = names[static_cast<size_t>(index)];
    return true;
}

void CDialogComponent::OnTemplateMenu(wxCommandEvent& event)
{
    ApplyTemplateAt(event.GetId() - ID_EDITOR_TEMPLATE_FIRST);
}

void CDialogComponent::ApplyDefaultTemplate()
{
    const CConfig* config = Settings();
    if (!config) return;
    const wxString& name = m_IsTask ? config->DefaultTodoTemplate : config->DefaultEventTemplate;
    if (name.empty()) return;
    const wxArrayString names = config->GetTemplateNames(m_IsTask);
    // The setting holds a name, which is matched regardless of case, as templates are. If the
    // template no longer exists, nothing matches and the editor keeps its own defaults.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].CmpNoCase(name) == 0)
        {
            ClearChanges(); // nothing to ask about
            ApplyTemplateAt(static_cast<int>(i));
            return;
        }
}

void CDialogComponent::OnSaveAsTemplate(wxCommandEvent&)
{
    CConfig* config = Settings();
    if (!config) return;
    wxTextEntryDialog ask(this, _("Please give a name for the template"), TemplateCaption(_("Input text")),
                          m_TemplateName, wxOK | wxCANCEL | wxCENTRE);
    ask.Centre();
    const wxString name = ask.ShowModal() == wxID_OK ? ask.GetValue() : wxString();
    // Checked before the search, so FindTemplate() receives usable names only.
    const wxString problem = CheckTemplateName(name);
    if (!problem.empty())
    {
        CDialogMessage::ShowError(this, _("Unable to create the template!"), problem);
        return;
    }
    // The search ignores case, so saving "work" asks about an existing "Work". The message shows
    // the existing spelling.
    if (const CComponentTemplate* existing = FindTemplate(*config, m_IsTask, name))
        if (CDialogMessage::AskYesNo(this, _("Do you want to overwrite the template?"),
                                     wxString::Format(_("A template called \"%s\" already exists."), existing->Name)) !=
            wxID_YES)
            return;
    config->AddTemplate(CreateTemplate(name), m_IsTask);
    config->WriteSettings(false); // the new group reaches the file with the next write
    // The positions behind the menu ids may have shifted with the new name.
    BuildTemplateMenu();
}

void CDialogComponent::OnDeleteTemplate(wxCommandEvent&)
{
    CConfig* config = Settings();
    if (!config) return;
    const wxArrayString names = config->GetTemplateNames(m_IsTask);
    // The single-choice dialog needs at least one entry to offer.
    if (names.empty()) return;
    wxSingleChoiceDialog choose(this, _("Choose the template to delete:"), TemplateCaption(_("Select")), names);
    choose.Centre();
    if (choose.ShowModal() != wxID_OK) return;
    config->DeleteTemplate(choose.GetStringSelection(), m_IsTask);
    BuildTemplateMenu();
}

void CDialogComponent::OnSetDefaultTemplate(wxCommandEvent&)
{
    CConfig* config = Settings();
    if (!config) return;
    const wxString none = _("<None>");
    wxArrayString choices = config->GetTemplateNames(m_IsTask);
    // The names are a copy, so the extra entry at the front does not reach the settings.
    choices.Insert(none, 0);
    wxSingleChoiceDialog choose(this,
                                m_IsTask ? _("Choose the template which is used for new tasks:")
                                         : _("Choose the template which is used for new events:"),
                                TemplateCaption(_("Select")), choices);
    // A reference into the settings: the assignment below changes the stored value directly.
    wxString& setting = m_IsTask ? config->DefaultTodoTemplate : config->DefaultEventTemplate;
    const int current = choices.Index(setting, false);
    // An empty or outdated setting is not found among the choices and preselects the first entry,
    // "none".
    choose.SetSelection(current == wxNOT_FOUND ? 0 : current);
    choose.Centre();
    if (choose.ShowModal() != wxID_OK) return;
    const wxString chosen = choose.GetStringSelection();
    // Choosing "none" is stored as an empty name, on which ApplyDefaultTemplate() returns at once.
    // The translated word itself therefore does not get into the settings.
    setting = chosen == none ? wxString() : chosen;
    config->WriteSettings(false);
}
