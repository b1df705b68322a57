// Dialogs: the manager's Import and Export menus, filled from the calendar plug-ins that can read or
// write files, and the day range asked before an export that cannot keep recurring events.
#include "dialogs/DialogManager.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "dialogs/DialogDayRange.h"
#include "windows/shell/SkinContext.h"
#include "CalendarHandler.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>

namespace
{
/// The plug-in's flags of the handler (0 for none).
int HandlerFlags(const CPluginManager* plugins, const CCalendarHandler* handler)
{
    return plugins && handler ? plugins->GetSupportFlags(handler->pluginName) : 0;
}

/// Asks for the day range when the exporter cannot keep recurring events; false when the user cancelled
/// (the export does not go on).
bool AskDayRange(wxWindow* parent, int flags)
{
    if (!(flags & PluginSupportFlags::EXPORT_RANGE)) return true;
    CDialogDayRange dialog(parent, wxID_ANY, wxString());
    return dialog.ShowModal() == wxID_OK;
}
} // namespace

void CDialogManager::BuildTransferMenus()
{
    wxMenuBar* bar = GetMenuBar();
    wxMenu* file = bar && bar->GetMenuCount() > 0 ? bar->GetMenu(0) : nullptr;
    if (!file || file->GetMenuItemCount() < 2) return;
    wxMenu* importMenu = file->FindItemByPosition(0)->GetSubMenu();
    wxMenu* exportMenu = file->FindItemByPosition(1)->GetSubMenu();
    CPluginManager* plugins = Plugins();
    if (!importMenu || !exportMenu || !plugins) return;

    // One handler per entry, made for no calendar: it serves only for its file filter, import and export.
    for (const auto& plugin : plugins->GetPlugins())
        if (plugin->supportFlags & PluginSupportFlags::IMPORT &&
            m_Importers.size() <= ID_MANAGER_IMPORT_LAST - ID_MANAGER_IMPORT_FIRST)
        {
            importMenu->Append(ID_MANAGER_IMPORT_FIRST + static_cast<int>(m_Importers.size()),
                               wxGetTranslation(plugin->name));
            m_Importers.push_back(plugins->CreateCalendarHandler(plugin->name, wxString()));
        }
    for (const auto& plugin : plugins->GetPlugins())
        if (plugin->supportFlags & PluginSupportFlags::EXPORT &&
            m_Exporters.size() <= ID_MANAGER_EXPORT_LAST - ID_MANAGER_EXPORT_FIRST)
        {
            exportMenu->Append(ID_MANAGER_EXPORT_FIRST + static_cast<int>(m_Exporters.size()),
                               wxGetTranslation(plugin->name));
            m_Exporters.push_back(plugins->CreateCalendarHandler(plugin->name, wxString()));
        }
}

void CDialogManager::OnImport(wxCommandEvent& event)
{
    const size_t n = static_cast<size_t>(event.GetId() - ID_MANAGER_IMPORT_FIRST);
    if (n >= m_Importers.size()) return;
    CCalendarHandler* handler = m_Importers[n].get();
    wxFileDialog dialog(this, _("Choose a file"), wxEmptyString, wxEmptyString,
                        handler ? wxGetTranslation(handler->GetImportFilter()) : wxString(wxS("*")),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    Import(n, dialog.GetPath());
}

void CDialogManager::Import(size_t n, const wxString& file)
{
    if (n >= m_Importers.size()) return;
    CCalendarHandler* handler = m_Importers[n].get();
    // A plug-in that made no handler has its entry, but nothing to read the file with.
    if (handler && m_Importer && m_Importer(handler, file, this))
    {
        RefreshList(false);
        return;
    }
    CMessageFunnel::MessageBox(_("Import failed!"), wxOK | wxICON_ERROR, this);
}

void CDialogManager::OnExport(wxCommandEvent& event)
{
    const size_t n = static_cast<size_t>(event.GetId() - ID_MANAGER_EXPORT_FIRST);
    if (n >= m_Exporters.size()) return;
    CCalendarHandler* handler = m_Exporters[n].get();
    if (!AskDayRange(this, HandlerFlags(Plugins(), handler))) return;
    wxFileDialog dialog(this, _("Choose a file"), wxEmptyString, wxEmptyString,
                        handler ? wxGetTranslation(handler->GetExportFilter()) : wxString(wxS("*")),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    WriteExport(n, dialog.GetPath());
}

bool CDialogManager::Export(size_t n, const wxString& file)
{
    if (n >= m_Exporters.size()) return false;
    if (!AskDayRange(this, HandlerFlags(Plugins(), m_Exporters[n].get()))) return false;
    return WriteExport(n, file);
}

bool CDialogManager::WriteExport(size_t n, const wxString& file)
{
    CCalendarHandler* handler = m_Exporters[n].get();
    // The components stay the store's: the exporter only reads them.
    wxArrayPtrVoid components;
    for (icalcomponent* item : RowComponents()) components.Add(item);
    if (!handler || !handler->Export(components, file))
    {
        LogWarning(wxS("CDialogManager::Export(): Unable to export %u items to %s"),
                   static_cast<unsigned>(components.size()), file);
        CMessageFunnel::MessageBox(_("Export failed!"), wxOK | wxICON_ERROR, this);
        return false;
    }
    CMessageFunnel::MessageBox(
        wxString::Format(m_Tasks ? _("Exported %i todo items successfully.") : _("Exported %i events successfully."),
                         static_cast<int>(components.size())),
        wxOK | wxICON_INFORMATION, this);
    return true;
}
