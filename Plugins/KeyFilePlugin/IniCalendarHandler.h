// INI importer plug-in: CIniCalendarHandler, which turns the event and task files of earlier versions
// into VEVENT and VTODO components. It only imports: it reads no calendar, writes nothing and has no
// settings.
#pragma once

#include "CalendarHandler.h"

#include <libical/ical.h>

#include <cstdint>

/// The plug-in's name: its identity in the host.
extern const wchar_t* const INI_PLUGIN_NAME; // "Sorvandine Ini Format"

/// A calendar time without zone (milliseconds dropped) and its day of the week (0 Sunday).
struct IniDateTime
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int weekday = 0;
};

class CIniCalendarHandler : public CCalendarHandler
{
public:
    CIniCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName);

    /// Appends one new component (the caller's) per event or task section of the file. False, with a
    /// warning in the log, when the file cannot be read, is not a text file or is not an event file of
    /// the program; then nothing is appended.
    bool Import(wxArrayPtrVoid& out, const wxString& file) override;
    /// True when the file name ends in "ini", in any case.
    bool CanImport(const wxString& file) override;
    wxString GetImportFilter() override;

    /// The calendar time of a FILETIME (100 ns steps since 1601-01-01 UTC).
    static IniDateTime FromFileTime(uint64_t ticks);
};
