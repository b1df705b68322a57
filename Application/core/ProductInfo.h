// Application core: what the program says of itself: its version and build, and the addresses of its
// web site. The update checks compare replies with this version; the about page shows it.
#pragma once

#include <wx/string.h>

namespace ProductInfo
{
/// This build: version 2.5, revision 0, build 75.
constexpr int VERSION_MAJOR = 2;
constexpr int VERSION_MINOR = 5;
constexpr int VERSION_REVISION = 0;
constexpr int BUILD = 75;

/// The product's web site: its home page, with the pages "faq" and "forum" below it.
constexpr const wxChar* HOME_PAGE = wxS("http://www.sorvandine.invalid/");
constexpr const wxChar* FAQ_PAGE = wxS("http://www.sorvandine.invalid/faq");
constexpr const wxChar* FORUM_PAGE = wxS("http://www.sorvandine.invalid/forum");
/// The update server's file naming the newest release, below the UpdateServer setting's origin.
constexpr const wxChar* RELEASE_VERSION_PATH = wxS("/download/version");
} // namespace ProductInfo
