// Dialogs: the manager's commands on its rows: open, new, delete, copy and move to calendars,
// categories, print, select all, and the menu states that follow the selection.
#include "dialogs/DialogManager.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/ManagerList.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/SkinContext.h"
#include "CalendarHandler.h"

#include <wx/choicdlg.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>

namespace
{
/// The plug-ins whose calendars live on a server: what is moved there is gone here before the server
/// has taken it.
const wxChar* const ONLINE_PLUGINS[] = {wxS("Network Shared Calendar"), wxS("Google Calendar"),
                                        wxS("Remember The Milk")};

// Shared end of the open and new commands. The editors are shown modelessly, so control returns to
// the manager at once.
void ShowEditor(wxFrame* editor)
{
    if (!editor) return; // refused (a read-only item): the user has been told
    editor->Show();
    editor->Raise();
}
} // namespace

bool CDialogManager::IsOnlineCalendar(const CCalendarHandler& calendar)
{
    // The whole plug-in name must match, including case. A plug-in missing from the list is
    // treated as local, and moving items to it brings no warning.
    for (const wxChar* name : ONLINE_PLUGINS)
        if (calendar.pluginName == name) return true;
    return false;
}

void PrintItems(wxWindow* parent, const CSkinContext& context, const std::vector<icalcomponent*>& selected,
                const std::vector<icalcomponent*>& all)
{
    CDialogPrint dialog(parent, context, selected);
    dialog.SetItems(all);
    // A window manager may map a dialog that was not asked for by a fresh input event below the manager,
    // where a modal dialog blocks the manager unseen; once shown it is brought up.
    dialog.CallAfter([&dialog] { dialog.Raise(); });
    // The queued Raise runs inside this modal loop. The dialog lives in this stack frame until the
    // loop has ended, so the captured reference stays valid.
    dialog.ShowModal();
}

void CDialogManager::UpdateMenus()
{
    wxMenuBar* bar = GetMenuBar();
    // Can be called before the menus or the list exist; a missing list counts as nothing selected.
    if (!bar || bar->GetMenuCount() < 2) return;
    const int selected = m_List ? m_List->GetSelectedItemCount() : 0;
    for (int id : {ID_MANAGER_DELETE, ID_MANAGER_COPY, ID_MANAGER_MOVE, ID_MANAGER_CATEGORIES})
        if (bar->FindItem(id)) bar->Enable(id, selected > 0);
    // Editing needs exactly one row: with three selected, delete, copy, move and categories are
    // enabled but edit is not.
    if (bar->FindItem(ID_MANAGER_EDIT)) bar->Enable(ID_MANAGER_EDIT, selected == 1);
}

wxArrayString CDialogManager::GetSelectedUids() const
{
    wxArrayString uids;
    if (!m_List) return uids;
    // Only the manager's own snapshot is consulted, so a UID may already have left the store.
    // Callers look each one up again before using it.
    for (long row : m_List->GetSelectedRows())
        if (const CManagerItem* item = GetRowItem(row)) uids.Add(item->GetUid());
    return uids;
}

void CDialogManager::SelectAll()
{
    if (!m_List) return;
    m_List->SelectAll();
    UpdateMenus();
}

void CDialogManager::OpenRow(long row)
{
    const CManagerItem* item = GetRowItem(row);
    const CComponentStore* store = Store();
    // A row keeps only a snapshot, so the live entry is fetched by UID at the moment of opening.
    const ComponentEntry* entry = item && store ? store->FindComponent(item->GetUid()) : nullptr;
    if (!entry || !entry->component) return; // it left the store since the list was filled
    // The component's own kind picks the editor, not the current view; whatever is no event goes
    // to the task editor.
    if (icalcomponent_isa(entry->component) == ICAL_VEVENT_COMPONENT)
        ShowEditor(CDialogEvent::Create(m_Context, entry, nullptr));
    else
        ShowEditor(CDialogTodo::Create(m_Context, entry, TODO_PRESET_NONE, nullptr));
}

void CDialogManager::OnEdit(wxCommandEvent&)
{
    if (!m_List) return;
    const std::vector<long> rows = m_List->GetSelectedRows();
    // With several rows selected only the topmost one is opened.
    if (!rows.empty()) OpenRow(rows.front());
}

void CDialogManager::OnNew(wxCommandEvent&)
{
    if (m_Tasks)
        ShowEditor(CDialogTodo::Create(m_Context, nullptr, TODO_PRESET_NONE, nullptr));
    else
    {
        // The event editor is given the current time, the task editor no time. The variable ends
        // with this block, so the pointer is good only for the Create call.
        const wxDateTime now = CUtil::Now();
        ShowEditor(CDialogEvent::Create(m_Context, nullptr, &now));
    }
}

std::vector<icalcomponent*> CDialogManager::ComponentsOfRows(const std::vector<long>& rows) const
{
    // The pointers are borrowed from the store and must not be freed. They keep the order of rows,
    // but the result can be shorter, so positions in the two lists need not match.
    std::vector<icalcomponent*> items;
    const CComponentStore* store = Store();
    if (!store) return items;
    for (long row : rows)
        if (const CManagerItem* item = GetRowItem(row))
            if (const ComponentEntry* entry = store->FindComponent(item->GetUid()); entry && entry->component)
                items.push_back(entry->component);
    return items;
}

std::vector<long> CDialogManager::AllRows() const
{
    std::vector<long> rows;
    for (long row = 0; row < GetRowCount(); ++row) rows.push_back(row);
    return rows;
}

std::vector<icalcomponent*> CDialogManager::RowComponents() const
{
    if (!m_List) return {};
    const std::vector<long> selected = m_List->GetSelectedRows();
    // With nothing selected this means the rows shown, not the whole store: if a search leaves 12
    // of 40 items, 12 are exported.
    return ComponentsOfRows(selected.empty() ? AllRows() : selected);
}

void CDialogManager::OnPrint(wxCommandEvent&)
{
    if (!m_List) return;
    // An empty selection is passed on as such, unlike for export, which falls back to every row;
    // the dialog gets both lists.
    PrintItems(this, m_Context, ComponentsOfRows(m_List->GetSelectedRows()), ComponentsOfRows(AllRows()));
}

void CDialogManager::OnDelete(wxCommandEvent&) { DeleteSelected(); }

void CDialogManager::DeleteSelected()
{
    if (!m_List || m_List->GetSelectedItemCount() == 0) return;
    const CConfig* config = Settings();
    // Without settings the question is asked, as if confirmations were on.
    if ((!config || config->ShowDeleteConfirmations) &&
        CMessageFunnel::MessageBox(_("Do you want to delete the selected item(s)?"), wxYES_NO | wxICON_QUESTION,
                                   this) != wxYES)
        return;
    wxArrayString uids;
    // The row position leads through m_Rows to the index in m_Items. The UID has to be copied
    // before the item is released, and the emptied slot stays so that the other rows' indexes
    // remain right.
    for (long row : m_List->GetSelectedRows())
    {
        const size_t index = m_Rows[static_cast<size_t>(row)];
        if (!m_Items[index]) continue;
        uids.Add(m_Items[index]->GetUid());
        m_Items[index].reset();
    }
    // A recurring item goes as a whole: the store deletes the item, not an occurrence.
    if (CComponentStore* store = Store(); store && !uids.empty()) store->DeleteComponents(uids);
    // The rows are rebuilt from the items still held, without reading the store again; this drops
    // the positions that point to emptied slots.
    UpdateList();
    UpdateMenus();
    if (CAppRequests* requests = m_Context.Requests()) requests->Saved();
}

void CDialogManager::ItemsChanged(bool keepSelection)
{
    RefreshList(keepSelection);
    if (CAppRequests* requests = m_Context.Requests()) requests->Saved();
}

void CDialogManager::OnCopyMove(wxCommandEvent& event) { CopyMoveSelected(event.GetId() == ID_MANAGER_MOVE); }

void CDialogManager::CopyMoveSelected(bool move)
{
    // UIDs are collected before any dialog opens. Events are still handled while a dialog is up,
    // so the list may be refreshed and row positions may shift, but a UID still names the same
    // item.
    const wxArrayString uids = GetSelectedUids();
    CComponentStore* store = Store();
    const CConfig* config = Settings();
    const CPluginManager* plugins = Plugins();
    if (uids.empty() || !store) return;

    // The view decides which kind of item a target calendar must support, since all rows are of
    // that kind.
    const int kindFlag = m_Tasks ? PluginSupportFlags::TASKS : PluginSupportFlags::EVENTS;
    wxArrayString candidates;
    if (config && plugins)
        for (const wxString& id : config->CalendarIds)
        {
            const CCalendarHandler* calendar = store->GetCalendar(id);
            const int flags = calendar ? plugins->GetCalendarFlags(calendar) : 0;
            // Both flags are needed: a calendar that can be written but supports only events is
            // not offered in the task view. Without settings or plug-ins there are no candidates,
            // and the warning below is shown.
            if (calendar && calendar->enabled && (flags & PluginSupportFlags::WRITE) && (flags & kindFlag))
                candidates.Add(id);
        }
    if (candidates.empty())
    {
        CDialogMessage::ShowWarning(this, _("Operation failed!"),
                                    _("There are no calendars available that are able to store the items."));
        return;
    }

    wxMultiChoiceDialog choice(this,
                               move ? _("Select the calendars where the items should be moved to:")
                                    : _("Select the calendars where the items should be copied to:"),
                               _("Calendars"), candidates);
    // The candidate ids serve both as labels and as lookup keys. Each calendar is looked up again
    // after the dialog, and one that is gone or already in the list is left out.
    std::vector<CCalendarHandler*> chosen;
    if (choice.ShowModal() == wxID_OK)
        for (int index : choice.GetSelections())
            if (CCalendarHandler* calendar = store->GetCalendar(candidates[static_cast<size_t>(index)]);
                calendar && !HasCalendar(chosen, calendar))
                chosen.push_back(calendar);
    if (chosen.empty())
    {
        CDialogMessage::ShowWarning(this, _("Operation failed!"),
                                    _("You need to select at least one calendar for the events."));
        return;
    }

    wxString report;
    bool online = false;
    for (const CCalendarHandler* calendar : chosen)
    {
        report += calendar->id + wxS("\n");
        online = online || IsOnlineCalendar(*calendar);
    }
    // Only a move is questioned here, as it takes the items away from where they are. One online
    // calendar among the chosen ones is enough to ask.
    if (move && online &&
        CDialogMessage::AskYesNo(
            this, _("Are you sure you want to do this?"),
            _("Moving items to an online calendar is not safe. If the destination\ncalendar doesn't accept the items "
              "because of network problems or\nfor some other reason you will lose all the moved events.\n\nSo, "
              "click \"Yes\" only if you are completely sure you know what you are doing.")) != wxID_YES)
        return;

    int count = 0;
    const int mode = move ? (MODE_WRITE | MODE_MOVE) : MODE_WRITE;
    // Remembers in which calendars each item was, to compare after the commit. The list must be
    // copied before AddComponent, which can change the entry.
    std::vector<std::pair<wxString, std::vector<CCalendarHandler*>>> before;
    for (const wxString& uid : uids)
    {
        // Looked up anew for each UID, because the store changes during this loop. Items that have
        // left it are skipped and not counted, so 5 selected rows can give a report of 4.
        const ComponentEntry* entry = store->FindComponent(uid);
        if (!entry || !entry->component) continue;
        before.emplace_back(uid, entry->calendars);
        // Only what the store took counts: it refuses an item it cannot keep.
        if (store->AddComponent(icalcomponent_new_clone(entry->component), chosen, mode)) ++count;
    }
    bool changed = false;
    // Commits all additions at once; the comparison below is meaningful only after this.
    store->FlushComponents(&changed);
    // A copy of an unchanged item only adds calendars to it, which the commit does not count as a change.
    for (const auto& [uid, calendars] : before)
        if (const ComponentEntry* entry = store->FindComponent(uid); !entry || entry->calendars != calendars)
            changed = true;
    // Without a change there is neither a report nor a fresh read of the list.
    if (!changed) return;
    wxString text =
        wxString::Format(move ? _("Moved %i items to these calendars:\n") : _("Copied %i items to these calendars:\n"),
                         count) +
        report;
    if (online)
        text += _("\nImportant! Copying items to an online calendar takes some time so they won't be available until "
                  "after a while.");
    CDialogMessage::ShowInformation(this, _("Operation finished!"), text);
    ItemsChanged(true);
}

void CDialogManager::OnCategories(wxCommandEvent&) { SetCategoriesOfSelected(); }

void CDialogManager::SetCategoriesOfSelected()
{
    const wxArrayString uids = GetSelectedUids();
    CComponentStore* store = Store();
    if (uids.empty() || !store) return;
    const CPluginManager* plugins = Plugins();

    // std::set keeps the names in plain character order.
    wxArrayString names, shown;
    // Both arrays are filled in step, so an index chosen among the translated labels also finds
    // the untranslated name. Ticking entries 0 and 2 stores names[0] and names[2].
    for (const wxString& name : CDialogComponent::CollectCategories(Settings(), nullptr))
    {
        names.Add(name);
        shown.Add(wxGetTranslation(name));
    }
    wxMultiChoiceDialog choice(this, _("Select the categories:"), _("Categories"), shown);
    // Only cancelling stops here; OK with nothing ticked goes on with an empty list of categories.
    if (choice.ShowModal() != wxID_OK) return;
    wxArrayString chosen;
    for (int index : choice.GetSelections()) chosen.Add(names[static_cast<size_t>(index)]);

    // Taken once, so all items changed by this command carry the same modification time.
    const wxDateTime now = CUtil::Now();
    for (const wxString& uid : uids)
    {
        const ComponentEntry* entry = store->FindComponent(uid);
        if (!entry || !entry->component) continue;
        // Only tells whether at least one calendar of the item can be written: enabled, not
        // read-only and of a plug-in that supports writing. Without plug-ins none qualifies.
        std::vector<CCalendarHandler*> targets;
        for (CCalendarHandler* calendar : entry->calendars)
            if (calendar && calendar->enabled && !calendar->readOnly && plugins &&
                (plugins->GetCalendarFlags(calendar) & PluginSupportFlags::WRITE))
                targets.push_back(calendar);
        // Skips just this item; the remaining ones are still changed.
        if (targets.empty())
        {
            LogWarning(wxS("Unable to change the category since no handler is writable."));
            continue;
        }
        // The edits go to a clone, so the component held by the store is not altered before
        // AddComponent gets the new one.
        icalcomponent* clone = icalcomponent_new_clone(entry->component);
        CUtil::SetTextProperties(clone, ICAL_CATEGORIES_PROPERTY, chosen);
        CUtil::SetDateTimeProperty(clone, ICAL_LASTMODIFIED_PROPERTY, &now, false);
        // Overwritten rather than merged by age: a second change within the same second (or of an item
        // whose LAST-MODIFIED lies ahead of this clock) would otherwise be dropped. The item keeps all its
        // calendars; only the writable ones are written.
        store->AddComponent(clone, entry->calendars, MODE_WRITE | MODE_OVERWRITE);
    }
    bool changed = false;
    store->FlushComponents(&changed);
    // Rereading the list is left out when the commit changed nothing. Otherwise the selection is
    // kept, so another command can follow on the same rows.
    if (changed) ItemsChanged(true);
}
