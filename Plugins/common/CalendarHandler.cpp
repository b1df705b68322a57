// Calendar plug-ins: the base behaviour of CCalendarHandler and HandlerLog, compiled into the program
// and into every plug-in library.
#include "CalendarHandler.h"
#include "SorvandineExports.h"

#include <cstdarg>

CCalendarHandler::CCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName)
    : config(config), id(id ? id : L""), pluginName(pluginName ? pluginName : L""), enabled(true),
      readOnly(false), suppressAlarms(false)
{
}

CCalendarHandler::~CCalendarHandler() = default;

CCalendarHandler* CCalendarHandler::Clone() { return nullptr; }
void CCalendarHandler::Start(WXWidget) {}
void CCalendarHandler::SetEnabled(bool enable) { enabled = enable; }
void CCalendarHandler::Reload() {}
void CCalendarHandler::AddComponents(const wxArrayPtrVoid&) {}
void CCalendarHandler::RemoveComponents(const wxArrayPtrVoid&) {}
bool CCalendarHandler::Import(wxArrayPtrVoid&, const wxString&) { return false; }
bool CCalendarHandler::CanImport(const wxString&) { return false; }
bool CCalendarHandler::Export(const wxArrayPtrVoid&, const wxString&) { return false; }
wxString CCalendarHandler::GetImportFilter() { return wxString(); }
wxString CCalendarHandler::GetExportFilter() { return wxString(); }
CPluginSetting** CCalendarHandler::GetSettings() { return nullptr; }
void CCalendarHandler::ApplySettings(CPluginSetting**) {}
void CCalendarHandler::OnShowSettings(CPluginSetting**) {}
bool CCalendarHandler::OnSettingChanged(CPluginSetting**, CPluginSetting*) { return false; }
wxString CCalendarHandler::GetLocation() { return wxString(); }
wxString CCalendarHandler::GetSettingsHelp() { return wxString(); }
wxConfigBase* CCalendarHandler::GetConfig() { return config; }

void CCalendarHandler::CopyFrom(const CCalendarHandler& other)
{
    config = other.config;
    id = other.id;
    pluginName = other.pluginName;
    enabled = other.enabled;
    readOnly = other.readOnly;
    visualCategory = other.visualCategory;
    suppressAlarms = other.suppressAlarms;
}

void HandlerLog(CCalendarHandler* handler, int level, const wchar_t* format, ...)
{
    // The C library's wide printf reads "%s" as a narrow string; the toolkit's format conversion turns
    // it (and "%c") into the wide form, so that "%s" takes a const wchar_t* as documented.
    const wxFormatString wide(format ? format : L"");
    const wxString converted(static_cast<const wchar_t*>(wide));
    va_list args;
    va_start(args, format);
    wxString text = wxString::FormatV(converted, args);
    va_end(args);
    if (handler)
        text = handler->id + wxS(": ") + text;
    Sorvandine_Log(level, text.wc_str());
}
