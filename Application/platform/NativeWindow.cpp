// Platform layer: the native window as a GTK toplevel on X11. Pictures are kept twice: premultiplied
// in memory and as a copy on the X server, which every redraw composes onto the window; the window's
// own alpha is the compositor's opacity property, so a fade step changes one property and draws nothing.
#include "platform/NativeWindow.h"

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/region.h>

#include <X11/extensions/Xrender.h>
#include <cairo-xlib-xrender.h>
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace Platform
{
namespace
{
bool SupportsHint(GdkScreen* screen, const char* atom)
{
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(atom));
}

GdkDisplay* X11Display()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

/// Sends the requests made so far, so they take effect before input that other programs make.
void Flush(GtkWidget* window)
{
    if (window) gdk_display_flush(gtk_widget_get_display(window));
}

/// Requests not yet answered by the server; only the last few matter.
constexpr size_t MAX_PENDING_REQUESTS = 16;
} // namespace

DisplayFeatures GetDisplayFeatures()
{
    DisplayFeatures features;
    GdkDisplay* display = X11Display();
    if (!display) return features;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    features.composited = gdk_screen_is_composited(screen) && gdk_screen_get_rgba_visual(screen) != nullptr;
    features.shapes = gdk_display_supports_shapes(display);
    features.inputShapes = gdk_display_supports_input_shapes(display);
    features.windowManager = SupportsHint(screen, "_NET_WM_STATE");
    features.stateAbove = SupportsHint(screen, "_NET_WM_STATE_ABOVE");
    features.stateBelow = SupportsHint(screen, "_NET_WM_STATE_BELOW");
    features.stateSticky = SupportsHint(screen, "_NET_WM_STATE_STICKY");
    features.typeDesktop = SupportsHint(screen, "_NET_WM_WINDOW_TYPE_DESKTOP");
    return features;
}

struct CNativeWindow::State
{
    explicit State(CNativeWindowListener& owner) : listener(owner) {}
    ~State()
    {
        if (target) cairo_surface_destroy(target);
        DropServerPicture();
        if (picture) cairo_surface_destroy(picture);
        if (shape) cairo_region_destroy(shape);
    }

    CNativeWindowListener& listener;
    GtkWidget* window = nullptr;
    cairo_surface_t* picture = nullptr;       ///< premultiplied ARGB, in memory
    bool pictureChanged = false;              ///< the server copy is out of date
    wxRect changedArea;                       ///< ... only there; empty: all of it
    wxRect presentArea;                       ///< what the next Present draws; empty: the whole window
    cairo_region_t* shape = nullptr;          ///< the window's shape now (owned); null: none
    cairo_surface_t* serverPicture = nullptr; ///< copy of the picture on the X server
    Pixmap serverPixmap = 0;                  ///< ... in a pixmap of its own, when the server has one of depth 32
    GC serverGC = nullptr;
    cairo_surface_t* target = nullptr; ///< the window itself, for drawing outside of exposes
    bool layered = false;
    int alpha = 255;
    double opacity = 1.0; ///< the opacity the window carries now
    bool grabbed = false;
    Stacking stacking = Stacking::NORMAL;
    bool desktopType = false;
    bool popup = false; ///< a helper window over the program's others (SetPopup)
    wxPoint position;
    wxSize size{1, 1};
    std::deque<wxPoint> pendingMoves;
    std::deque<wxSize> pendingSizes;
    struct Tip
    {
        wxString text;
        wxRect area;
    };
    std::vector<Tip> tips;

    GdkWindow* Gdk() const { return window ? gtk_widget_get_window(window) : nullptr; }
    void Deliver(const NativeInput& input) { listener.OnNativeInput(input); }
    void Upload();
    void DropServerPicture();
    void Paint(cairo_t* cr);
};

void CNativeWindow::State::DropServerPicture()
{
    if (serverPicture) cairo_surface_destroy(serverPicture);
    serverPicture = nullptr;
    GdkWindow* gdkWindow = Gdk();
    if (gdkWindow && serverPixmap)
    {
        XFreeGC(GDK_WINDOW_XDISPLAY(gdkWindow), serverGC);
        XFreePixmap(GDK_WINDOW_XDISPLAY(gdkWindow), serverPixmap);
    }
    serverPixmap = 0;
    serverGC = nullptr;
}

void CNativeWindow::State::Upload()
{
    GdkWindow* gdkWindow = Gdk();
    if (!pictureChanged || !gdkWindow) return;
    pictureChanged = false;
    if (!picture)
    {
        DropServerPicture();
        return;
    }
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    if (serverPicture && (cairo_xlib_surface_get_width(serverPicture) != width ||
                          cairo_xlib_surface_get_height(serverPicture) != height))
        DropServerPicture();

    // The pixels go over as they are, in one request: the drawing library's own upload of a picture that
    // changed costs many times as much.
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XRenderPictFormat* argb = XRenderFindStandardFormat(display, PictStandardARGB32);
    const bool fresh = !serverPicture;
    if (!serverPicture && argb)
    {
        serverPixmap = XCreatePixmap(display, GDK_WINDOW_XID(gdkWindow), static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 32);
        serverGC = XCreateGC(display, serverPixmap, 0, nullptr);
        serverPicture = cairo_xlib_surface_create_with_xrender_format(
            display, serverPixmap, gdk_x11_screen_get_xscreen(gdk_window_get_screen(gdkWindow)), argb, width, height);
    }
    if (serverPixmap)
    {
        cairo_surface_flush(picture);
        XImage* image = XCreateImage(
            display, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(picture)),
            static_cast<unsigned>(width), static_cast<unsigned>(height), 32, cairo_image_surface_get_stride(picture));
        if (image)
        {
            // The memory is the picture's own, in the byte order of this machine.
            const uint32_t probe = 1;
            image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
            // Only the part that changed when the server copy is of this picture's size already.
            const wxRect area = fresh || changedArea.IsEmpty() ? wxRect(0, 0, width, height) : changedArea;
            XPutImage(display, serverPixmap, serverGC, image, area.x, area.y, area.x, area.y,
                      static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
            image->data = nullptr;
            XDestroyImage(image);
        }
        cairo_surface_mark_dirty(serverPicture);
        return;
    }
    // A server without pictures of depth 32: through the drawing library.
    if (!serverPicture)
        serverPicture = gdk_window_create_similar_surface(gdkWindow, CAIRO_CONTENT_COLOR_ALPHA, width, height);
    cairo_t* cr = cairo_create(serverPicture);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void CNativeWindow::State::Paint(cairo_t* cr)
{
    Upload();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (layered)
    {
        // Outside the picture the window is clear.
        if (serverPicture)
            cairo_set_source_surface(cr, serverPicture, 0, 0);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        return;
    }
    // An opaque window shows the premultiplied picture as it would look over black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (!serverPicture) return;
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, serverPicture, 0, 0);
    cairo_paint(cr);
}

namespace
{
CNativeWindow::State& StateOf(gpointer data) { return *static_cast<CNativeWindow::State*>(data); }

void FillPointer(NativeInput& input, double x, double y, double rootX, double rootY, guint state, guint32 time)
{
    input.x = static_cast<int>(std::floor(x));
    input.y = static_cast<int>(std::floor(y));
    input.screenX = static_cast<int>(std::floor(rootX));
    input.screenY = static_cast<int>(std::floor(rootY));
    input.left = state & GDK_BUTTON1_MASK;
    input.middle = state & GDK_BUTTON2_MASK;
    input.right = state & GDK_BUTTON3_MASK;
    input.shift = state & GDK_SHIFT_MASK;
    input.control = state & GDK_CONTROL_MASK;
    input.alt = state & GDK_MOD1_MASK;
    input.time = time;
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer data)
{
    // The toolkit's own double and triple presses come on top of the plain ones: double clicks are
    // told apart by the user of this window.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    if (event->button < 1 || event->button > 3) return TRUE;
    NativeInput input;
    const bool press = event->type == GDK_BUTTON_PRESS;
    input.kind = press ? NativeInput::BUTTON_PRESS : NativeInput::BUTTON_RELEASE;
    input.button = static_cast<int>(event->button);
    FillPointer(input, event->x, event->y, event->x_root, event->y_root, event->state, event->time);
    // The state is the one before the event.
    (input.button == 1 ? input.left : input.button == 2 ? input.middle : input.right) = press;
    StateOf(data).Deliver(input);
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    NativeInput input;
    input.kind = NativeInput::MOTION;
    FillPointer(input, event->x, event->y, event->x_root, event->y_root, event->state, event->time);
    StateOf(data).Deliver(input);
    return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer data)
{
    // Grabs move the pointer to another window only in the toolkit's view, not on the screen.
    if (event->mode != GDK_CROSSING_NORMAL || event->detail == GDK_NOTIFY_INFERIOR) return TRUE;
    NativeInput input;
    input.kind = NativeInput::LEAVE;
    FillPointer(input, event->x, event->y, event->x_root, event->y_root, event->state, event->time);
    StateOf(data).Deliver(input);
    return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data)
{
    int wheel = 0;
    if (event->direction == GDK_SCROLL_UP)
        wheel = 120;
    else if (event->direction == GDK_SCROLL_DOWN)
        wheel = -120;
    else if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0)
        wheel = event->delta_y < 0 ? 120 : -120;
    if (wheel == 0) return TRUE; // sideways
    NativeInput input;
    input.kind = NativeInput::WHEEL;
    FillPointer(input, event->x, event->y, event->x_root, event->y_root, event->state, event->time);
    input.wheel = wheel;
    StateOf(data).Deliver(input);
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    NativeInput input;
    input.kind = event->type == GDK_KEY_PRESS ? NativeInput::KEY_PRESS : NativeInput::KEY_RELEASE;
    const wxPoint pointer = CNativeWindow::GetPointerPosition();
    FillPointer(input, 0, 0, pointer.x, pointer.y, event->state, event->time);
    input.unicode = static_cast<wchar_t>(gdk_keyval_to_unicode(event->keyval));
    input.keyCode = KeyCodeFromKeyval(event->keyval);
    if (input.keyCode == 0)
        input.keyCode = input.unicode ? static_cast<int>(input.unicode) : static_cast<int>(event->keyval);
    input.rawCode = event->keyval;
    input.rawFlags = event->hardware_keycode;
    StateOf(data).Deliver(input);
    return TRUE; // no default key handling on these windows
}

/// Takes the oldest requests up to one the server answered; true when it was one of them.
template <typename T> bool Answered(std::deque<T>& pending, const T& reported)
{
    const auto found = std::find(pending.begin(), pending.end(), reported);
    if (found == pending.end()) return false;
    pending.erase(pending.begin(), found + 1);
    return true;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    CNativeWindow::State& state = StateOf(data);
    const wxSize size(std::max(1, event->width), std::max(1, event->height));
    if (!Answered(state.pendingSizes, size) && size != state.size)
    {
        state.pendingSizes.clear();
        state.size = size;
    }
    if (state.target) cairo_xlib_surface_set_size(state.target, state.size.x, state.size.y);

    // Under a window manager only its own reports (synthetic events, in screen coordinates) say where
    // the window is: the server's events then tell the place in the manager's frame. A report of an
    // earlier request than the last is out of date; a position nobody asked for is the manager's.
    if (!event->send_event && GetDisplayFeatures().windowManager) return FALSE;
    const wxPoint position(event->x, event->y);
    if (Answered(state.pendingMoves, position) || position == state.position) return FALSE;
    // Without a manager only this program moves its windows: while a move is on its way, a report of
    // another place tells of the time before it (a resize or a map answered in between).
    if (!GetDisplayFeatures().windowManager && !state.pendingMoves.empty()) return FALSE;
    state.pendingMoves.clear();
    state.position = position;
    NativeInput input;
    input.kind = NativeInput::MOVED;
    input.x = position.x;
    input.y = position.y;
    state.Deliver(input);
    return FALSE; // the toolkit sizes the window from it
}

gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer data)
{
    CNativeWindow::State& state = StateOf(data);
    if (!state.grabbed || event->implicit) return FALSE;
    state.grabbed = false;
    NativeInput input;
    input.kind = NativeInput::CAPTURE_LOST;
    state.Deliver(input);
    return TRUE;
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    StateOf(data).Paint(cr);
    return TRUE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; } // closed by its owner only

gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean, GtkTooltip* tooltip, gpointer data)
{
    const auto& tips = StateOf(data).tips;
    for (auto tip = tips.rbegin(); tip != tips.rend(); ++tip)
    {
        if (!tip->area.Contains(x, y)) continue;
        gtk_tooltip_set_text(tooltip, tip->text.utf8_str());
        const GdkRectangle area = {tip->area.x, tip->area.y, tip->area.width, tip->area.height};
        gtk_tooltip_set_tip_area(tooltip, &area);
        return TRUE;
    }
    return FALSE;
}

void OnDragDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint,
                        gpointer data)
{
    const guchar* bytes = gtk_selection_data_get_data(selection);
    const gint length = gtk_selection_data_get_length(selection);
    if (!bytes || length <= 0) return;
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    const std::vector<wxString> files = LocalPathsFromUriList(text);
    if (!files.empty()) StateOf(data).listener.OnNativeDrop(files);
}

GdkSeat* DefaultSeat()
{
    GdkDisplay* display = X11Display();
    return display ? gdk_display_get_default_seat(display) : nullptr;
}
} // namespace

namespace
{
/// Marks the toolkit windows made here: they are not the program's other windows, which the stacking
/// hook makes transient for the program's group.
const char* const SKIN_WINDOW_MARK = "sorvandine-skin-window";

/// The window type a skin window takes: on the desktop, a popup helper, or an ordinary window.
GdkWindowTypeHint TypeHint(bool desktop, bool popup)
{
    return desktop ? GDK_WINDOW_TYPE_HINT_DESKTOP : popup ? GDK_WINDOW_TYPE_HINT_UTILITY : GDK_WINDOW_TYPE_HINT_NORMAL;
}

/// Makes a toplevel of the program that is neither a skin window nor transient for another window
/// transient for the program's window group (WM_TRANSIENT_FOR the root window, as the window manager
/// conventions put it), so that a window manager keeps it above the group's ordinary windows: the skin
/// windows, whatever layer they are kept in.
void MakeGroupTransient(GtkWidget* widget)
{
    if (!GTK_IS_WINDOW(widget) || GTK_IS_PLUG(widget) || g_object_get_data(G_OBJECT(widget), SKIN_WINDOW_MARK)) return;
    GtkWindow* window = GTK_WINDOW(widget);
    if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || gtk_window_get_transient_for(window)) return;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XSetTransientForHint(display, GDK_WINDOW_XID(gdkWindow), DefaultRootWindow(display));
}

gboolean OnToplevelRealized(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count > 0)
        if (auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]))) MakeGroupTransient(widget);
    return TRUE; // stays installed
}

/// Once the program has skin windows, its other toplevels (editors, dialogs, message boxes) become
/// transient for its group when they are realized, before they are mapped: the window manager then keeps
/// them above the skin windows. Skin windows are the group's ordinary windows for this; a manager that
/// keeps a program's helper windows above its ordinary ones would otherwise keep every dialog beneath them.
void KeepDialogsOverSkinWindows()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnToplevelRealized, nullptr, nullptr);
    // Those realized before (a question asked at start-up) too.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (gtk_widget_get_realized(GTK_WIDGET(item->data))) MakeGroupTransient(GTK_WIDGET(item->data));
    g_list_free(windows);
}
} // namespace

CNativeWindow::CNativeWindow(CNativeWindowListener& listener) : m_State(new State(listener)) {}

CNativeWindow::~CNativeWindow()
{
    State& s = *m_State;
    if (!s.window) return;
    if (s.grabbed) Ungrab();
    g_signal_handlers_disconnect_by_data(s.window, &s);
    if (s.target) cairo_surface_destroy(s.target);
    s.target = nullptr;
    s.DropServerPicture(); // the pixmap lives on the server until freed
    gtk_widget_destroy(s.window);
    s.window = nullptr;
}

bool CNativeWindow::Create(const char* windowClass)
{
    State& s = *m_State;
    if (s.window) return true;
    if (!X11Display()) return false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return false;
    GtkWindow* top = GTK_WINDOW(window);
    GdkScreen* screen = gtk_widget_get_screen(window);
    GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
    if (rgba && gdk_screen_is_composited(screen)) gtk_widget_set_visual(window, rgba);
    gtk_window_set_wmclass(top, windowClass, windowClass);
    gtk_window_set_decorated(top, FALSE);
    gtk_window_set_skip_taskbar_hint(top, TRUE);
    gtk_window_set_skip_pager_hint(top, TRUE);
    // An ordinary window of the program's group (not a helper): the program's dialogs come on top of it.
    g_object_set_data(G_OBJECT(window), SKIN_WINDOW_MARK, GINT_TO_POINTER(1));
    gtk_window_set_type_hint(top, TypeHint(false, s.popup));
    gtk_window_set_focus_on_map(top, FALSE);
    gtk_widget_set_app_paintable(window, TRUE);
    // A window group of its own: the toolkit's modal dialogs do not block it.
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, top);
    g_object_unref(group);
    gtk_widget_add_events(window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                      GDK_LEAVE_NOTIFY_MASK | GDK_STRUCTURE_MASK);
    static const GtkTargetEntry URI_LIST = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &URI_LIST, 1,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));

    g_signal_connect(window, "button-press-event", G_CALLBACK(OnButton), &s);
    g_signal_connect(window, "button-release-event", G_CALLBACK(OnButton), &s);
    g_signal_connect(window, "motion-notify-event", G_CALLBACK(OnMotion), &s);
    g_signal_connect(window, "leave-notify-event", G_CALLBACK(OnLeave), &s);
    g_signal_connect(window, "scroll-event", G_CALLBACK(OnScroll), &s);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), &s);
    g_signal_connect(window, "key-release-event", G_CALLBACK(OnKey), &s);
    g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), &s);
    g_signal_connect(window, "grab-broken-event", G_CALLBACK(OnGrabBroken), &s);
    g_signal_connect(window, "draw", G_CALLBACK(OnDraw), &s);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), &s);
    g_signal_connect(window, "query-tooltip", G_CALLBACK(OnQueryTooltip), &s);
    g_signal_connect(window, "drag-data-received", G_CALLBACK(OnDragDataReceived), &s);

    gtk_window_resize(top, s.size.x, s.size.y);
    gtk_window_move(top, s.position.x, s.position.y);
    gtk_widget_realize(window);
    if (!gtk_widget_get_window(window))
    {
        g_signal_handlers_disconnect_by_data(window, &s);
        gtk_widget_destroy(window);
        return false;
    }
    s.window = window;
    KeepDialogsOverSkinWindows();
    // A new toolkit window has no shape yet.
    if (s.shape) cairo_region_destroy(s.shape);
    s.shape = nullptr;
    return true;
}

bool CNativeWindow::IsCreated() const { return m_State->window != nullptr; }

unsigned long CNativeWindow::GetId() const
{
    GdkWindow* gdkWindow = m_State->Gdk();
    return gdkWindow ? GDK_WINDOW_XID(gdkWindow) : 0;
}

void* CNativeWindow::GetToolkitWindow() const { return m_State->window; }

namespace
{
/// Copies the area of image into the premultiplied ARGB surface data (of the image's size).
__attribute__((target_clones("avx2", "default"))) void ConvertPicture(const wxImage& image, const wxRect& area,
                                                                      unsigned char* data, int stride)
{
    const int width = image.GetWidth();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const unsigned char* rgb = image.GetData();
    // The bounds in locals: the stores through row could otherwise alias them, and the loops would not
    // be vectorised.
    const int left = area.x, count = area.width, top = area.y, bottom = area.y + area.height;
    for (int y = top; y < bottom; ++y)
    {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride) + left;
        const unsigned char* from = rgb + (static_cast<size_t>(y) * width + left) * 3;
        if (!alpha)
        {
            for (int x = 0; x < count; ++x)
                row[x] =
                    0xff000000u | (uint32_t(from[x * 3]) << 16) | (uint32_t(from[x * 3 + 1]) << 8) | from[x * 3 + 2];
            continue;
        }
        const unsigned char* a = alpha + static_cast<size_t>(y) * width + left;
        for (int x = 0; x < count; ++x)
        {
            // Colour channels premultiplied by alpha, rounded: (c x a + 127) / 255, which for these
            // values is (t + 1 + (t >> 8)) >> 8 with t = c x a + 127 (no division).
            const uint32_t k = a[x];
            auto premultiply = [k](uint32_t c)
            {
                const uint32_t t = c * k + 127;
                return (t + 1 + (t >> 8)) >> 8;
            };
            row[x] = (k << 24) | (premultiply(from[x * 3]) << 16) | (premultiply(from[x * 3 + 1]) << 8) |
                     premultiply(from[x * 3 + 2]);
        }
    }
}
} // namespace

void CNativeWindow::SetPicture(const wxImage& image) { SetPicture(image, wxRect()); }

void CNativeWindow::SetPicture(const wxImage& image, const wxRect& changed)
{
    State& s = *m_State;
    const int width = image.IsOk() ? image.GetWidth() : 0;
    const int height = image.IsOk() ? image.GetHeight() : 0;
    const cairo_format_t format = CAIRO_FORMAT_ARGB32; // an opaque picture has alpha 255 throughout
    // A picture of the same size and kind reuses the memory (and what the drawing library keeps for it).
    if (s.picture &&
        (cairo_image_surface_get_width(s.picture) != width || cairo_image_surface_get_height(s.picture) != height))
    {
        cairo_surface_destroy(s.picture);
        s.picture = nullptr;
    }
    // Only a part when the surface holds the last picture of this size; an empty part changes nothing.
    wxRect area(0, 0, width, height);
    if (s.picture && !changed.IsEmpty()) area.Intersect(changed);
    const bool partial = s.picture && !changed.IsEmpty();
    if (partial && area.IsEmpty()) return;
    // What the server copy lacks: the union of the parts since the last upload, or all of it.
    s.changedArea = !partial                  ? wxRect()
                    : !s.pictureChanged       ? area
                    : s.changedArea.IsEmpty() ? wxRect()
                                              : s.changedArea.Union(area);
    s.pictureChanged = true;
    if (!image.IsOk()) return;
    if (!s.picture) s.picture = cairo_image_surface_create(format, width, height);
    if (cairo_surface_status(s.picture) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(s.picture);
        s.picture = nullptr;
        return;
    }
    cairo_surface_flush(s.picture);
    ConvertPicture(image, area, cairo_image_surface_get_data(s.picture), cairo_image_surface_get_stride(s.picture));
    cairo_surface_mark_dirty(s.picture);
}

void CNativeWindow::SetLayered(bool layered, int alpha)
{
    State& s = *m_State;
    GdkWindow* gdkWindow = s.Gdk();
    if (!gdkWindow) return;
    alpha = std::clamp(alpha, 0, 255);
    const bool redraw = s.pictureChanged || layered != s.layered;
    // When only a part of the picture changed, only that part is drawn again.
    s.presentArea = s.pictureChanged && layered == s.layered ? s.changedArea : wxRect();
    s.layered = layered;
    s.alpha = alpha;
    const double opacity = layered ? alpha / 255.0 : 1.0;
    if (opacity != s.opacity)
    {
        s.opacity = opacity;
        gdk_window_set_opacity(gdkWindow, opacity);
    }
    if (redraw)
        Present();
    else
        gdk_display_flush(gdk_window_get_display(gdkWindow));
}

void CNativeWindow::Present()
{
    State& s = *m_State;
    GdkWindow* gdkWindow = s.Gdk();
    if (!gdkWindow) return;
    if (!s.target)
    {
        Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(gdkWindow));
        s.target = cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), visual,
                                             s.size.x, s.size.y);
    }
    cairo_t* cr = cairo_create(s.target);
    if (!s.presentArea.IsEmpty())
    {
        cairo_rectangle(cr, s.presentArea.x, s.presentArea.y, s.presentArea.width, s.presentArea.height);
        cairo_clip(cr);
        s.presentArea = wxRect();
    }
    s.Paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s.target);
    gdk_display_flush(gdk_window_get_display(gdkWindow));
}

void CNativeWindow::Invalidate(const wxRect* area)
{
    GdkWindow* gdkWindow = m_State->Gdk();
    if (!gdkWindow) return;
    if (!area)
    {
        gdk_window_invalidate_rect(gdkWindow, nullptr, FALSE);
        return;
    }
    const GdkRectangle rect = {area->x, area->y, area->width, area->height};
    gdk_window_invalidate_rect(gdkWindow, &rect, FALSE);
}

void CNativeWindow::SetShape(const wxRegion& region)
{
    State& s = *m_State;
    if (!s.window) return;
    // The same shape again changes nothing: the server is not asked to cut the window anew.
    const cairo_region_t* wanted = region.IsOk() ? region.GetRegion() : nullptr;
    if (wanted ? s.shape && cairo_region_equal(wanted, s.shape) : !s.shape) return;
    if (s.shape) cairo_region_destroy(s.shape);
    s.shape = wanted ? cairo_region_copy(wanted) : nullptr;
    // The toolkit copies the region; the caller keeps its own.
    gtk_widget_shape_combine_region(s.window, s.shape);
    Flush(s.window);
}

void CNativeWindow::SetClickThrough(bool on)
{
    State& s = *m_State;
    if (!s.window) return;
    cairo_region_t* nothing = on ? cairo_region_create() : nullptr;
    gtk_widget_input_shape_combine_region(s.window, nothing);
    if (nothing) cairo_region_destroy(nothing);
    Flush(s.window);
}

bool CNativeWindow::Show(bool show)
{
    State& s = *m_State;
    if (!s.window || show == IsVisible()) return false;
    if (show)
    {
        // Shown again where it was asked to be, not where the toolkit last saw it.
        gtk_window_move(GTK_WINDOW(s.window), s.position.x, s.position.y);
        gtk_widget_show(s.window);
        if (s.stacking == Stacking::BELOW && !GetDisplayFeatures().stateBelow) gdk_window_lower(s.Gdk());
    }
    else
        gtk_widget_hide(s.window);
    Flush(s.window);
    return true;
}

bool CNativeWindow::IsVisible() const { return m_State->window && gtk_widget_get_visible(m_State->window); }

void CNativeWindow::Raise(bool activate, bool keepAbove)
{
    State& s = *m_State;
    GdkWindow* gdkWindow = s.Gdk();
    if (!gdkWindow) return;
    const bool staysDown = s.stacking == Stacking::BELOW || s.stacking == Stacking::DESKTOP;
    if (activate && IsVisible())
    {
        if (GetDisplayFeatures().windowManager)
            gdk_window_focus(gdkWindow, gtk_get_current_event_time()); // the manager raises it in its layer
        else
        {
            if (!staysDown) gdk_window_raise(gdkWindow);
            GdkDisplay* display = gdk_window_get_display(gdkWindow);
            // Whether the window is viewable yet is not known here: errors are ignored.
            gdk_x11_display_error_trap_push(display);
            XSetInputFocus(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), RevertToParent, CurrentTime);
            gdk_x11_display_error_trap_pop_ignored(display);
        }
    }
    if (keepAbove)
    {
        gtk_window_set_keep_below(GTK_WINDOW(s.window), FALSE);
        gtk_window_set_keep_above(GTK_WINDOW(s.window), TRUE);
        gdk_window_raise(gdkWindow);
    }
    gdk_display_flush(gdk_window_get_display(gdkWindow));
}

void CNativeWindow::SetStacking(Stacking stacking)
{
    State& s = *m_State;
    if (!s.window) return;
    GtkWindow* top = GTK_WINDOW(s.window);
    const DisplayFeatures features = GetDisplayFeatures();
    // Without a manager that knows desktop windows the window stays an ordinary one.
    const bool desktop = stacking == Stacking::DESKTOP && features.typeDesktop;
    if (desktop != s.desktopType)
    {
        // The type of a window counts when it is mapped: unmap, change, map again.
        const bool visible = IsVisible();
        if (visible) gtk_widget_hide(s.window);
        gtk_window_set_type_hint(top, TypeHint(desktop, s.popup));
        if (desktop)
            gtk_window_stick(top);
        else
            gtk_window_unstick(top);
        s.desktopType = desktop;
        if (visible)
        {
            gtk_window_move(top, s.position.x, s.position.y);
            gtk_widget_show(s.window);
        }
    }
    gtk_window_set_keep_above(top, stacking == Stacking::ABOVE);
    gtk_window_set_keep_below(top, stacking == Stacking::BELOW);
    s.stacking = stacking;
    GdkWindow* gdkWindow = s.Gdk();
    // Where no manager keeps the order, the window is put in place once.
    if (stacking == Stacking::ABOVE && !features.stateAbove) gdk_window_raise(gdkWindow);
    if (stacking == Stacking::BELOW && !features.stateBelow) gdk_window_lower(gdkWindow);
    gdk_display_flush(gdk_window_get_display(gdkWindow));
}

void CNativeWindow::SetPopup(bool popup)
{
    State& s = *m_State;
    if (popup == s.popup) return;
    s.popup = popup;
    if (!s.window || s.desktopType) return;
    // The type of a window counts when it is mapped: unmap, change, map again.
    const bool visible = IsVisible();
    if (visible) gtk_widget_hide(s.window);
    gtk_window_set_type_hint(GTK_WINDOW(s.window), TypeHint(false, popup));
    if (visible)
    {
        gtk_window_move(GTK_WINDOW(s.window), s.position.x, s.position.y);
        gtk_widget_show(s.window);
    }
}

wxPoint CNativeWindow::Move(const wxPoint& position)
{
    State& s = *m_State;
    if (!s.window) return position;
    if (position != s.position)
    {
        s.position = position;
        s.pendingMoves.push_back(position);
        if (s.pendingMoves.size() > MAX_PENDING_REQUESTS) s.pendingMoves.pop_front();
        gtk_window_move(GTK_WINDOW(s.window), position.x, position.y);
        Flush(s.window);
    }
    return s.position;
}

wxSize CNativeWindow::Resize(const wxSize& size)
{
    State& s = *m_State;
    const wxSize clamped(std::max(1, size.x), std::max(1, size.y));
    if (!s.window) return clamped;
    if (clamped != s.size)
    {
        s.size = clamped;
        s.pendingSizes.push_back(clamped);
        if (s.pendingSizes.size() > MAX_PENDING_REQUESTS) s.pendingSizes.pop_front();
        gtk_window_resize(GTK_WINDOW(s.window), clamped.x, clamped.y);
        if (s.target) cairo_xlib_surface_set_size(s.target, clamped.x, clamped.y);
    }
    return s.size;
}

wxPoint CNativeWindow::GetPosition() const { return m_State->position; }

wxSize CNativeWindow::GetSize() const { return m_State->size; }

void CNativeWindow::SetTitle(const wxString& title)
{
    if (!m_State->window) return;
    gtk_window_set_title(GTK_WINDOW(m_State->window), title.utf8_str());
    Flush(m_State->window);
}

void CNativeWindow::AddToolTip(const wxString& text, const wxRect& area)
{
    State& s = *m_State;
    if (!s.window) return;
    s.tips.push_back({text, area});
    gtk_widget_set_has_tooltip(s.window, TRUE);
}

void CNativeWindow::SetCursor(const wxCursor& cursor)
{
    GdkWindow* gdkWindow = m_State->Gdk();
    if (!gdkWindow) return;
    gdk_window_set_cursor(gdkWindow, cursor.IsOk() ? cursor.GetCursor() : nullptr);
    gdk_display_flush(gdk_window_get_display(gdkWindow));
}

bool CNativeWindow::Grab()
{
    State& s = *m_State;
    GdkWindow* gdkWindow = s.Gdk();
    GdkSeat* seat = DefaultSeat();
    if (!gdkWindow || !seat) return false;
    s.grabbed = gdk_seat_grab(seat, gdkWindow, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr,
                              nullptr) == GDK_GRAB_SUCCESS;
    return s.grabbed;
}

void CNativeWindow::Ungrab()
{
    m_State->grabbed = false;
    if (GdkSeat* seat = DefaultSeat()) gdk_seat_ungrab(seat);
}

bool CNativeWindow::HasGrab() const { return m_State->grabbed; }

void CNativeWindow::HandleUriList(const std::string& uriList)
{
    const std::vector<wxString> files = LocalPathsFromUriList(uriList);
    if (!files.empty()) m_State->listener.OnNativeDrop(files);
}

wxPoint CNativeWindow::GetPointerPosition()
{
    GdkSeat* seat = DefaultSeat();
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return wxPoint(x, y);
}

int CNativeWindow::GetDoubleClickTime()
{
    gint time = 400;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-time", &time, nullptr);
    return time;
}

int CNativeWindow::GetDoubleClickDistance()
{
    gint distance = 5;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-distance", &distance, nullptr);
    return distance;
}

namespace
{
bool IsThisMachine(const gchar* host)
{
    return !host || !*host || g_ascii_strcasecmp(host, "localhost") == 0 ||
           g_ascii_strcasecmp(host, g_get_host_name()) == 0;
}

/// The local path of a file: URI, or empty.
std::string PathOfFileUri(const std::string& uri)
{
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    std::string result;
    if (path && IsThisMachine(host)) result = path;
    g_free(path);
    g_free(host);
    return result;
}

wxString FromFileName(const std::string& path)
{
    wxString name(path.c_str(), *wxConvFileName);
    return name.empty() && !path.empty() ? wxString::FromUTF8(path.c_str()) : name;
}
} // namespace

std::vector<wxString> LocalPathsFromUriList(const std::string& uriList)
{
    std::vector<wxString> paths;
    size_t start = 0;
    while (start < uriList.size())
    {
        size_t end = uriList.find('\n', start);
        if (end == std::string::npos) end = uriList.size();
        std::string line = uriList.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string path = PathOfFileUri(line);
        if (!path.empty()) paths.push_back(FromFileName(path));
    }
    return paths;
}

wxString LocalRegularFile(const wxString& name)
{
    std::string path;
    if (name.StartsWith(wxS("/")))
        path = static_cast<const char*>(name.fn_str());
    else if (name.Lower().StartsWith(wxS("file:")))
        path = PathOfFileUri(std::string(name.utf8_str()));
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return wxString();
    return FromFileName(path);
}
} // namespace Platform
