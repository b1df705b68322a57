// Task list plug-in: the build's key and secret.
#include "RtmKeys.h"

#ifndef SORVANDINE_RTM_API_KEY
#define SORVANDINE_RTM_API_KEY ""
#endif
#ifndef SORVANDINE_RTM_SHARED_SECRET
#define SORVANDINE_RTM_SHARED_SECRET ""
#endif

const wxString& GetRtmApiKey()
{
    // Built once, on the first call, and kept in a static, so the returned reference stays valid
    // for the rest of the run.
    static const wxString key = wxString::FromAscii(SORVANDINE_RTM_API_KEY);
    return key;
}

const wxString& GetRtmSharedSecret()
{
    static const wxString secret = wxString::FromAscii(SORVANDINE_RTM_SHARED_SECRET);
    return secret;
}
