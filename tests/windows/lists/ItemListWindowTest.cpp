// Tests of a general list in a real skin window on an X display of its own: a skin read from skin.xml, the
// rows filled by a script through the item values, then laid out, drawn and shown; probed on the screen.
#include "windows/WindowTestItems.h"

#include "windows/lists/ItemListGeneral.h"
#include "windows/build/WindowSet.h"
#include "windows/ScreenProbe.h"
#include "app/LuaApi.h"
#include "data/LuaState.h"
#include "platform/ScreenPixels.h"
#include "skin/SkinXMLTestSupport.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <lauxlib.h>
#include <lua.h>

#include <string>

using WindowTest::ScopedSettings;

namespace
{
void RunItemListOnDisplayCase(::Test::PrivateDisplay::Profile profile, const std::string& test)
{
    ::Test::ExpectPassOnDisplay(profile, "ItemListOnDisplay.DISABLED_" + test, false);
}
} // namespace

/// A case run on a display of the profile: the test PROFILE.NAME runs ItemListOnDisplay.DISABLED_NAME.
#define LIST_DISPLAY_TEST(PROFILE, NAME)                                                                               \
    void NAME##OnDisplay();                                                                                            \
    TEST(PROFILE, NAME) { RunItemListOnDisplayCase(::Test::PrivateDisplay::PROFILE, #NAME); }                          \
    TEST(ItemListOnDisplay, DISABLED_##NAME) { NAME##OnDisplay(); }                                                    \
    void NAME##OnDisplay()

namespace
{
using WindowTest::Probe;
using WindowTest::Shows;

/// Whether some pixel of the screen area is mostly of the colour's channel (red: red well above the rest).
bool HasInk(const wxRect& area, int channel)
{
    const wxImage pixels = Platform::ReadScreenPixels(area);
    if (!pixels.IsOk()) return false;
    for (int y = 0; y < pixels.GetHeight(); ++y)
        for (int x = 0; x < pixels.GetWidth(); ++x)
        {
            const int rgb[3] = {pixels.GetRed(x, y), pixels.GetGreen(x, y), pixels.GetBlue(x, y)};
            if (rgb[channel] > 150 && rgb[(channel + 1) % 3] < 100 && rgb[(channel + 2) % 3] < 100) return true;
        }
    return false;
}

/// A 4x4 picture of one colour as the bytes of a BMP file.
std::string BmpFile(const wxColour& colour)
{
    wxImage picture(4, 4);
    picture.SetRGB(wxRect(0, 0, 4, 4), colour.Red(), colour.Green(), colour.Blue());
    wxMemoryOutputStream stream;
    picture.SaveFile(stream, wxBITMAP_TYPE_BMP);
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

/// Runs Lua code in the application's state; the error message, or empty.
std::string Run(lua_State* L, const std::string& code)
{
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0)
    {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return result;
}

const char* const LIST_SKIN =
    "<elements><font id=\"mono\" facename=\"DejaVu Sans Mono\" size=\"10\"/>"
    "<bitmap id=\"white\" file=\"white.bmp\"/><bitmap id=\"green\" file=\"green.bmp\"/></elements>"
    "<window id=\"Main\" w=\"200\" h=\"100\">"
    "<image id=\"back\" element=\"white\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\" origin2=\"BOTTOM-RIGHT\"/>"
    "<list id=\"rows\" x1=\"0\" y1=\"0\" x2=\"0\" origin2=\"TOP-RIGHT\">"
    "<header id=\"head\"><appearance element=\"mono\" color=\"255,0,0,255\" padding=\"2,3,2,3\"/></header>"
    "<item id=\"line\"><appearance element=\"mono\" color=\"0,0,255,255\" padding=\"2,3,2,3\"/></item>"
    "<progressbar element=\"green\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\" origin2=\"BOTTOM-RIGHT\"/>"
    "</list></window>";
} // namespace

LIST_DISPLAY_TEST(BARE, GeneralListFilledByAScriptShowsItsRows)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    SkinTest::SkinFixture fixture(SkinTest::Kind::Folder, {{"skin.xml", SkinTest::SkinXml(LIST_SKIN)},
                                                           {"white.bmp", BmpFile(*wxWHITE)},
                                                           {"green.bmp", BmpFile(wxColour(0, 255, 0))}});
    auto skin = fixture.Make(wxS("Lists"));
    ASSERT_TRUE(skin->Read(false));
    ASSERT_TRUE(skin->ReadElements());
    std::unique_ptr<CWindowContainer> made = skin->CreateWindow(wxS("Main"));
    ASSERT_NE(made, nullptr);
    CWindowContainer* window = made.get();
    auto* set = new CWindowSet;
    set->Windows.push_back(std::move(made));
    set->Skins[wxS("Lists")].reset(skin.release());
    wxGetApp().SetWindowSet(set);
    lua_State* L = Lua_CreateState();
    Lua_RegisterFunctions(L, wxGetApp());
    wxGetApp().SetLuaState(L);

    EXPECT_EQ(Run(L, "Sorvandine_SetItemValue('Main', 'rows', 'list.1.type', '1')\n"
                     "Sorvandine_SetItemValue('Main', 'rows', 'list.1.text', 'Heading')\n"
                     "Sorvandine_SetItemValue('Main', 'rows', 'list.2.text', 'Task')\n"
                     "Sorvandine_SetItemValue('Main', 'rows', 'list.2.progress', '50')\n"
                     "return Sorvandine_GetItemValue('Main', 'rows', 'list') .. ' ' .."
                     " Sorvandine_GetItemValue('Main', 'rows', 'list.2.text')"),
              "2 Task");
    ASSERT_TRUE(window->Layout());
    window->Move(100, 100, false);
    window->Redraw(true, false);
    window->Show();

    auto* list = dynamic_cast<CItemListGeneral*>(window->FindItem(wxS("rows")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRows().size(), 2u);
    // The script reaches a row by the template's row id and the row's number.
    EXPECT_EQ(Run(L, "return Sorvandine_GetItemValue('Main', 'line.2.1', 'x1')"), "0r");
    const wxRect header = list->GetRows()[0]->Rect;
    const wxRect task = list->GetRows()[1]->Rect;
    EXPECT_EQ(header.y, 0);
    EXPECT_EQ(task.y, header.GetBottom() + 1);
    EXPECT_EQ(task.width, 200);

    // The task row's bar covers half the row; the header row has none.
    const int taskMiddle = 100 + task.y + task.height / 2;
    EXPECT_TRUE(Shows(wxPoint(100 + 20, taskMiddle), wxColour(0, 255, 0)));
    EXPECT_TRUE(Shows(wxPoint(100 + 150, taskMiddle), wxColour(255, 255, 255)));
    EXPECT_TRUE(Shows(wxPoint(100 + 20, 100 + header.y + header.height / 2), wxColour(255, 255, 255)));
    // Each row's text in its own template's colour.
    EXPECT_TRUE(::Test::WaitFor([&] { return HasInk(wxRect(100, 100 + header.y, 100, header.height), 0); }, 10000));
    EXPECT_TRUE(::Test::WaitFor([&] { return HasInk(wxRect(100, 100 + task.y, 100, task.height), 2); }, 10000));

    // Clearing the list removes its rows at the next layout.
    EXPECT_EQ(Run(L, "Sorvandine_SetItemValue('Main', 'rows', 'list', '')"), "");
    ASSERT_TRUE(window->Layout());
    window->Redraw(true, false);
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_TRUE(Shows(wxPoint(100 + 20, taskMiddle), wxColour(255, 255, 255)));

    wxGetApp().SetWindowSet(nullptr);
    wxGetApp().SetLuaState(nullptr);
}
