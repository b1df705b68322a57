// Platform layer: closing the native modal boxes through GTK (a box shown by gtk_dialog_run returns
// once it gets a response).
#include "platform/NativeDialogs.h"

#include <gtk/gtk.h>

namespace Platform
{
void CloseNativeModalDialogs()
{
    // The list holds no references of its own: hold them while responses are sent.
    GList* windows = gtk_window_list_toplevels();
    g_list_foreach(
        windows, [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
    for (GList* item = windows; item; item = item->next)
    {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window) && gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
    }
    g_list_free_full(windows, g_object_unref);
}
} // namespace Platform
