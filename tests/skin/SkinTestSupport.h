// Tests of the skin model: pictures made in the test (never committed), written as PNG files into
// folders whose names hold the characters the virtual file system escapes, and the toolkit handlers
// start-up installs.
#pragma once

#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "skin/SkinArchiveFSHandler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <ostream>
#include <string>
#include <vector>

namespace SkinTest
{
/// The image handlers and the archive file systems, as the program's start-up installs them.
inline void InstallToolkitHandlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    wxInitAllImageHandlers();
    CSkinArchiveFSHandler::InstallFileSystemHandlers();
}

struct Px
{
    int r, g, b, a;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Px& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& out, const Px& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << " a" << p.a << ")";
}

inline Px At(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : -1};
}

/// A picture whose every pixel tells where it lies: red = x, green = y, blue = 7, the given alpha.
inline wxImage PositionImage(int width, int height, int alpha = 255)
{
    wxImage image = CUtil::CreateImage(width, height, static_cast<unsigned char>(alpha));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetRGB(x, y, x % 256, y % 256, 7);
    return image;
}

/// A picture of one colour; alpha -1 gives a picture without alpha plane.
inline wxImage Filled(int width, int height, Px p)
{
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetRGB(x, y, p.r, p.g, p.b);
    if (p.a >= 0)
    {
        image.SetAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.SetAlpha(x, y, static_cast<unsigned char>(p.a));
    }
    return image;
}

/// The picture as PNG bytes.
inline std::string PngBytes(const wxImage& image)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

inline void SavePng(const wxImage& image, const wxString& path) { ::Test::WriteFile(path, PngBytes(image)); }

/// The virtual-file-system location of a local file, as the skin reader builds it.
inline wxString FileLocation(const wxString& path) { return wxS("file:") + CUtil::EscapeFileName(path); }

/// A temporary folder whose path holds "#" and "%", which locations must escape.
class PictureDir
{
public:
    PictureDir() : m_Path(m_Dir / wxS("pics #1 %41/")) { wxFileName::Mkdir(m_Path, 0755, wxPATH_MKDIR_FULL); }
    const wxString& Path() const { return m_Path; }
    wxString operator/(const wxString& name) const { return m_Path + name; }
    /// Saves the picture under name and returns its location.
    wxString Save(const wxImage& image, const wxString& name) const
    {
        SavePng(image, m_Path + name);
        return FileLocation(m_Path + name);
    }

private:
    ::Test::TempDir m_Dir;
    wxString m_Path;
};

/// Makes config the settings object in force for the scope.
class ScopedSettings
{
public:
    explicit ScopedSettings(CConfig& config) : m_Previous(CConfig::Install(&config)) {}
    ~ScopedSettings() { CConfig::Install(m_Previous); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    CConfig* m_Previous;
};

/// The log with every level captured; Has() and Count() search the messages.
class LogCapture : public ::Test::LogCapture
{
public:
    LogCapture() : ::Test::LogCapture(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_VERBOSE | LOG_DEBUG) {}
    /// How many messages equal the text exactly.
    size_t Count(const std::string& message) const
    {
        size_t count = 0;
        for (const std::string& line : Messages())
            if (line == message) ++count;
        return count;
    }
};

/// A toolkit log target that only records, standing in for the toolkit's own target of a GUI program
/// (which shows its messages in a message box).
class RecordingLog : public wxLog
{
public:
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages.push_back(msg); }
};

/// Installs a RecordingLog as the toolkit's active log target for the scope.
class ScopedRecordingLog
{
public:
    ScopedRecordingLog() : m_Previous(wxLog::SetActiveTarget(&m_Log)) {}
    ~ScopedRecordingLog() { wxLog::SetActiveTarget(m_Previous); }
    const RecordingLog& Log() const { return m_Log; }
    bool IsActive() const { return wxLog::GetActiveTarget() == &m_Log; }

private:
    RecordingLog m_Log;
    wxLog* m_Previous;
};

/// Every test of the skin model has the image handlers and the archive file system.
class SkinModelTest : public ::testing::Test
{
protected:
    SkinModelTest() { InstallToolkitHandlers(); }
};
} // namespace SkinTest
