// Tests of the dialogs' shared controls: the program's resource archive put where the controls read it,
// a stand-in desktop opener that records its arguments, and pictures composed as the controls should
// draw them.
#pragma once

#include "support/TestSupport.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <string>

namespace ControlsTest
{
/// The built program's resource archive copied to the resources folder of this test program for the
/// scope (that folder is shared by every test program: the lock keeps other tests' archives out).
/// Installs the archive file system handler and the PNG decoder on first use.
class ScopedResourceArchive
{
public:
    /// With an empty list of entries the archive holds nothing: every picture is missing.
    explicit ScopedResourceArchive(bool empty = false);
    ~ScopedResourceArchive();
    ScopedResourceArchive(const ScopedResourceArchive&) = delete;
    ScopedResourceArchive& operator=(const ScopedResourceArchive&) = delete;

private:
    ::Test::ProcessLock m_Lock;
    wxString m_Path;
};

/// A stand-in "xdg-open" first on PATH for the scope: each call adds one line "N|[arg1][arg2]..." to its
/// record.
class ScopedOpener
{
public:
    ScopedOpener();
    ~ScopedOpener();
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;
    /// What the opener was given so far.
    std::string Calls() const;

private:
    ::Test::TempDir m_Bin;
    wxString m_Path;
};

/// picture over background at (x, y), as the toolkit draws a picture with alpha over what is there.
wxImage Compose(const wxImage& background, const wxImage& picture, int x, int y);

/// The largest difference of one colour channel between the two pictures over their common area
/// (256 when either is empty or their sizes differ).
int LargestDifference(const wxImage& a, const wxImage& b);

/// The rows [top, top + height) of a picture.
wxImage Rows(const wxImage& image, int top, int height);
} // namespace ControlsTest
