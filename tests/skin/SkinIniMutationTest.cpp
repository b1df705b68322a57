// Mutation run of the legacy INI skin reader: 1,000 byte-level mutations (fixed seed) of an INI skin that
// uses every kind of section the reader handles. Each is read for its description and in full, its
// elements are created and its pictures loaded; the run must end without a crash or a hang (the sanitizer
// run checks memory as well) and without a toolkit assertion.
#include "skin/SkinMutation.h"
#include "windows/build/SkinIniBuilder.h"
#include "skin/SkinTestSupport.h"

#include "core/CoreTestSupport.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"
#include "skin/SkinIni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace
{
constexpr int MUTATIONS = 1000;
constexpr unsigned SEED = 20091117u;

const char* const FIXTURE = "; a legacy skin\r\n"
                            "[Sorvandine]\r\nEventListW=120\r\nEventListBitmapMargins=4,4,4,4\r\nTodoW=90\r\n"
                            "MessageBoxFont=-11/0/0/0/400/0/0/0/0/0/0/0/0/Tahoma\r\n"
                            "[Days]\r\nDaysX=10\r\nDaysRasterizer=BITMAP\r\nDaysBitmapName=img\\digits.png\r\n"
                            "[Today]\r\nTodayBitmapName=img/today.png\r\n"
                            "[Time1]\r\nX=-10\r\nY=5\r\nFont=-13/0/0/0/700/1/0/0/0/3/2/1/34/DejaVu Sans\r\n"
                            "FontColor=FF8000\r\nAlign=17\r\nFormat=%H:%M\r\n"
                            "[Time2]\r\nRasterizer=BITMAP\r\nBitmapName=img\\digits.png\r\nNumOfComponents=10\r\n"
                            "Window=3\r\n"
                            "[Image1]\r\nX=40\r\nY=20\r\nBitmapName=img/pic.png\r\n"
                            "[Button1]\r\nX=-1\r\nY=-1\r\nBitmapName=img/pic.png\r\nCommand=!SorvandineShowNext 2\r\n"
                            "Window=2\r\n"
                            "[Profile1]\r\nName=Work\r\nEventIconName=img/pic.png\r\nEventListFontColor=0000FF\r\n"
                            "ToolTipFontColor=00FF00\r\nEventBitmapName=img/pic.png\r\nPriority=2\r\n";

/// Characters that change the structure of an INI file more often than random bytes do.
const char SPECIAL[] = "[]=/\\;#-\r\n \x00\xff\xc3\xe9";

} // namespace

TEST(SkinIniMutation, AThousandMutatedSkinsReadWithoutHarm)
{
    SkinTest::InstallToolkitHandlers();
    CoreTest::ScopedConfig settings;
    ::Test::TempDir dir;
    const wxString path = dir / wxS("Legacy/skin.ini");
    SkinTest::SavePng(SkinTest::PositionImage(100, 10), dir / wxS("Legacy/img/digits.png"));
    SkinTest::SavePng(SkinTest::PositionImage(30, 10), dir / wxS("Legacy/img/pic.png"));
    std::mt19937 random(SEED);
    int described = 0, refused = 0, items = 0;
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    for (int i = 0; i < MUTATIONS; ++i)
    {
        ::Test::WriteFile(path, SkinTest::Mutate(FIXTURE, random, SPECIAL));
        {
            CSkinIni skin(path, wxS("Legacy:skin.ini"));
            if (skin.Read(true))
            {
                ++described;
                std::unique_ptr<CSkinInfo> info(skin.GetInfo());
                ASSERT_NE(info, nullptr);
            }
            else
                ++refused;
        }
        CSkinIniBuilder skin(path, wxS("Legacy:skin.ini"));
        skin.Read(false);
        skin.ReadElements();
        for (int set = 0; set < CSkinIni::SET_COUNT; ++set)
            items += static_cast<int>(skin.GetItems(static_cast<CSkinIni::ItemSet>(set)).size());
        for (const wxChar* name : {wxS("img/pic.png"), wxS("img\\digits.png")})
            if (auto* bitmap = dynamic_cast<CElementBitmap*>(skin.GetElement(name)))
                for (int frame = 0; frame <= 3; ++frame) bitmap->HasFrame(frame);
    }
    // The run covered both outcomes of the description and made items, so it met damaged files.
    EXPECT_GT(described, MUTATIONS / 20);
    EXPECT_GT(refused, MUTATIONS / 50);
    EXPECT_GT(items, MUTATIONS);
    EXPECT_FALSE(log.Has("Toolkit assertion failed")) << log.Text().substr(0, 4000);
}
