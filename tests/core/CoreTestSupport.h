// Tests of the application core: a settings file of the test's own installed as the toolkit's
// configuration object, and a capture of the program log.
#pragma once

#include "core/Log.h"
#include "support/TestSupport.h"

#include <wx/fileconf.h>

#include <memory>
#include <string>
#include <vector>

namespace CoreTest
{
/// A settings file in a temporary folder, opened as a wxFileConfig and installed as the global
/// configuration object for the scope; the previous object comes back afterwards.
class ScopedConfig
{
public:
    explicit ScopedConfig(const std::string& content = std::string())
    {
        m_Path = m_Dir / wxS("sorvandine2.ini");
        Test::WriteFile(m_Path, content);
        m_Config = new wxFileConfig(wxEmptyString, wxEmptyString, m_Path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                                    wxConvAuto());
        m_Previous = wxConfigBase::Set(m_Config);
    }
    ~ScopedConfig() { delete wxConfigBase::Set(m_Previous); }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    wxFileConfig* Config() const { return m_Config; }
    const wxString& Path() const { return m_Path; }
    const Test::TempDir& Dir() const { return m_Dir; }
    /// The file's text once what the object holds is flushed to it.
    std::string Text() const
    {
        m_Config->Flush();
        return Test::ReadFile(m_Path);
    }
    /// The file as it is on disk now, opened on its own (what a restart would read).
    std::unique_ptr<wxFileConfig> OnDisk() const
    {
        return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, m_Path, wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    }
    /// The text of key (a full path such as "GlobalSettings/FirstRun") in the file on disk; "<missing>"
    /// when it is not there.
    wxString OnDiskValue(const wxString& key) const
    {
        auto disk = OnDisk();
        disk->SetExpandEnvVars(false);
        wxString value;
        return disk->Read(key, &value) ? value : wxString(wxS("<missing>"));
    }

private:
    Test::TempDir m_Dir;
    wxString m_Path;
    wxFileConfig* m_Config;
    wxConfigBase* m_Previous;
};

/// The log captured with the given mask; Lines() gives the messages without their time stamps.
class LogCapture : public ::Test::LogCapture
{
public:
    explicit LogCapture(int mask = LOG_DEFAULT_MASK) : ::Test::LogCapture(mask) {}
    std::vector<std::string> Lines() const { return Messages(); }
};
} // namespace CoreTest
