// Application core: the settings object: defaults, reading and writing the whole set, the deferred
// write, the reset, the crash marker, the language key, the settings dump and the grid filter.
#include "core/Config.h"
#include "core/ConfigAccess.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/propgrid/propgrid.h>
#include <wx/tokenzr.h>

#include <mutex>

namespace
{
const wxString GLOBAL_GROUP = wxS("GlobalSettings");

// The proxy values plug-in threads read (Sorvandine_GetProxyParameters) while the GUI thread owns the
// fields. The strings are deep copies in both directions: they share no buffer with any other string.
std::mutex g_proxyLock;
ProxySettings g_proxy; // guarded by g_proxyLock

// Clone gives each string its own buffer, which a plain assignment need not do.
ProxySettings CopyOf(const ProxySettings& settings)
{
    ProxySettings copy;
    copy.server = settings.server.Clone();
    copy.user = settings.user.Clone();
    copy.password = settings.password.Clone();
    copy.type = settings.type;
    copy.retryDirect = settings.retryDirect;
    return copy;
}

/// Parts of key names whose values the settings dump never shows.
const char* const SECRET_KEY_PARTS[] = {"password", "token", "frob", "secret"};

/// The masked form of a settings line, or the line itself when it shows no secret.
wxString MaskSecret(const wxString& line)
{
    const int equals = line.Find('=');
    if (equals == wxNOT_FOUND) return line;
    const wxString key = line.Left(equals).Lower();
    // This test looks at the whole line, so "Note=Password=x" is masked too, although its key is
    // harmless. The test below looks only at the lower-cased key before the first "=".
    bool secret = line.Contains(wxS("Password="));
    for (const char* part : SECRET_KEY_PARTS)
        if (key.Contains(wxString::FromAscii(part))) secret = true;
    return secret ? line.Left(equals) + wxS("=<REMOVED FROM LOG>") : line;
}

/// Reads a text with "%" codes: they go to the formatting functions unchanged, so environment
/// variables are not expanded.
void ReadFormat(CWindowSetting<wxString>& setting, wxConfigBase* config)
{
    CConfigNoExpansion formatCodes(config);
    setting.Read();
}
void ReadFormat(wxString& value, wxConfigBase* config, const wxString& key)
{
    CConfigNoExpansion formatCodes(config);
    // The present value doubles as the fallback, so a missing key leaves the default in place.
    value = ConfigValue::Read(config, key, value);
}
} // namespace

// Sets the defaults only: the file is not read and the object does not become the current one
// until Install is called. The reserved 100 entries spare reallocation and are no limit.
CConfig::CConfig()
{
    EventTemplates.reserve(100);
    TodoTemplates.reserve(100);
    m_CustomTodoPositions.reserve(100);
    m_AlarmSnoozeTimes.reserve(100);
    SetDefaultValues();
}

CConfig::~CConfig()
{
    // Keeps Get from returning a pointer to a destroyed object; another object installed meanwhile
    // stays current.
    if (Get() == this) Install(nullptr);
}

namespace
{
CConfig* g_current = nullptr; // GUI thread only
} // namespace

CConfig* CConfig::Get() { return g_current; }

// Takes no ownership. The previous object is returned so that the caller can put it back.
CConfig* CConfig::Install(CConfig* config)
{
    CConfig* previous = g_current;
    g_current = config;
    return previous;
}

void CConfig::SetDefaultValues()
{
// The field's name becomes its key in the settings file, so renaming a field loses the values
// users have stored under the old name.
#define SORVANDINE_INIT_WINDOW_SETTING(type, name, fallback) name.Init(wxS(#name), fallback);
    // Each list takes one macro for plain entries and one for texts with format codes. Only
    // reading treats the two differently, so the same macro is passed twice here.
    SORVANDINE_WINDOW_SETTINGS(SORVANDINE_INIT_WINDOW_SETTING, SORVANDINE_INIT_WINDOW_SETTING)
#undef SORVANDINE_INIT_WINDOW_SETTING

#define SORVANDINE_INIT_GLOBAL(type, name, fallback) name = fallback;
    SORVANDINE_GLOBAL_SETTINGS(SORVANDINE_INIT_GLOBAL, SORVANDINE_INIT_GLOBAL)
#undef SORVANDINE_INIT_GLOBAL

    CalendarIds.clear();
    // These containers are filled by separate code rather than by the lists above, so they are
    // emptied by hand; otherwise entries from an earlier read would remain.
    Hotkeys.clear();
    ActiveWindows.clear();
    m_Categories.clear();
    SnoozeMinutes.clear();
    SkinLanguages.clear();
    EventTemplates.clear();
    TodoTemplates.clear();
}

void CConfig::ReadSettings()
{
    // Each global is read with its present value as fallback. Without this reset, a key missing
    // from the file would keep the old value instead of the default.
    SetDefaultValues();
    wxConfigBase* config = wxConfigBase::Get();

#define SORVANDINE_READ_WINDOW_SETTING(type, name, fallback) name.Read();
#define SORVANDINE_READ_WINDOW_FORMAT(type, name, fallback) ReadFormat(name, config);
    SORVANDINE_WINDOW_SETTINGS(SORVANDINE_READ_WINDOW_SETTING, SORVANDINE_READ_WINDOW_FORMAT)
#undef SORVANDINE_READ_WINDOW_FORMAT
#undef SORVANDINE_READ_WINDOW_SETTING

    {
        // The braces end the group before the readers further down run.
        CConfigGroup group(config, GLOBAL_GROUP);
        FirstRun = ConfigValue::Read(config, wxS("FirstRun"), FirstRun);
#define SORVANDINE_READ_GLOBAL(type, name, fallback) name = ConfigValue::Read(config, wxS(#name), name);
#define SORVANDINE_READ_GLOBAL_FORMAT(type, name, fallback) ReadFormat(name, config, wxS(#name));
        SORVANDINE_GLOBAL_SETTINGS(SORVANDINE_READ_GLOBAL, SORVANDINE_READ_GLOBAL_FORMAT)
#undef SORVANDINE_READ_GLOBAL_FORMAT
#undef SORVANDINE_READ_GLOBAL
    }

    ReadCalendarsHotkeysAndWindows();
    ReadCustomTodoPositions();
    ReadAlarmSnoozeTimes();

    // Needs the Categories and SnoozeTimes texts, so it has to follow the global settings.
    DeriveCategoriesAndSnoozeMinutes();

    ReadTemplates();
    // The fields now match the file, so write requests made before the read no longer apply.
    m_PendingWrites = 0;
    PublishProxySettings();
}

// Rebuilds both lists from their ";" separated texts, so "5;10;30" gives the minutes 5, 10 and 30.
// It has to run again whenever one of the texts changes.
void CConfig::DeriveCategoriesAndSnoozeMinutes()
{
    m_Categories.clear();
    for (const wxString& category : CUtil::StringToArray(Categories, wxS(";"))) m_Categories.insert(category);
    SnoozeMinutes.clear();
    for (const wxString& minutes : CUtil::StringToArray(SnoozeTimes, wxS(";")))
        SnoozeMinutes.Add(ConfigValue::LeadingInt(minutes));
}

void CConfig::PublishProxySettings() const
{
    ProxySettings current;
    current.server = ProxyServer;
    current.user = ProxyUser;
    current.password = ProxyPassword;
    current.type = ProxyType;
    current.retryDirect = RetryIfProxyFails;
    // The deep copy is made before locking, which keeps the lock as short as a swap.
    current = CopyOf(current);
    std::lock_guard<std::mutex> guard(g_proxyLock);
    // The swap moves the old strings into the local object, which is destroyed only after the
    // guard has released the lock.
    std::swap(g_proxy, current);
}

// Callable from any thread; the copy is made while the lock is held, so it cannot mix old and new
// values.
ProxySettings CConfig::GetProxySettings()
{
    std::lock_guard<std::mutex> guard(g_proxyLock);
    return CopyOf(g_proxy);
}

// With now false this only records a request, which OnHeartbeat or WritePendingSettings carries
// out later. With now true everything is written at once.
void CConfig::WriteSettings(bool now)
{
    // Every change of the settings ends with a write or a request for one.
    PublishProxySettings();
    if (!now)
    {
        // A count rather than a flag, so that OnHeartbeat can tell whether further requests have
        // arrived.
        ++m_PendingWrites;
        return;
    }
    wxConfigBase* config = wxConfigBase::Get();

#define SORVANDINE_WRITE_WINDOW_SETTING(type, name, fallback) name.Write();
    SORVANDINE_WINDOW_SETTINGS(SORVANDINE_WRITE_WINDOW_SETTING, SORVANDINE_WRITE_WINDOW_SETTING)
#undef SORVANDINE_WRITE_WINDOW_SETTING

    {
        CConfigGroup group(config, GLOBAL_GROUP);
        // Always false, whatever the field holds: once settings have been written, the next read
        // no longer reports a first run. The field itself keeps its value for this run.
        ConfigValue::Write(config, wxS("FirstRun"), false);
#define SORVANDINE_WRITE_GLOBAL(type, name, fallback) ConfigValue::Write(config, wxS(#name), name);
        SORVANDINE_GLOBAL_SETTINGS(SORVANDINE_WRITE_GLOBAL, SORVANDINE_WRITE_GLOBAL)
#undef SORVANDINE_WRITE_GLOBAL
    }
    config->Flush();
    m_PendingWrites = 0;
}

// Writes once a whole beat has passed without a new request. After three requests the first beat
// stores 3 and the second, still finding 3, writes. A fourth request in between makes it 4 and
// delays the write by another beat. The caller has to keep lastPendingWrites from one call to the
// next.
bool CConfig::OnHeartbeat(int& lastPendingWrites)
{
    if (m_PendingWrites != 0 && m_PendingWrites == lastPendingWrites)
    {
        WriteSettings(true);
        lastPendingWrites = 0;
        return true;
    }
    lastPendingWrites = m_PendingWrites;
    return false;
}

// Writes at once instead of waiting for a quiet beat, and leaves the file alone when nothing is
// pending.
void CConfig::WritePendingSettings()
{
    if (m_PendingWrites != 0) WriteSettings(true);
}

// Empties the stored settings and leaves an empty file. Apart from FirstRun, the fields in memory
// keep their values until ReadSettings runs.
void CConfig::ResetSettings()
{
    wxConfigBase::Get()->DeleteAll();
    const wxString path = CProgramPaths::Get(PATH_CONFIG) + wxString::FromAscii(FILE_NAME);
    {
        // Silences the toolkit's own message if the file cannot be created.
        wxLogNull quiet;
        wxFFile created(path, wxS("w"));
    }
    if (CConfig* settings = Get()) settings->FirstRun = true;
}

// Reads the stored key directly, so it works without an installed CConfig object.
int CConfig::GetRefreshStep()
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, GLOBAL_GROUP);
    return ConfigValue::Read(config, wxS("RefreshStep"), 0);
}

void CConfig::SetRefreshStep(int step)
{
    wxConfigBase* config = wxConfigBase::Get();
    {
        CConfigGroup group(config, GLOBAL_GROUP);
        ConfigValue::Write(config, wxS("RefreshStep"), step);
    }
    // Flushed at once, so that the step is already on disk if the program dies during the work
    // that follows.
    config->Flush();
    LogDebug(wxS("Refresh step %i"), step);
}

int CConfig::GetLanguage()
{
    wxConfigBase* config = wxConfigBase::Get();
    CConfigGroup group(config, GLOBAL_GROUP);
    return ConfigValue::Read(config, wxS("Language"), 56);
}

void CConfig::DumpSettings(const wxString& path)
{
    if (!(GetLogMask() & LOG_DEBUG)) return;
    LogVerbose(wxS("--------SETTINGS--------"));
    wxString text;
    bool opened;
    {
        // Logging is silenced only while the file is read and works again for the lines below. If
        // the file cannot be read, just the two frame lines appear.
        wxLogNull quiet;
        wxFFile file(path, wxS("rb"));
        opened = file.IsOpened() && file.ReadAll(&text, wxConvAuto());
    }
    if (opened)
    {
        // This mode skips empty lines.
        wxStringTokenizer lines(text, wxS("\n"), wxTOKEN_STRTOK);
        while (lines.HasMoreTokens()) LogVerbose(wxS("%s"), MaskSecret(lines.GetNextToken()));
    }
    LogVerbose(wxS("------------------------"));
}

void CConfig::FilterPropertyGrid(wxPropertyGrid* grid, const wxString& text)
{
    const wxString needle = text.Lower();
    // Hidden properties have to be visited as well, or those hidden by an earlier filter text
    // would never come back.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES | wxPG_ITERATE_HIDDEN); !it.AtEnd();
         ++it)
    {
        wxPGProperty* property = *it;
        // Matches label or value without regard to case; an empty text shows everything again.
        const bool show = needle.empty() || property->GetLabel().Lower().Contains(needle) ||
                          property->GetValueAsString().Lower().Contains(needle);
        grid->HideProperty(property, !show, wxPG_RECURSE);
    }
}

wxPoint CConfig::GetWindowPosition(const wxString& skin, const wxString& window) const
{
    return wxPoint(WindowPositionX.Get(skin, window), WindowPositionY.Get(skin, window));
}

// Both coordinates are set together, because a set X is taken as the sign that the whole position
// was saved.
void CConfig::SetWindowPosition(const wxString& skin, const wxString& window, const wxPoint& position)
{
    WindowPositionX.Set(skin, window, position.x);
    WindowPositionY.Set(skin, window, position.y);
}

wxSize CConfig::GetWindowSize(const wxString& skin, const wxString& window) const
{
    return wxSize(WindowSizeX.Get(skin, window), WindowSizeY.Get(skin, window));
}

void CConfig::SetWindowSize(const wxString& skin, const wxString& window, const wxSize& size)
{
    WindowSizeX.Set(skin, window, size.x);
    WindowSizeY.Set(skin, window, size.y);
}

int CConfig::GetTodoListSorting(const wxString& skin, const wxString& window, bool primary) const
{
    return (primary ? TodoListSorting : TodoListSorting2).Get(skin, window);
}

void CConfig::SetTodoListSorting(const wxString& skin, const wxString& window, int order, bool primary)
{
    (primary ? TodoListSorting : TodoListSorting2).Set(skin, window, order);
}

// Uses a window setting as a table: the fixed "Path" stands in for the skin and the purpose for
// the window. SetDefaultPath has to use the same pair.
wxString CConfig::GetDefaultPath(const wxString& purpose) const { return DefaultPath.Get(wxS("Path"), purpose); }

void CConfig::SetDefaultPath(const wxString& purpose, const wxString& folder)
{
    DefaultPath.Set(wxS("Path"), purpose, folder);
}
