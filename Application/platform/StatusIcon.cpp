// Platform layer: the notification-area icon over GtkStatusIcon, and the pointer's top-level window.
#include "platform/StatusIcon.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

// GtkStatusIcon is deprecated in GTK 3 but is what tray hosts of the X11 system tray protocol embed;
// every call to it below sits between these pragmas.
#define STATUS_ICON_CALLS_BEGIN                                                                                        \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define STATUS_ICON_CALLS_END _Pragma("GCC diagnostic pop")

namespace Platform
{
// The address of this object is the data pointer of the GTK signal handlers, so it must stay in
// place until the destructor has disconnected them.
struct CStatusIcon::State
{
    explicit State(CStatusIconListener& owner) : listener(owner) {}
    CStatusIconListener& listener;
    GtkStatusIcon* icon = nullptr;
    /// The tray host's plug the icon is drawn in, once motion events are asked of it.
    GtkWidget* plug = nullptr;
    // What Show and Hide last asked for; whether a tray host really displays the icon is a
    // separate question, answered by IsEmbedded.
    bool shown = false;
    wxSize pictureSize{0, 0};
    /// The last single press, to tell the second press of a double click.
    guint lastButton = 0;
    guint32 lastPressTime = 0;
    bool lastPressKnown = false;
};

namespace
{
// Interleaves the separate colour and alpha planes into RGBA. The caller owns the returned
// reference; null when the pixbuf cannot be allocated.
GdkPixbuf* PixbufOf(const wxImage& picture)
{
    const int width = picture.GetWidth(), height = picture.GetHeight();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (!pixbuf) return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The source rows are packed, while pixbuf rows may be padded, hence the stride. For
            // width 16, x 3, y 2: at is 35, the colour starts at byte 105 of the source and goes
            // to byte 2 * stride + 12.
            const int at = y * width + x;
            guchar* out = pixels + y * stride + x * 4;
            out[0] = rgb[at * 3];
            out[1] = rgb[at * 3 + 1];
            out[2] = rgb[at * 3 + 2];
            out[3] = alpha ? alpha[at] : 255;
        }
    return pixbuf;
}

// A double click arrives as press, press, double press. The listener hears a single press for the
// first, nothing for the second and a double press for the third event.
gboolean OnPress(GtkStatusIcon*, GdkEventButton* event, gpointer data)
{
    auto* state = static_cast<CStatusIcon::State*>(data);
    if (event->type == GDK_2BUTTON_PRESS)
    {
        state->lastPressKnown = false;
        state->listener.OnStatusIconPress(static_cast<int>(event->button), true);
        return TRUE;
    }
    // Swallows the triple-click event, which follows a press already handled below.
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    // GTK reports the second press of a double click as a press of its own before the double click:
    // that one is not a new single click.
    gint doubleTime = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleTime, nullptr);
    // The unsigned subtraction survives the wrap of the server time: a press at 4294967196
    // followed by one at 100 gives 200 ms, within a limit of 400.
    const bool second = state->lastPressKnown && state->lastButton == event->button &&
                        event->time - state->lastPressTime <= static_cast<guint32>(doubleTime);
    state->lastButton = event->button;
    state->lastPressTime = event->time;
    // A second press is not remembered as a first one. With presses at 1000, 1300 and 1600 ms and
    // a limit of 400, the third counts as a new single press.
    state->lastPressKnown = !second;
    if (!second) state->listener.OnStatusIconPress(static_cast<int>(event->button), false);
    return TRUE;
}

gboolean OnRelease(GtkStatusIcon*, GdkEventButton* event, gpointer data)
{
    static_cast<CStatusIcon::State*>(data)->listener.OnStatusIconRelease(static_cast<int>(event->button));
    return TRUE;
}

// Passes on root coordinates, and returns FALSE so that other handlers of the plug still get the
// motion.
gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    static_cast<CStatusIcon::State*>(data)->listener.OnStatusIconMotion(
        wxPoint(static_cast<int>(event->x_root), static_cast<int>(event->y_root)));
    return FALSE;
}

/// Asks motion events of the plug the tray host embedded (GtkStatusIcon itself offers none).
void WatchMotion(CStatusIcon::State* state)
{
    // Runs from Show and on every change of the embedded property. The plug test keeps the motion
    // handler from being connected twice, and without an embedded icon there is nothing to watch
    // yet.
    STATUS_ICON_CALLS_BEGIN
    if (state->plug || !state->icon || !gtk_status_icon_is_embedded(state->icon)) return;
    const guint32 id = gtk_status_icon_get_x11_window_id(state->icon);
    STATUS_ICON_CALLS_END
    GdkWindow* window = id ? gdk_x11_window_lookup_for_display(gdk_display_get_default(), id) : nullptr;
    // GTK stores the widget that owns a GDK window as its user data; this is the way from the X id
    // back to a widget that can take a signal handler.
    gpointer widget = nullptr;
    if (window) gdk_window_get_user_data(window, &widget);
    if (!widget || !GTK_IS_WIDGET(widget)) return;
    state->plug = GTK_WIDGET(widget);
    gtk_widget_add_events(state->plug, GDK_POINTER_MOTION_MASK);
    g_signal_connect(state->plug, "motion-notify-event", G_CALLBACK(OnMotion), state);
}

// Embedding is up to the tray host and can come after Show has returned, when the WatchMotion call
// there found no plug.
void OnEmbeddedChanged(GObject*, GParamSpec*, gpointer data) { WatchMotion(static_cast<CStatusIcon::State*>(data)); }
} // namespace

CStatusIcon::CStatusIcon(CStatusIconListener& listener) : m_State(std::make_unique<State>(listener)) {}

CStatusIcon::~CStatusIcon()
{
    if (!m_State->icon) return;
    // Disconnected before the icon is hidden and released, so no handler can reach a State that is
    // being destroyed. The plug is an object of its own and needs its own disconnect.
    g_signal_handlers_disconnect_by_data(m_State->icon, m_State.get());
    if (m_State->plug) g_signal_handlers_disconnect_by_data(m_State->plug, m_State.get());
    STATUS_ICON_CALLS_BEGIN
    gtk_status_icon_set_visible(m_State->icon, FALSE);
    STATUS_ICON_CALLS_END
    g_object_unref(m_State->icon);
}

void CStatusIcon::Show(const wxImage& picture, const wxString& tooltip)
{
    // An invalid picture leaves the present icon, tooltip and visibility as they were.
    if (!picture.IsOk()) return;
    GdkPixbuf* pixbuf = PixbufOf(picture);
    if (!pixbuf) return;
    STATUS_ICON_CALLS_BEGIN
    if (!m_State->icon)
    {
        // Made on the first Show and reused afterwards, so the handlers are connected once. They
        // are in place before the icon becomes visible, so the first embedding is noticed.
        m_State->icon = gtk_status_icon_new();
        g_signal_connect(m_State->icon, "button-press-event", G_CALLBACK(OnPress), m_State.get());
        g_signal_connect(m_State->icon, "button-release-event", G_CALLBACK(OnRelease), m_State.get());
        g_signal_connect(m_State->icon, "notify::embedded", G_CALLBACK(OnEmbeddedChanged), m_State.get());
    }
    gtk_status_icon_set_from_pixbuf(m_State->icon, pixbuf);
    gtk_status_icon_set_tooltip_text(m_State->icon, tooltip.empty() ? nullptr : tooltip.utf8_str().data());
    gtk_status_icon_set_visible(m_State->icon, TRUE);
    STATUS_ICON_CALLS_END
    g_object_unref(pixbuf);
    m_State->pictureSize = picture.GetSize();
    m_State->shown = true;
    WatchMotion(m_State.get());
}

void CStatusIcon::Hide()
{
    // The icon object and its handlers are kept for the next Show; only the destructor releases
    // them.
    m_State->shown = false;
    if (!m_State->icon) return;
    STATUS_ICON_CALLS_BEGIN
    gtk_status_icon_set_visible(m_State->icon, FALSE);
    STATUS_ICON_CALLS_END
}

bool CStatusIcon::IsShown() const { return m_State->shown; }

bool CStatusIcon::IsEmbedded() const
{
    if (!m_State->icon || !m_State->shown) return false;
    STATUS_ICON_CALLS_BEGIN
    return gtk_status_icon_is_embedded(m_State->icon);
    STATUS_ICON_CALLS_END
}

wxRect CStatusIcon::GetGeometry() const
{
    // An icon that is hidden or not embedded has no place on the screen, so the result is an empty
    // rectangle.
    if (!IsEmbedded()) return wxRect();
    GdkRectangle area = {0, 0, 0, 0};
    STATUS_ICON_CALLS_BEGIN
    if (!gtk_status_icon_get_geometry(m_State->icon, nullptr, &area, nullptr)) return wxRect();
    STATUS_ICON_CALLS_END
    return wxRect(area.x, area.y, area.width, area.height);
}

wxString CStatusIcon::GetTooltip() const
{
    if (!m_State->icon) return wxString();
    STATUS_ICON_CALLS_BEGIN
    gchar* text = gtk_status_icon_get_tooltip_text(m_State->icon);
    STATUS_ICON_CALLS_END
    const wxString tooltip = text ? wxString::FromUTF8(text) : wxString();
    // GTK returns a newly allocated copy, freed once converted; g_free accepts null.
    g_free(text);
    return tooltip;
}

wxSize CStatusIcon::GetPictureSize() const { return m_State->shown ? m_State->pictureSize : wxSize(0, 0); }

unsigned long GetToplevelAtPointer()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return 0;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (!pointer) return 0;
    // GDK gives null when the pointer is over a window it does not know, such as another
    // program's, and the result is then 0.
    GdkWindow* window = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
    if (!window) return 0;
    GdkWindow* toplevel = gdk_window_get_toplevel(window);
    // Only windows of the X11 backend have an X id; for another backend the result is 0.
    return toplevel && GDK_IS_X11_WINDOW(toplevel) ? GDK_WINDOW_XID(toplevel) : 0;
}
} // namespace Platform
