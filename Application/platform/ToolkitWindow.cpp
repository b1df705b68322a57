// Platform layer: GTK calls on the toolkit's own windows.
#include "platform/ToolkitWindow.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace Platform
{
void RealizeHidden(wxWindow* window)
{
    if (!window) return;
    // The client area's widget: realizing it realizes every widget above it up to the top level, so
    // both the frame and its client area then have their native windows.
    GtkWidget* widget = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    if (widget && !gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
}
} // namespace Platform
