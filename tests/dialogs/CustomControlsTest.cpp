// Tests of the custom controls the dialog layouts create by class name: the bitmap panel in a real
// window.
#include "dialogs/CustomControls.h"
#include "platform/ScreenPixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace
{
wxBitmap Solid(const wxColour& colour)
{
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

/// How many handlers of the event type are bound to the handler.
int BoundHandlers(wxEvtHandler& handler, wxEventType type)
{
    int count = 0;
    size_t cookie;
    for (wxDynamicEventTableEntry* entry = handler.GetFirstDynamicEntry(cookie); entry;
         entry = handler.GetNextDynamicEntry(cookie))
        if (entry->m_eventType == type) ++count;
    return count;
}
} // namespace

TEST(BitmapPanel, ShowsTheLastBitmapWithOnePaintHandlerHoweverOftenItIsSet)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Bitmap panel"), wxPoint(100, 100), wxSize(200, 150));
    // Created as the layouts create it: by class, then Create.
    auto* panel = new CBitmapPanel;
    ASSERT_TRUE(panel->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(40, 30)));
    frame->Show();
    const wxColour colours[] = {*wxRED, *wxGREEN, *wxBLUE};
    for (const wxColour& colour : colours) panel->SetBitmap(Solid(colour));
    EXPECT_EQ(BoundHandlers(*panel, wxEVT_PAINT), 1);

    // The panel shows the bitmap set last.
    const auto centre = [&]
    {
        frame->Raise(); // above any window another test program shows on the same display
        const wxImage shown = Platform::ReadScreenPixels(panel->GetScreenRect());
        return shown.IsOk() ? wxColour(shown.GetRed(20, 15), shown.GetGreen(20, 15), shown.GetBlue(20, 15))
                            : wxColour();
    };
    EXPECT_TRUE(::Test::WaitFor([&] { return centre() == *wxBLUE; }, 5000)) << centre().GetAsString().ToStdString();
    frame->Destroy();
    ::Test::WaitFor([] { return false; }, 50); // let the toolkit delete the window
}
