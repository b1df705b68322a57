// Platform layer: the floating text field as a GTK toplevel holding one GtkEntry. The window is a
// utility window transient for its owner, so a window manager keeps it over the owner in the owner's
// layer; colours and font reach the entry as a style sheet of its own.
#include "platform/NativeEditField.h"

#include <wx/font.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <locale>
#include <sstream>

namespace Platform
{
struct CNativeEditField::State
{
    explicit State(CNativeEditFieldListener& owner) : listener(owner) {}

    CNativeEditFieldListener& listener;
    GtkWidget* window = nullptr;
    GtkWidget* entry = nullptr;
    GtkCssProvider* style = nullptr; ///< shared by the window and the entry
    bool notify = true;              ///< report changes (off while the program sets the text quietly)
    wxColour text = *wxBLACK, background = *wxWHITE;
    wxFont font;
    wxPoint position;
    wxSize size{1, 1};
    int sizeRetries = 0; ///< times the size was asked again since it was last placed

    GdkWindow* Gdk() const { return window ? gtk_widget_get_window(window) : nullptr; }
    void Flush() const
    {
        if (window) gdk_display_flush(gtk_widget_get_display(window));
    }
    void ApplyStyle();
};

namespace
{
CNativeEditField::State& StateOf(gpointer data) { return *static_cast<CNativeEditField::State*>(data); }

std::string Css(const wxColour& colour)
{
    std::ostringstream out;
    out << "rgb(" << int(colour.Red()) << "," << int(colour.Green()) << "," << int(colour.Blue()) << ")";
    return out.str();
}

void OnChanged(GtkEditable*, gpointer data)
{
    if (StateOf(data).notify) StateOf(data).listener.OnFieldChanged();
}

void OnActivate(GtkEntry* entry, gpointer data)
{
    // Only a key pressed in the field itself counts.
    if (gtk_widget_has_focus(GTK_WIDGET(entry))) StateOf(data).listener.OnFieldActivated();
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    StateOf(data).listener.OnFieldFocus(true);
    return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer data)
{
    StateOf(data).listener.OnFieldFocus(false);
    return FALSE;
}

gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer data)
{
    // A click into the field asks for the keyboard, also where no window manager gives it on click.
    const CNativeEditField::State& state = StateOf(data);
    if (state.window && !gtk_window_is_active(GTK_WINDOW(state.window)) && state.Gdk())
        gdk_window_focus(state.Gdk(), event->time);
    return FALSE; // the entry places the caret
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; } // closed by its owner only

/// Only the program sizes the field. A window manager that maps it while the last size request is on
/// its way reports the size from before it, and the toolkit takes that as the manager's choice: the
/// size placed is asked again (a few times, for a manager that holds to its own).
gboolean OnFieldConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data)
{
    CNativeEditField::State& s = StateOf(data);
    constexpr int MAX_SIZE_RETRIES = 3;
    if (wxSize(event->width, event->height) != s.size && s.sizeRetries < MAX_SIZE_RETRIES)
    {
        ++s.sizeRetries;
        gtk_window_resize(GTK_WINDOW(widget), s.size.x, s.size.y);
    }
    return FALSE;
}

void OnDestroyed(GtkWidget*, gpointer data)
{
    // The owner's window went first and took the field with it.
    CNativeEditField::State& state = StateOf(data);
    state.window = nullptr;
    state.entry = nullptr;
}
} // namespace

std::string EditFieldStyle(const wxColour& text, const wxColour& background, const wxFont& font)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "* { color: " << Css(text) << "; caret-color: " << Css(text) << "; background-color: " << Css(background)
        << "; background-image: none; border-style: none; border-radius: 0; box-shadow: none;"
           " outline-style: none; min-height: 0; margin: 0; padding: 0 2px;";
    if (font.IsOk())
    {
        // Quotes and backslashes would end the family's string early: they are left out.
        std::string face = std::string(font.GetFaceName().utf8_str());
        face.erase(std::remove_if(face.begin(), face.end(), [](char c) { return c == '"' || c == '\\' || c < ' '; }),
                   face.end());
        if (!face.empty()) out << " font-family: \"" << face << "\";";
        out << " font-size: " << font.GetFractionalPointSize() << "pt;";
        out << " font-weight: " << font.GetNumericWeight() << ";";
        out << " font-style: " << (font.GetStyle() == wxFONTSTYLE_NORMAL ? "normal" : "italic") << ";";
        const bool underlined = font.GetUnderlined(), struck = font.GetStrikethrough();
        if (underlined || struck)
            out << " text-decoration-line:" << (underlined ? " underline" : "") << (struck ? " line-through" : "")
                << ";";
    }
    out << " }";
    return out.str();
}

void CNativeEditField::State::ApplyStyle()
{
    if (!style) return;
    const std::string sheet = EditFieldStyle(text, background, font);
    GError* error = nullptr;
    if (!gtk_css_provider_load_from_data(style, sheet.c_str(), -1, &error))
    {
        g_message("The edit field's style was refused: %s", error ? error->message : "?");
        if (error) g_error_free(error);
    }
}

CNativeEditField::CNativeEditField(CNativeEditFieldListener& listener) : m_State(new State(listener)) {}

CNativeEditField::~CNativeEditField()
{
    Destroy();
    if (m_State->style) g_object_unref(m_State->style);
}

bool CNativeEditField::Create(const char* windowClass, const CNativeWindow& owner, int maxLength)
{
    State& s = *m_State;
    if (s.window) return true;
    auto* ownerWindow = static_cast<GtkWidget*>(owner.GetToolkitWindow());
    if (!ownerWindow) return false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* entry = gtk_entry_new();
    if (!window || !entry) return false;
    GtkWindow* top = GTK_WINDOW(window);
    gtk_window_set_wmclass(top, windowClass, windowClass);
    gtk_window_set_decorated(top, FALSE);
    gtk_window_set_resizable(top, TRUE);
    gtk_window_set_skip_taskbar_hint(top, TRUE);
    gtk_window_set_skip_pager_hint(top, TRUE);
    gtk_window_set_type_hint(top, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_focus_on_map(top, FALSE);
    gtk_window_set_transient_for(top, GTK_WINDOW(ownerWindow));
    gtk_window_set_destroy_with_parent(top, TRUE);
    // In the owner's group: whatever blocks the owner blocks the field, and nothing else.
    gtk_window_group_add_window(gtk_window_get_group(GTK_WINDOW(ownerWindow)), top);

    GtkEntry* field = GTK_ENTRY(entry);
    gtk_entry_set_max_length(field, maxLength);
    gtk_entry_set_has_frame(field, FALSE);
    // No width of its own: the field is as wide as it is placed.
    gtk_entry_set_width_chars(field, 0);
    gtk_container_add(GTK_CONTAINER(window), entry);

    if (!s.style) s.style = gtk_css_provider_new();
    for (GtkWidget* widget : {window, entry})
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(s.style),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    s.ApplyStyle();

    g_signal_connect(entry, "changed", G_CALLBACK(OnChanged), &s);
    g_signal_connect(entry, "activate", G_CALLBACK(OnActivate), &s);
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(OnFocusIn), &s);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFocusOut), &s);
    g_signal_connect(entry, "button-press-event", G_CALLBACK(OnPress), &s);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), &s);
    g_signal_connect(window, "configure-event", G_CALLBACK(OnFieldConfigure), &s);
    g_signal_connect(window, "destroy", G_CALLBACK(OnDestroyed), &s);

    gtk_widget_show(entry);
    gtk_window_resize(top, s.size.x, s.size.y);
    gtk_window_move(top, s.position.x, s.position.y);
    gtk_widget_realize(window);
    if (!gtk_widget_get_window(window))
    {
        g_signal_handlers_disconnect_by_data(window, &s);
        g_signal_handlers_disconnect_by_data(entry, &s);
        gtk_widget_destroy(window);
        return false;
    }
    s.window = window;
    s.entry = entry;
    return true;
}

bool CNativeEditField::IsCreated() const { return m_State->window != nullptr; }

void CNativeEditField::Destroy()
{
    State& s = *m_State;
    if (!s.window) return;
    GtkWidget* window = s.window;
    g_signal_handlers_disconnect_by_data(s.entry, &s);
    g_signal_handlers_disconnect_by_data(window, &s);
    s.window = nullptr;
    s.entry = nullptr;
    GdkDisplay* display = gtk_widget_get_display(window);
    gtk_widget_destroy(window);
    gdk_display_flush(display);
}

unsigned long CNativeEditField::GetId() const
{
    GdkWindow* gdkWindow = m_State->Gdk();
    return gdkWindow ? GDK_WINDOW_XID(gdkWindow) : 0;
}

void CNativeEditField::Show(bool show)
{
    State& s = *m_State;
    if (!s.window || show == IsVisible()) return;
    if (show)
    {
        // Shown again where it was put, not where the toolkit last saw it.
        gtk_window_move(GTK_WINDOW(s.window), s.position.x, s.position.y);
        gtk_widget_show(s.window);
    }
    else
        gtk_widget_hide(s.window);
    s.Flush();
}

bool CNativeEditField::IsVisible() const { return m_State->window && gtk_widget_get_visible(m_State->window); }

void CNativeEditField::Place(const wxRect& screenRect)
{
    State& s = *m_State;
    const wxSize size(std::max(1, screenRect.width), std::max(1, screenRect.height));
    if (s.window && size != s.size)
    {
        gtk_window_resize(GTK_WINDOW(s.window), size.x, size.y);
        s.sizeRetries = 0;
    }
    s.size = size;
    Move(screenRect.GetPosition());
}

void CNativeEditField::Move(const wxPoint& screenPosition)
{
    State& s = *m_State;
    // Items place their fields at every drawing: only a new place goes to the server.
    if (screenPosition == s.position && s.window) return;
    s.position = screenPosition;
    if (!s.window) return;
    gtk_window_move(GTK_WINDOW(s.window), screenPosition.x, screenPosition.y);
    s.Flush();
}

void CNativeEditField::SetText(const wxString& text, bool notify)
{
    State& s = *m_State;
    if (!s.entry) return;
    s.notify = notify;
    gtk_entry_set_text(GTK_ENTRY(s.entry), text.utf8_str());
    s.notify = true;
}

wxString CNativeEditField::GetText() const
{
    const State& s = *m_State;
    return s.entry ? wxString::FromUTF8(gtk_entry_get_text(GTK_ENTRY(s.entry))) : wxString();
}

bool CNativeEditField::HasFocus() const
{
    const State& s = *m_State;
    return s.entry && gtk_widget_has_focus(s.entry) && gtk_window_is_active(GTK_WINDOW(s.window));
}

void CNativeEditField::SetColors(const wxColour& text, const wxColour& background)
{
    State& s = *m_State;
    if (text == s.text && background == s.background) return;
    s.text = text;
    s.background = background;
    s.ApplyStyle();
}

void CNativeEditField::SetFont(const wxFont& font)
{
    State& s = *m_State;
    if (font.IsOk() == s.font.IsOk() && (!font.IsOk() || font == s.font)) return;
    s.font = font;
    s.ApplyStyle();
}

void CNativeEditField::SetStacking(Stacking stacking)
{
    State& s = *m_State;
    if (!s.window) return;
    GtkWindow* top = GTK_WINDOW(s.window);
    gtk_window_set_keep_above(top, stacking == Stacking::ABOVE);
    gtk_window_set_keep_below(top, stacking == Stacking::BELOW || stacking == Stacking::DESKTOP);
    // Directly over the owner (a window manager is asked to; without one the window is put there).
    GtkWindow* owner = gtk_window_get_transient_for(top);
    GdkWindow* ownerWindow = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
    if (s.Gdk() && ownerWindow) gdk_window_restack(s.Gdk(), ownerWindow, TRUE);
    s.Flush();
}

void CNativeEditField::SetOpacity(int alpha)
{
    State& s = *m_State;
    if (!s.window) return;
    gtk_widget_set_opacity(s.window, std::clamp(alpha, 0, 255) / 255.0);
    s.Flush();
}
} // namespace Platform
