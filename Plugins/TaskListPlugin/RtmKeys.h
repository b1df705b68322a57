// Task list plug-in: the two values the task service issued to identify the program. They come from
// the build (the CMake cache variables SORVANDINE_RTM_API_KEY and SORVANDINE_RTM_SHARED_SECRET) and are
// never kept in the sources: a build without them makes no call at all.
#pragma once

#include <wx/string.h>

/// The API key (32 lower-case hexadecimal digits, sent as api_key), empty when the build has none.
const wxString& GetRtmApiKey();
/// The shared secret (16 lower-case hexadecimal digits). It is never sent or logged: it only enters the
/// signatures. Empty when the build has none.
const wxString& GetRtmSharedSecret();
