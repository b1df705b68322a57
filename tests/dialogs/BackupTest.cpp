// Tests of backup and restore: archives of the settings and calendar files written and restored
// through real files, crafted archives, and the rotation of the automatic backups.
#include "CalendarHandler.h"
#include "app/ControlWindow.h"
#include "core/Backup.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "data/ComponentStore.h"
#include "app/Sorvandine.h"
#include "dialogs/Dialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>

namespace
{
/// A calendar whose file lies where the test says (empty: a calendar without a file).
class FileCalendar : public CCalendarHandler
{
public:
    FileCalendar(const wchar_t* id, const wxString& location)
        : CCalendarHandler(nullptr, id, L"Fixture"), m_Location(location)
    {
    }
    // The location may be relative: the fixture gives "home.ics", and the backup tests expect the
    // archive to record the full path of that file inside the configuration folder. An empty
    // location means that the calendar adds nothing to a backup.
    wxString GetLocation() override { return m_Location; }

private:
    wxString m_Location;
};

/// The name and comment of every entry of an archive.
std::vector<std::pair<wxString, wxString>> Entries(const wxString& zipPath)
{
    std::vector<std::pair<wxString, wxString>> entries;
    wxFileInputStream file(zipPath);
    wxZipInputStream zip(file);
    // GetNextEntry hands the entry over to the caller. The reset in the loop condition frees the
    // previous entry and takes the next one; the null pointer after the last entry ends the loop.
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry) entries.emplace_back(entry->GetName(), entry->GetComment());
    return entries;
}

/// Writes an archive whose entries carry the given names, comments and contents.
void WriteArchive(const wxString& path, const std::vector<std::tuple<wxString, wxString, std::string>>& entries)
{
    wxFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const auto& [name, comment, bytes] : entries)
    {
        // PutNextEntry takes ownership of the entry, so it is not deleted here. Name and comment
        // must be set before that call, which writes the entry's header.
        auto* entry = new wxZipEntry(name);
        entry->SetComment(comment);
        zip.PutNextEntry(entry);
        zip.Write(bytes.data(), bytes.size());
    }
    // Completes the last entry and writes the archive's central directory while the file stream
    // underneath is still open.
    zip.Close();
}

// The plain files of a folder, sorted because wxDir promises no order and the tests compare whole
// lists. Subfolders and hidden files are left out, as the flags ask for files alone.
std::vector<wxString> FileNames(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// A configuration folder of the test's own with a settings file and two calendars, one with a file
// and one without. The order of the members matters: m_Dir comes first because the paths are built
// from it, and it goes last, after everything that may still write into it.
class Backups : public ::testing::Test
{
protected:
    Backups()
    {
        m_App.Store().AddCalendar(wxS("Home"), std::make_unique<FileCalendar>(L"Home", wxS("home.ics")));
        m_App.Store().AddCalendar(wxS("Online"), std::make_unique<FileCalendar>(L"Online", wxEmptyString));
        ::Test::WriteFile(m_Dir / wxS("home.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        m_Settings->Write(wxS("/GlobalSettings/DateFormat"), wxS("%d.%m"));
        // wxFileConfig keeps changes in memory until it is flushed; without this there would be no
        // settings file on disk for a backup to read.
        m_Settings->Flush();
    }
    ~Backups() override
    {
        // The global pointer goes back to the former object before this one is deleted, or it
        // would dangle. Deleting a wxFileConfig flushes it, which still works here because m_Dir
        // is destroyed only after this body.
        wxConfigBase::Set(m_Previous);
        delete m_Settings;
    }

    ::Test::TempDir m_Dir;
    ::Test::ScopedConfigFolder m_Folder{m_Dir.Path()};
    ::Test::ScopedAppObjects m_App;
    ::Test::CommandRecorder m_Commands{m_App.ControlWindow()};
    const wxString m_SettingsPath = m_Dir / wxS("sorvandine2.ini");
    // Uses m_SettingsPath and is used by m_Previous below, so these three members must stay in
    // this order.
    wxFileConfig* m_Settings =
        new wxFileConfig(wxEmptyString, wxEmptyString, m_SettingsPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // Set returns the object that was current until now; the destructor needs it to undo the
    // change.
    wxConfigBase* m_Previous = wxConfigBase::Set(m_Settings);
};
} // namespace

// Makes a backup, changes both files, restores them and then follows the steps of a refresh. The
// danger covered is a settings object in memory that writes its older values over the restored
// file at the next flush.
TEST_F(Backups, RestoredSettingsSurviveTheRefresh)
{
    const wxString zip = m_Dir / wxS("backup.zip");
    const wxArrayString names = CDialogManager::CreateBackup(wxGetApp().GetComponentStore(), zip);
    // The returned list holds bare file names with the settings file first. "Online" has no file
    // and so is missing.
    EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()),
              (std::vector<wxString>{"sorvandine2.ini", "home.ics"}));
    // A calendar's file is stored under the calendar's name, as in "Home/home.ics". The comment,
    // "ZV:" and the full path, tells a restore where the file belongs.
    EXPECT_EQ(Entries(zip), (std::vector<std::pair<wxString, wxString>>{
                                {wxS("sorvandine2.ini"), wxS("ZV:") + m_SettingsPath},
                                {wxS("Home/home.ics"), wxS("ZV:") + m_Dir / wxS("home.ics")}}));

    // Changed after the backup.
    m_Settings->Write(wxS("/GlobalSettings/DateFormat"), wxS("%Y"));
    // Memory and disk now both hold "%Y", so the "%d.%m" expected further down can come only from
    // the archive.
    m_Settings->Flush();
    ::Test::WriteFile(m_Dir / wxS("home.ics"), "changed");

    ::Test::MessageRecorder messages({wxID_YES, wxID_YES});
    auto* manager = new CDialogManager(wxGetApp().GetSkinContext());
    manager->Restore(zip);
    // No event loop runs in the test, so events that are still pending are handled here, before
    // the recorded commands are counted.
    wxTheApp->ProcessPendingEvents();
    // Both files exist, so there is one question for each, answered with Yes, and then the closing
    // message.
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_EQ(messages.Messages()[0].header, wxS("Do you want to overwrite the file?"));
    EXPECT_EQ(messages.Messages()[2].header, wxS("Restore was successful."));
    EXPECT_EQ(m_Commands.Count(ID_CMD_REFRESH), 1u);
    EXPECT_EQ(::Test::ReadFile(m_Dir / wxS("home.ics")), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");

    // The refresh flushes the settings (its crash marker) and reads them: the restored value stays.
    CConfig::SetRefreshStep(1);
    EXPECT_EQ(m_Settings->Read(wxS("/GlobalSettings/DateFormat")), wxS("%d.%m"));
    EXPECT_NE(::Test::ReadFile(m_SettingsPath).find("DateFormat=%d.%m"), std::string::npos);
    m_App.Config().ReadSettings();
    EXPECT_EQ(m_App.Config().DateFormat, wxS("%d.%m"));
}

// Of the six entries two are accepted: the settings file and notes.txt, whose recorded path lies
// inside the configuration folder. The others point to another folder, climb out with "..", give a
// relative path or have no comment at all.
TEST_F(Backups, OnlyTheProgramsOwnFilesAreRestored)
{
    ::Test::TempDir elsewhere;
    const wxString zip = m_Dir / wxS("crafted.zip");
    WriteArchive(zip, {
                          {wxS("sorvandine2.ini"), wxS("ZV:") + m_SettingsPath, "[GlobalSettings]\nDateFormat=%m\n"},
                          {wxS("outside.txt"), wxS("ZV:") + elsewhere / wxS("outside.txt"), "evil"},
                          {wxS("climb.txt"), wxS("ZV:") + m_Dir / wxS("../climb.txt"), "evil"},
                          {wxS("relative.txt"), wxS("ZV:relative.txt"), "evil"},
                          {wxS("plain.txt"), wxEmptyString, "evil"},
                          {wxS("notes.txt"), wxS("ZV:") + m_Dir / wxS("notes.txt"), "mine"},
                      });
    ::Test::MessageRecorder messages({wxID_YES});
    auto* manager = new CDialogManager(wxGetApp().GetSkinContext());
    manager->Restore(zip);
    wxTheApp->ProcessPendingEvents();
    // The settings file exists and brings one question; notes.txt is new and brings none. The
    // second message lists what was refused.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].header, wxS("The archive contains unknown files:"));
    // The list shows the entries' names, not their recorded paths, in the order of the archive.
    EXPECT_EQ(messages.Messages()[1].text, wxS("outside.txt\nclimb.txt\nrelative.txt\nplain.txt"));
    EXPECT_FALSE(wxFileExists(elsewhere / wxS("outside.txt")));
    // As text this path begins with the configuration folder, yet ".." leads to its parent, so
    // comparing the beginnings of unresolved paths would not be enough.
    EXPECT_FALSE(wxFileExists(m_Dir / wxS("../climb.txt")));
    EXPECT_EQ(::Test::ReadFile(m_Dir / wxS("notes.txt")), "mine");
    // The restored settings file is what the settings in memory hold from now on.
    m_Settings->Flush();
    // The fixture wrote "%d.%m" and the archive holds "%m". An object that still had its old
    // contents would return the former here.
    EXPECT_EQ(m_Settings->Read(wxS("/GlobalSettings/DateFormat")), wxS("%m"));
    EXPECT_NE(::Test::ReadFile(m_SettingsPath).find("DateFormat=%m\n"), std::string::npos);
    // Nothing is refreshed after an archive with unknown files.
    EXPECT_EQ(m_Commands.Count(ID_CMD_REFRESH), 0u);
    manager->Destroy();
}

TEST_F(Backups, ARestoreFollowsNoLinkOutOfTheConfigurationFolderAndWritesThroughOneToAFile)
{
    ::Test::TempDir elsewhere;
    // A folder and a file inside the configuration folder that are links to outside it; a link that stays
    // inside; the settings file and a calendar's file as links to the files they stand for (the calendar's
    // outside the folder, where calendars may lie).
    ASSERT_EQ(symlink(elsewhere.Path().fn_str(), (m_Dir / wxS("link")).fn_str()), 0);
    ::Test::WriteFile(elsewhere / wxS("secret.txt"), "secret");
    // The path to the link lies inside the configuration folder, but writing through it would
    // change secret.txt outside.
    ASSERT_EQ(symlink((elsewhere / wxS("secret.txt")).fn_str(), (m_Dir / wxS("linked.txt")).fn_str()), 0);
    ::Test::WriteFile(m_Dir / wxS("real.txt"), "old");
    // A relative link target counts from the folder of the link, so this one leads to real.txt
    // beside it.
    ASSERT_EQ(symlink("real.txt", (m_Dir / wxS("inside.txt")).fn_str()), 0);
    ASSERT_TRUE(wxRenameFile(m_SettingsPath, m_Dir / wxS("settings-file.ini")));
    ASSERT_EQ(symlink("settings-file.ini", m_SettingsPath.fn_str()), 0);
    ASSERT_TRUE(wxRenameFile(m_Dir / wxS("home.ics"), elsewhere / wxS("home-file.ics")));
    ASSERT_EQ(symlink((elsewhere / wxS("home-file.ics")).fn_str(), (m_Dir / wxS("home.ics")).fn_str()), 0);
    wxFileName::Mkdir(m_Dir / wxS("folder"));

    const wxString zip = m_Dir / wxS("crafted.zip");
    // The first three entries must be refused: one goes through a linked folder, one through a
    // link to an outside file, and one names an existing folder. The last three must be written to
    // the files behind their links.
    WriteArchive(
        zip, {
                 {wxS("x"), wxS("ZV:") + m_Dir / wxS("link/x"), "evil"},
                 {wxS("linked.txt"), wxS("ZV:") + m_Dir / wxS("linked.txt"), "evil"},
                 {wxS("folder"), wxS("ZV:") + m_Dir / wxS("folder"), "evil"},
                 {wxS("inside.txt"), wxS("ZV:") + m_Dir / wxS("inside.txt"), "new"},
                 {wxS("sorvandine2.ini"), wxS("ZV:") + m_SettingsPath, "[GlobalSettings]\nDateFormat=%y\n"},
                 {wxS("home.ics"), wxS("ZV:") + m_Dir / wxS("home.ics"), "BEGIN:VCALENDAR\r\nX:1\r\nEND:VCALENDAR\r\n"},
             });
    ::Test::MessageRecorder messages({wxID_YES}, wxID_YES);
    auto* manager = new CDialogManager(wxGetApp().GetSkinContext());
    manager->Restore(zip);
    wxTheApp->ProcessPendingEvents();
    // Guards the calls of back(), which need a message to be there. How many questions came before
    // the last message is left open; Yes is the answer to them all.
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().header, wxS("The archive contains unknown files:"));
    EXPECT_EQ(messages.Messages().back().text, wxS("x\nlinked.txt\nfolder"));
    EXPECT_FALSE(wxFileExists(elsewhere / wxS("x")));
    EXPECT_EQ(::Test::ReadFile(elsewhere / wxS("secret.txt")), "secret");
    EXPECT_TRUE(wxFileName::DirExists(m_Dir / wxS("folder")));
    // Through a link to a file: the file changes, the link stays.
    EXPECT_EQ(::Test::ReadFile(m_Dir / wxS("real.txt")), "new");
    // wxFILE_EXISTS_NO_FOLLOW looks at the link itself. Without it the check would follow the link
    // and say nothing about whether the link was replaced by a plain file.
    EXPECT_TRUE(wxFileName(m_Dir / wxS("inside.txt")).Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_NE(::Test::ReadFile(m_Dir / wxS("settings-file.ini")).find("DateFormat=%y"), std::string::npos);
    EXPECT_TRUE(wxFileName(m_SettingsPath).Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    m_Settings->Flush();
    EXPECT_EQ(m_Settings->Read(wxS("/GlobalSettings/DateFormat")), wxS("%y")) << "read back before a later write";
    EXPECT_EQ(::Test::ReadFile(elsewhere / wxS("home-file.ics")), "BEGIN:VCALENDAR\r\nX:1\r\nEND:VCALENDAR\r\n");
    EXPECT_TRUE(wxFileName(m_Dir / wxS("home.ics")).Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    manager->Destroy();
}

TEST_F(Backups, AFailedBackupLeavesTheOldArchive)
{
    const wxString zip = m_Dir / wxS("backup.zip");
    ::Test::WriteFile(zip, "old archive");
    // The settings file cannot be read: the archive would not be whole.
    wxConfigBase::Get()->DeleteAll();
    // DeleteAll of a wxFileConfig removes its file too, so the file may already be gone; the
    // result is therefore not checked.
    wxRemoveFile(m_SettingsPath);
    // An empty list is how a failed backup is reported.
    EXPECT_TRUE(CDialogManager::CreateBackup(wxGetApp().GetComponentStore(), zip).empty());
    EXPECT_EQ(::Test::ReadFile(zip), "old archive");
    // The full listing also shows that no half-written archive stays behind and that the settings
    // file was not created anew.
    EXPECT_EQ(FileNames(m_Dir.Path()), (std::vector<wxString>{"backup.zip", "home.ics"}));
}

// With 3 to keep, 20240102 to 20240104 stay beside today's archive, which is not counted. 20240101
// goes, and so does the archive without a leading date, though its name sorts last; notes.txt is
// no backup and stays. With 0 nothing is made and nothing is removed.
TEST_F(Backups, AutomaticBackupsKeepTheNewest)
{
    struct Case
    {
        int keep;
        std::vector<wxString> remaining; ///< besides today's archive
        bool made;
    } cases[] = {
        {3,
         {"20240102-Sorvandine2Backup.zip", "20240103-Sorvandine2Backup.zip", "20240104-Sorvandine2Backup.zip",
          "notes.txt"},
         true},
        {0,
         {"20240101-Sorvandine2Backup.zip", "20240102-Sorvandine2Backup.zip", "20240103-Sorvandine2Backup.zip",
          "20240104-Sorvandine2Backup.zip", "Sorvandine2Backup-old.zip", "notes.txt"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keep);
        ::Test::TempDir folder;
        for (const char* name :
             {"20240101-Sorvandine2Backup.zip", "20240102-Sorvandine2Backup.zip", "20240103-Sorvandine2Backup.zip",
              "20240104-Sorvandine2Backup.zip", "Sorvandine2Backup-old.zip", "notes.txt"})
            ::Test::WriteFile(folder / wxString(name), "x");
        const wxString today = wxFileName(CBackup::AutomaticPath(folder.Path(), wxDateTime::Now())).GetFullName();
        EXPECT_EQ(CDialogManager::AutomaticBackup(wxGetApp().GetComponentStore(), folder.Path(), c.keep), c.made);
        std::vector<wxString> expected = c.remaining;
        if (c.made) expected.push_back(today);
        // Today's name was added at the end, but FileNames returns a sorted list, in which it
        // belongs before "Sorvandine2Backup-old.zip" and "notes.txt".
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(folder.Path()), expected);
        if (c.made)
        {
            // The settings file and home.ics; the calendar without a file adds no entry.
            EXPECT_EQ(Entries(folder / today).size(), 2u);
        }
    }
}
