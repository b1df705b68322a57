// iCalendar file plug-in: CIcsFileHandler, one calendar kept in a local iCalendar file. It reads the
// file into the host's store, writes the store's changes back through a working copy that replaces the
// file in one step, imports iCalendar and vCalendar files, exports items to new iCalendar files, and
// on request watches the file for changes made by other programs.
#pragma once

#include "CalendarHandler.h"

#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

class CIcsFile;
class CPluginSetting;
class MonitorThread;

/// The plug-in's name: its identity in the host and the group of its settings.
extern const wchar_t* const ICS_PLUGIN_NAME; // "iCalendar Format"

class CIcsFileHandler : public CCalendarHandler
{
public:
    /// Reads the handler's settings (Filename, Monitor) from the group pluginName/id of config.
    CIcsFileHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName);
    /// Stops the monitor and waits for it (bounded), then frees the descriptors.
    ~CIcsFileHandler() override;

    CCalendarHandler* Clone() override;
    /// Remembers that the calendar started; starts the monitor when enabled and Monitor is set.
    void Start(WXWidget parent) override;
    /// On: starts the monitor after Start when Monitor is set. Off: stops it.
    void SetEnabled(bool enable) override;
    /// Hands every VEVENT and VTODO of the file's VCALENDARs to the store (mode 0), with the changes
    /// that could not be written yet applied. A file that does not read whole (see CIcsFile::IsClean),
    /// cannot be read or is a directory makes the calendar read-only and unwritten until a later reload
    /// reads it whole; the user is told once.
    void Reload() override;
    /// Replaces the items with the same UID (the series, never its overridden occurrences), or adds
    /// them to the first VCALENDAR; the file is created when missing. False when the file could not be
    /// written: the user is told why, and copies of the items are written with the next successful write.
    bool AddComponents(const wxArrayPtrVoid& components) override;
    /// Deletes every component with the UID of a listed item, overridden occurrences included. False
    /// when the file could not be written; the deletion is then done with the next successful write.
    bool RemoveComponents(const wxArrayPtrVoid& components) override;
    /// Appends a copy of every VEVENT and VTODO of the file's VCALENDARs; items without UID get one.
    bool Import(wxArrayPtrVoid& out, const wxString& file) override;
    /// True when the file name ends in "ics" or "vcs", in any case.
    bool CanImport(const wxString& file) override;
    /// Writes the items, without their X- properties, to a new file (".ics" added when the name has no
    /// extension).
    bool Export(const wxArrayPtrVoid& components, const wxString& file) override;
    wxString GetImportFilter() override;
    wxString GetExportFilter() override;
    /// Filename (FILE, shown in the wizard) and Monitor (BOOL), refilled from the current values.
    CPluginSetting** GetSettings() override;
    /// Takes Filename and Monitor from the descriptors (when not null), then writes them to the settings
    /// file; starts or stops nothing.
    void ApplySettings(CPluginSetting** settings) override;
    /// Filename as configured.
    wxString GetLocation() override;
    wxString GetSettingsHelp() override;

    /// Reads Filename and Monitor from the settings (nothing without config).
    void ReadConfig();
    /// Writes Filename and Monitor to the settings (nothing without config).
    void WriteConfig();
    /// Sets the VCALENDAR's X-WR-CALNAME to the calendar id (added when missing); nothing for an empty id.
    void SetCalendarName(icalcomponent* calendar);
    /// Starts the file monitor; logs and carries on without one when the thread does not start.
    void StartMonitor();
    /// Filename made absolute: a relative name lies in the host's configuration folder.
    wxString GetFullPath() const;

    CPluginSetting* settings[3];                  ///< Filename, Monitor, null
    wxString filename;                            ///< as configured (absolute, or relative to the configuration folder)
    bool monitor;                                 ///< watch the file for outside changes
    std::unique_ptr<MonitorThread> monitorThread; ///< the running monitor, or null
    bool started;                                 ///< Start has been called

private:
    /// The calendar's file did not read whole (problem says why, empty when logged already): from the
    /// first such read on, until one reads whole again, the calendar is read-only, the file is never
    /// written, and the load error has been shown once.
    void ReadUnclean(const wxString& path, const wxString& problem);
    /// The file read whole: a calendar made read-only by an unclean read is writable again.
    void ReadClean(const wxString& path);
    /// True (and logged) when the last read was unclean: the caller writes nothing.
    bool RefuseUncleanWrite(const wxString& path);
    /// The calendar's file went away after it was read with items (deleted, or renamed by another program):
    /// from now on until a save or a read of a new file, the calendar is what the file held when last read
    /// or written, so reloads hand its items back and the next save writes it whole into a new file. The
    /// user is told once.
    void KeepLostFile(const wxString& path);

    bool m_Unclean = false;        ///< the last read of the file was not whole
    bool m_ReadOnlyBefore = false; ///< readOnly as the host set it, given back when the file reads whole
    /// The file's text as last read whole or written (empty: never), and whether the file went away since
    /// (KeepLostFile).
    std::string m_LastText;
    bool m_Lost = false;

    /// One change of the calendar's items: store them, or delete their UIDs.
    struct ItemChange
    {
        bool remove;
        std::vector<icalcomponent*> items; ///< the host's for a change in progress; owned while it waits
    };
    /// How a save ended.
    struct SaveResult
    {
        enum Kind
        {
            SAVED,
            NOT_WRITABLE, ///< the file cannot be opened for writing
            LOCK,         ///< the lock against other writers could not be taken
            READ,         ///< the file could not be read
            CREATE,       ///< the working copy could not be made
            WRITE,        ///< the working copy could not be written (a full disk, a size limit)
            SYNC,         ///< the working copy could not be flushed to the disk
            RENAME,       ///< the working copy could not take the file's place
            CHANGING,     ///< other programs changed the file during every attempt
            UNCLEAN,      ///< the file does not read whole: it is not written
        };
        Kind kind = SAVED;
        int error = 0;                  ///< the system's error number
        bool mergedOutside = false;     ///< changes another program made meanwhile were taken in
        wxString problem;               ///< UNCLEAN: what did not read
        std::vector<wxString> warnings; ///< SAVED: what of the items written libical could not write
    };

    /// The write path. Under a lock shared with every other writer of the file, the file is read, the
    /// changes still waiting and this one are applied, and the result is written to a new working copy
    /// that then takes the file's place in one rename; the file itself is never written in place, so it
    /// is always either the old or the new calendar whole. When another program changed the file
    /// between the reading and the rename, the save starts again from its new content. A symbolic link
    /// at the calendar's path stays: the file it leads to is replaced. The monitor is held meanwhile.
    /// On failure the user is told what failed and why (only the log when quiet), and the change waits
    /// for the next write.
    bool WriteFile(const ItemChange& change, bool quiet = false);
    SaveResult SaveCycle(const wxString& target, const ItemChange& change);
    void Report(const SaveResult& result, const wxString& path, bool quiet);
    /// Applies the changes that could not be written yet, in order; with warnings, what libical cannot
    /// write of the items changed is added there, one line per item.
    void ApplyPending(CIcsFile& file, std::vector<wxString>* warnings = nullptr);
    /// Applies one change. Items the file holds as they are stay as they were read; the others are
    /// written as copies that get a DTSTAMP when they have none.
    void Apply(CIcsFile& file, const ItemChange& change, std::vector<wxString>* warnings = nullptr);
    /// Puts a copy of item into the calendar of file in place of replaced (null for a new item) and
    /// returns it.
    icalcomponent* WriteItem(CIcsFile& file, icalcomponent* calendar, icalcomponent* replaced, icalcomponent* item,
                             std::vector<wxString>* warnings);
    void KeepPending(const ItemChange& change);
    void DropPending();
    void StopMonitor();

    std::vector<ItemChange> m_Pending; ///< changes not written yet, oldest first (their items owned)

    class RetryTimer;
    /// A save that failed because other programs changed the file during every attempt (again: true) has
    /// its waiting changes saved again later, quietly, until a save succeeds; any other outcome ends that.
    void ScheduleRetry(bool again);
    std::unique_ptr<RetryTimer> m_Retry;
    int m_RetryDelayMs = 0; ///< the wait before the retry now scheduled (0: none)
};
