// Application core: what the program says of itself: its version and build (given by the build), and the
// addresses of its web site. The update checks compare replies with this version; the about page shows it.
#pragma once

#include <wx/string.h>

namespace ProductInfo
{
/// This build, as the project's CMake file names it (2.5, revision 0, build 75).
constexpr int VERSION_MAJOR = SORVANDINE_VERSION_MAJOR;
constexpr int VERSION_MINOR = SORVANDINE_VERSION_MINOR;
constexpr int VERSION_REVISION = SORVANDINE_VERSION_REVISION;
constexpr int BUILD = SORVANDINE_BUILD;

/// The product's web site: its home page, with the pages "faq" and "forum" below it.
constexpr const wxChar* HOME_PAGE = wxS("http://www.sorvandine.invalid/");
constexpr const wxChar* FAQ_PAGE = wxS("http://www.sorvandine.invalid/faq");
constexpr const wxChar* FORUM_PAGE = wxS("http://www.sorvandine.invalid/forum");
/// The update server's file naming the newest release, below the UpdateServer setting's origin.
constexpr const wxChar* RELEASE_VERSION_PATH = wxS("/download/version");
} // namespace ProductInfo
