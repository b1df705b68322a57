// Skin windows: CWindowSettings, one window's view of the per-window settings: every setting of the
// settings object read for the window's skin and id, or its built-in default when the window's context has
// no settings. Made by the window from its context; reads, never writes.
#pragma once

#include "windows/shell/SkinContext.h"
#include "core/Config.h"

class CWindowSettings
{
public:
    /// The view of the window skin::window in context. The strings are the window's own and must outlive
    /// the view (the window holds both).
    CWindowSettings(const CSkinContext& context, const wxString& skin, const wxString& window)
        : m_Context(&context), m_Skin(&skin), m_Window(&window)
    {
    }

#define SORVANDINE_WINDOW_SETTING_VIEW(type, name, fallback)                                                           \
    type name() const                                                                                                  \
    {                                                                                                                  \
        const CConfig* config = m_Context->Settings();                                                                 \
        return config ? config->name.Get(*m_Skin, *m_Window) : type(fallback);                                         \
    }
    SORVANDINE_WINDOW_SETTINGS(SORVANDINE_WINDOW_SETTING_VIEW, SORVANDINE_WINDOW_SETTING_VIEW)
#undef SORVANDINE_WINDOW_SETTING_VIEW

private:
    const CSkinContext* m_Context;
    const wxString* m_Skin;
    const wxString* m_Window;
};
