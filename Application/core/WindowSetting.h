// Application core: CWindowSetting, one per-window setting: a default value for every window plus
// overrides for single windows of single skins, kept in the settings groups "DefaultSettings" and
// "OverriddenSettings/<skin>/<window>".
#pragma once

#include <wx/string.h>
#include <list>

/// T is int, bool or wxString. Skin and window names are compared without regard to case.
template <typename T> class CWindowSetting
{
public:
    CWindowSetting() = default;
    CWindowSetting(const CWindowSetting&) = delete;
    CWindowSetting& operator=(const CWindowSetting&) = delete;

    /// Stores the key and the built-in default; the default value becomes the built-in default and
    /// every override is dropped.
    void Init(const wxString& key, T builtInDefault);

    /// The value for that window: the override of exactly this skin and window, else an override of
    /// this window with an empty skin name, else the default value. An empty window name always
    /// gives the default value.
    T Get(const wxString& skin, const wxString& window) const;
    /// With an empty window name sets the default value (the skin name is ignored); otherwise sets
    /// the override of that skin and window, creating it at the front when there is none.
    void Set(const wxString& skin, const wxString& window, T value);
    /// true when an override exists for exactly this skin and window.
    bool IsSet(const wxString& skin, const wxString& window) const;

    /// Loads the default value and every override from the global configuration object; a stored
    /// value that does not parse gives the built-in default. Starts and ends at the root.
    void Read();
    /// Writes the default value (always) and every override. Starts and ends at the root.
    void Write() const;

    const wxString& GetKey() const { return m_Key; }

private:
    struct Override
    {
        T value;
        wxString skin;
        wxString window;
    };

    const Override* Find(const wxString& skin, const wxString& window) const;

    wxString m_Key;
    T m_BuiltInDefault{};
    T m_Default{};
    /// Newest first. No two overrides share skin and window; every window name is non-empty.
    std::list<Override> m_Overrides;
};

extern template class CWindowSetting<int>;
extern template class CWindowSetting<bool>;
extern template class CWindowSetting<wxString>;
