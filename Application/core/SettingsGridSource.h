// Application core: CSettingsGridSource, what the advanced settings grid needs from the layers above the
// settings: the languages the loaded skins offer, what the window layer can do on this display and the
// stored form of a password typed into the grid. The composition root provides it; tests bring their own.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CSettingsGridSource
{
public:
    /// The capability bits the grid asks about; the window layer's WindowCapabilities use the same values.
    enum Capability
    {
        NATIVE_ALPHA = 0x01, ///< TransparencyType 2 "Native"
        COPY = 0x02,         ///< TransparencyType 0 "Copy"
        REGION = 0x04,       ///< TransparencyType 1 "Region"
        ALL_DESKTOPS = 0x08, ///< the ShowInAllDesktops setting means something
    };

    virtual ~CSettingsGridSource() = default;
    /// The language names the loaded skins declare, in any order, repeats allowed; none without skins.
    virtual wxArrayString GetSkinLanguages() const = 0;
    /// The window layer's capability bits on this display now.
    virtual int GetWindowCapabilities() const = 0;
    /// The stored (enciphered) form of a non-empty password, as ProxyPassword keeps it.
    virtual wxString EncipherPassword(const wxString& password) const = 0;
};
