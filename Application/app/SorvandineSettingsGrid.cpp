// Composition root: what CSorvandine tells the advanced settings grid: the languages of the skins loaded
// now, the window layer's capabilities on this display and the stored form of a typed password.
#include "app/Sorvandine.h"
#include "data/PasswordEncoding.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowImplWin32.h"

static_assert(int(CSettingsGridSource::NATIVE_ALPHA) == int(CAPABILITY_NATIVE_ALPHA) &&
                  int(CSettingsGridSource::COPY) == int(CAPABILITY_COPY) &&
                  int(CSettingsGridSource::REGION) == int(CAPABILITY_REGION) &&
                  int(CSettingsGridSource::ALL_DESKTOPS) == int(CAPABILITY_ALL_DESKTOPS),
              "the grid asks with the window layer's capability bits");

wxArrayString CSorvandine::GetSkinLanguages() const
{
    wxArrayString languages;
    if (!m_WindowSet) return languages;
    for (const auto& [name, skin] : m_WindowSet->Skins)
    {
        const wxArrayString* declared = skin ? skin->GetLanguages() : nullptr;
        if (declared) WX_APPEND_ARRAY(languages, *declared);
    }
    return languages;
}

int CSorvandine::GetWindowCapabilities() const { return CWindowImplWin32::GetCapabilities(); }

wxString CSorvandine::EncipherPassword(const wxString& password) const
{
    wxString stored = password;
    EncodeStoredPassword(stored, true);
    return stored;
}
