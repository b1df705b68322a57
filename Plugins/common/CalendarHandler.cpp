// Calendar plug-ins: the base behaviour of CCalendarHandler and HandlerLog, compiled into the program
// and into every plug-in library.
#include "CalendarHandler.h"
#include "SorvandineExports.h"

#include <cstdarg>

namespace
{
/// The format with the wide-character conventions handlers are written for: "%s" and "%c" take wide
/// strings and characters, "%hs" and "%hc" narrow ones (the C library's wide printf reads a plain "%s"
/// as a narrow string).
wxString WideFormat(const wchar_t* format)
{
    // Copies the format character by character and rewrites only the string and character
    // conversions. Others, such as "%d" or "%lli", pass through unchanged.
    wxString out;
    for (const wchar_t* p = format; *p; ++p)
    {
        out += *p;
        if (*p != L'%') continue;
        // The pair is consumed together. Otherwise the second "%" of "100%%s" would be taken for
        // the start of a conversion and an "l" inserted.
        if (p[1] == L'%')
        {
            out += *++p;
            continue;
        }
        // Flags, width, precision and length, up to the conversion character.
        const wchar_t* q = p + 1;
        while (*q && wcschr(L"-+ #0123456789.*", *q)) ++q;
        // From p + 1 to here lie flags, width and precision; from here to q lies the length. Both
        // loops test *q first because wcschr also finds the terminating null, which would carry
        // the scan past the end.
        const wchar_t* length = q;
        while (*q && wcschr(L"hlLqjzt", *q)) ++q;
        if (*q == L's' || *q == L'c')
        {
            // "%-10s" becomes "%-10ls", "%hs" becomes "%s", and "%ls" stays as it is.
            out.append(p + 1, length);
            if (q == length)
                out += L'l';
            else if (!(q - length == 1 && *length == L'h'))
                out.append(length, q);
            out += *q;
            // The loop's own increment then steps over the conversion character.
            p = q;
        }
    }
    return out;
}
} // namespace

// A null id or pluginName is stored as an empty text, so the members can be used without a test.
CCalendarHandler::CCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName)
    : config(config), id(id ? id : L""), pluginName(pluginName ? pluginName : L""), enabled(true), readOnly(false),
      suppressAlarms(false)
{
}

CCalendarHandler::~CCalendarHandler() = default;

CCalendarHandler* CCalendarHandler::Clone() { return nullptr; }
void CCalendarHandler::Start(WXWidget) {}
void CCalendarHandler::SetEnabled(bool enable) { enabled = enable; }
void CCalendarHandler::Reload() {}
bool CCalendarHandler::AddComponents(const wxArrayPtrVoid&) { return true; }
bool CCalendarHandler::RemoveComponents(const wxArrayPtrVoid&) { return true; }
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

// config is copied as a pointer, so both handlers then work on the same settings object.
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

wxString HandlerFormatV(const wchar_t* format, va_list args)
{
    // WideFormat reads up to the terminating null, so a null format is replaced by an empty one.
    // args is used up here: a caller needing it again must make a va_copy first.
    return wxString::FormatV(WideFormat(format ? format : L""), args);
}

void HandlerLogV(const CCalendarHandler* handler, int level, const wchar_t* format, va_list args)
{
    wxString text = HandlerFormatV(format, args);
    // The id is joined on after formatting, so a "%" in it is never read as a conversion.
    if (handler) text = handler->id + wxS(": ") + text;
    Sorvandine_Log(level, text.wc_str());
}

void HandlerLog(const CCalendarHandler* handler, int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    HandlerLogV(handler, level, format, args);
    va_end(args);
}
