// Platform layer: screen read-back through GDK. The toolkit's screen device context cannot serve here:
// on GTK 3 its root-window surface keeps the content of its first read, so later copies show a stale
// screen. GDK reads the root window afresh on every call.
#include "platform/ScreenPixels.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cstring>

namespace Platform
{
wxImage ReadScreenPixels(const wxRect& area)
{
    if (area.width <= 0 || area.height <= 0) return wxImage();
    GdkWindow* root = gdk_get_default_root_window();
    if (!root) return wxImage();
    wxImage image(area.width, area.height, true); // black where the screen does not reach

    // Only the part that lies on the root window can be read.
    const wxRect screen(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    const wxRect visible = area.Intersect(screen);
    if (visible.IsEmpty()) return image;
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, visible.x, visible.y, visible.width, visible.height);
    if (!pixbuf) return wxImage();

    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int rows = std::min(visible.height, gdk_pixbuf_get_height(pixbuf));
    const int cols = std::min(visible.width, gdk_pixbuf_get_width(pixbuf));
    for (int y = 0; y < rows; ++y)
    {
        const guchar* from = pixels + static_cast<size_t>(y) * stride;
        unsigned char* to =
            image.GetData() + (static_cast<size_t>(visible.y - area.y + y) * area.width + (visible.x - area.x)) * 3;
        for (int x = 0; x < cols; ++x, from += channels, to += 3) std::memcpy(to, from, 3);
    }
    g_object_unref(pixbuf);
    return image;
}
} // namespace Platform
