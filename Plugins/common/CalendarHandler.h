// Calendar plug-ins: CCalendarHandler, the base of every calendar handler, and the seven functions a
// plug-in library exports. Host and plug-ins are built apart, so the order of the virtual operations
// and of the public fields below is the binary contract between them: append, never reorder.
#pragma once

#include <cstdarg>

#include <wx/dynarray.h>
#include <wx/string.h>

class wxConfigBase;
class wxLocale;
class CPluginSetting;

/// The bits GetPluginSupportFlags returns: what the host may ask of a plug-in's calendars.
namespace PluginSupportFlags
{
enum : int
{
    READ = 0x01,         ///< Reload is called at refresh and reload
    WRITE = 0x02,        ///< the store writes changes back (cleared for a read-only calendar)
    IMPORT = 0x04,       ///< offered for import and for dropped or opened files
    EXPORT = 0x08,       ///< offered for export
    EVENTS = 0x20,       ///< offered for events in the event editor
    TASKS = 0x40,        ///< offered for to-dos in the to-do editor
    EXPORT_RANGE = 0x80, ///< the export asks for a day range first
};
} // namespace PluginSupportFlags

/// One calendar. Made inside a plug-in library by CreateCalendarHandler, owned by the host's component
/// store and deleted by the host through the virtual destructor before the library is unloaded.
/// Components in lists the host passes stay the host's: a handler copies what it keeps.
class CCalendarHandler
{
public:
    CCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName);

    // Virtual table slots 0 to 19, in this order.
    virtual ~CCalendarHandler();
    /// A new handler of the same plug-in and class with the same settings, or null (base).
    virtual CCalendarHandler* Clone();
    /// Begins the handler's work (a file monitor, a worker thread) if it is enabled.
    virtual void Start(WXWidget parent);
    /// Stores enabled; overrides also stop or resume their thread.
    virtual void SetEnabled(bool enable);
    /// Hands every item of the source to Sorvandine_AddComponent with mode 0.
    virtual void Reload();
    /// Stores new or changed items in the source, matched by UID (list of icalcomponent*). False when
    /// they could not be stored (the handler has told the user why); true in the base.
    virtual bool AddComponents(const wxArrayPtrVoid& components);
    /// Deletes from the source every item with the UID of a listed component. False when that could not
    /// be done (the handler has told the user why); true in the base.
    virtual bool RemoveComponents(const wxArrayPtrVoid& components);
    /// Appends the file's items as new icalcomponent* (the caller's); false when it cannot be read.
    virtual bool Import(wxArrayPtrVoid& out, const wxString& file);
    /// Whether this plug-in imports that file (by the end of its name).
    virtual bool CanImport(const wxString& file);
    /// Writes the items to a new file.
    virtual bool Export(const wxArrayPtrVoid& components, const wxString& file);
    virtual wxString GetImportFilter();
    virtual wxString GetExportFilter();
    /// Null-terminated array of descriptors owned by the handler, refilled on every call; null when the
    /// plug-in has no settings.
    virtual CPluginSetting** GetSettings();
    /// Takes values back from the array GetSettings returned (when not null), then writes the
    /// handler's keys to the settings file.
    virtual void ApplySettings(CPluginSetting** settings);
    virtual void OnShowSettings(CPluginSetting** settings);
    /// Called after the user picked another entry of a CHOICE; the result is not used.
    virtual bool OnSettingChanged(CPluginSetting** settings, CPluginSetting* changed);
    /// Path of the calendar's local file as configured, empty when it keeps none.
    virtual wxString GetLocation();
    virtual wxString GetSettingsHelp();
    virtual wxConfigBase* GetConfig();
    /// Copies config, id, pluginName, enabled, readOnly, visualCategory and suppressAlarms.
    virtual void CopyFrom(const CCalendarHandler& other);

    wxConfigBase* config;    ///< the host's settings object, not owned
    wxString id;             ///< the calendar's name in the host's calendar list
    wxString pluginName;     ///< GetPluginName of the plug-in that made the handler
    bool enabled;            ///< written only through SetEnabled
    bool readOnly;           ///< the host treats the calendar as having no WRITE support
    wxString visualCategory; ///< counts as a category of every item of the calendar
    bool suppressAlarms;     ///< items held only by such calendars get no alarm

private:
    CCalendarHandler(const CCalendarHandler&) = delete;
    CCalendarHandler& operator=(const CCalendarHandler&) = delete;
};

/// Formats the text ("%s" takes a const wchar_t*, "%hs" a const char*), puts the handler's id and ": "
/// in front and hands the line to the host's log at the level (a LogLevel of the exports header; any
/// other value counts as debug). A "%" in the id or in an argument is harmless.
void HandlerLog(const CCalendarHandler* handler, int level, const wchar_t* format, ...);
/// HandlerLog for wrappers with arguments of their own.
void HandlerLogV(const CCalendarHandler* handler, int level, const wchar_t* format, va_list args);
/// The text HandlerLog formats, without the prefix, for wrappers of their own.
wxString HandlerFormatV(const wchar_t* format, va_list args);

// The seven functions every plug-in library exports by these names. The host looks them up by name;
// a library without GetPluginName is not a plug-in.
extern "C"
{
    /// Display name and identity of the plug-in; static, never freed.
    typedef const wchar_t* (*GetPluginNameFunc)();
    /// Static author text.
    typedef const wchar_t* (*GetPluginAuthorFunc)();
    /// (major << 28) | (minor << 16) | build; the build must equal the host's.
    typedef int (*GetPluginVersionFunc)();
    /// PluginSupportFlags bits.
    typedef int (*GetPluginSupportFlagsFunc)();
    /// Once per library, before its first handler is made.
    typedef void (*InitializeFunc)(const wxString& executablePath, wxLocale* hostLocale);
    /// Once, before the library is unloaded, after every handler of it was deleted.
    typedef void (*UninitializeFunc)();
    /// A new handler owned by the caller, or null when memory runs out.
    typedef CCalendarHandler* (*CreateCalendarHandlerFunc)(wxConfigBase* config, const wchar_t* id);
}

#ifdef SORVANDINE_PLUGIN
/// Visibility of the seven exports inside a plug-in built with hidden symbols.
#define SORVANDINE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginName();
SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginAuthor();
SORVANDINE_PLUGIN_EXPORT int GetPluginVersion();
SORVANDINE_PLUGIN_EXPORT int GetPluginSupportFlags();
SORVANDINE_PLUGIN_EXPORT void Initialize(const wxString& executablePath, wxLocale* hostLocale);
SORVANDINE_PLUGIN_EXPORT void Uninitialize();
SORVANDINE_PLUGIN_EXPORT CCalendarHandler* CreateCalendarHandler(wxConfigBase* config, const wchar_t* id);
#endif
