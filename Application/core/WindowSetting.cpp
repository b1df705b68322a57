// Application core: per-window settings: lookup, overrides and their place in the settings file.
#include "core/WindowSetting.h"
#include "core/ConfigAccess.h"

namespace
{
// The default sits directly in its group under the setting's key, while an override sits two
// groups deeper, so many settings can share one window's group, each under its own key.
const wxString DEFAULT_GROUP = wxS("DefaultSettings");
const wxString OVERRIDE_GROUP = wxS("OverriddenSettings");
} // namespace

template <typename T> void CWindowSetting<T>::Init(const wxString& key, T builtInDefault)
{
    m_Key = key;
    m_BuiltInDefault = builtInDefault;
    // Seeded here so that Get has a value to return even before Read has run.
    m_Default = builtInDefault;
    m_Overrides.clear();
}

// Matches the exact pair only, without the empty-skin fallback of Get. IsSet can therefore be
// false for a window whose Get still returns an override's value.
template <typename T>
const typename CWindowSetting<T>::Override* CWindowSetting<T>::Find(const wxString& skin, const wxString& window) const
{
    for (const Override& node : m_Overrides)
        if (node.skin.IsSameAs(skin, false) && node.window.IsSameAs(window, false)) return &node;
    return nullptr;
}

template <typename T> T CWindowSetting<T>::Get(const wxString& skin, const wxString& window) const
{
    if (window.empty()) return m_Default;
    const Override* fallback = nullptr;
    for (const Override& node : m_Overrides)
    {
        if (!node.window.IsSameAs(window, false)) continue;
        if (node.skin.IsSameAs(skin, false)) return node.value;
        // The walk goes on after a fallback, because the exact pair may come later. With ("",
        // "Clock") = 5 ahead of ("Dark", "Clock") = 3, Get("dark", "clock") gives 3 and
        // Get("Light", "Clock") gives 5.
        if (node.skin.empty()) fallback = &node;
    }
    return fallback ? fallback->value : m_Default;
}

template <typename T> void CWindowSetting<T>::Set(const wxString& skin, const wxString& window, T value)
{
    if (window.empty())
    {
        m_Default = value;
        return;
    }
    for (Override& node : m_Overrides)
        if (node.skin.IsSameAs(skin, false) && node.window.IsSameAs(window, false))
        {
            node.value = value;
            return;
        }
    // Reached only when no pair matched, which keeps each skin and window pair unique.
    m_Overrides.push_front(Override{value, skin, window});
}

template <typename T> bool CWindowSetting<T>::IsSet(const wxString& skin, const wxString& window) const
{
    return Find(skin, window) != nullptr;
}

// Merges into the overrides already held: a pair found in the file replaces its value, and the
// others stay until Init.
template <typename T> void CWindowSetting<T>::Read()
{
    wxConfigBase* config = wxConfigBase::Get();
    {
        CConfigGroup group(config, DEFAULT_GROUP);
        m_Default = ConfigValue::Read(config, m_Key, m_BuiltInDefault);
    }
    CConfigGroup overrides(config, OVERRIDE_GROUP);
    for (const wxString& skinGroup : ConfigValue::GroupNames(config))
    {
        CConfigGroup skin(config, skinGroup);
        // The same call now lists windows, since the configuration path has moved into the skin's
        // group.
        for (const wxString& windowGroup : ConfigValue::GroupNames(config))
        {
            CConfigGroup window(config, windowGroup);
            // The group may exist for other settings' keys. Without this test the built-in default
            // would become an override and hide m_Default.
            if (config->HasEntry(m_Key))
                Set(ConfigValue::FromGroupName(skinGroup), ConfigValue::FromGroupName(windowGroup),
                    ConfigValue::Read(config, m_Key, m_BuiltInDefault));
        }
    }
}

template <typename T> void CWindowSetting<T>::Write() const
{
    wxConfigBase* config = wxConfigBase::Get();
    {
        CConfigGroup group(config, DEFAULT_GROUP);
        ConfigValue::Write(config, m_Key, m_Default);
    }
    CConfigGroup overrides(config, OVERRIDE_GROUP);
    for (const Override& node : m_Overrides)
    {
        // An override without a skin name has no group of its own in the file; it lives in memory
        // only (no caller makes one; the lookup honours it).
        if (node.skin.empty()) continue;
        CConfigGroup skin(config, ConfigValue::ToGroupName(node.skin));
        CConfigGroup window(config, ConfigValue::ToGroupName(node.window));
        ConfigValue::Write(config, m_Key, node.value);
    }
}

// The member bodies are in this source file, so a further T needs a line here and its extern twin
// in the header, or it won't link.
template class CWindowSetting<int>;
template class CWindowSetting<bool>;
template class CWindowSetting<wxString>;
