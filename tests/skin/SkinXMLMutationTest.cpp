// Mutation run of the skin.xml reader: 2,000 byte-level mutations (fixed seed) of a skin.xml that uses
// every kind of node the reader handles. Each is read, described and expanded, its elements, colours and
// categories are created, its pictures loaded and the layers of its windows read; the run must end
// without a crash or a hang (the sanitizer run checks memory as well) and without a toolkit assertion.
// Then skins made to hang or crash a reader that believes them (includes that fan out, huge frame counts,
// deep nesting, huge tiles, huge pictures and descriptions) are each read, made into windows and drawn in
// a process of their own, within a time and a memory budget.
#include "skin/HostileSkins.h"
#include "windows/build/SkinManagerBuilder.h"
#include "windows/build/SkinWindowMaker.h"
#include "skin/SkinMutation.h"
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"

#include "core/CoreTestSupport.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"
#include "skin/SkinManager.h"
#include "windows/shell/WindowContainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SkinTest;

namespace
{
constexpr int MUTATIONS = 2000;
constexpr unsigned SEED = 20130613u;

const char* const FIXTURE = R"(<?xml version="1.0" encoding="UTF-8"?>
<skin version="1.5">
  <info><version>2</version><author>Fixture %w%</author><screenshot>shot.png</screenshot></info>
  <variables>
    <variable name="w" default="80" values="80;120" description="Width" hidden="0"/>
    <variable name="c" window="Main" default="10,20,30" />
    <variable name="loop" default="%loop%%w%"/>
  </variables>
  <themes><theme name="Dark" default="1" window="Main"/></themes>
  <languages><language name="fi"/><language name="de"/></languages>
  <include file="parts.xml"/>
  <elements>
    <image id="Back" file="img/back.png" margins="4,4,4,4"/>
    <include file="more.xml"/>
    <bitmap id="Strip" file="img/strip.png" frames="3" opacity="%w%" hue="0.5" contrast="-0.2"/>
    <bitmapfont id="Digits" file="img/strip.png" alphabet="012" separation="-1" frames="1"/>
    <font id="Font" facename="DejaVu Sans" size="9" family="SWISS" style="ITALIC" weight="BOLD" line="UNDERLINE" uppercase=""/>
    <solid id="Solid" color="%c%,128"/>
    <gradient id="Fade" color1="0,0,0" color2="255,255,255,0" direction="VERTICAL"/>
  </elements>
  <colors><color id="Text" value="%c%"/><color id="Warm" rgba="240,150,120" hue="0.1" brightness="-0.2"/></colors>
  <categories>
    <category id="Birthday"><appearance target="1" element="Strip" layer="2" padding="1,2" offset="3"/></category>
    <category id="%w%"><appearance element="Font" color="Warm" align="BOTTOM-CENTER" effect="SHADOW"/><appearance/></category>
  </categories>
  <scripts><script file="a.lua"/></scripts>
  <tooltip id="tip"/><alarm id="alarm"/><trayicon id="tray"/>
  <window id="Main" default="1" width="%w%px" height="100% of %w%">
    <include file="window.xml"/>
    <text id="t" text="%missing% and %c%"/>
    <eventlist id="list"><item><appearance element="Font" color="Text" priority="3" showalways="1"/></item></eventlist>
  </window>
  <window id="Second" default="0"/>
</skin>
)";

const Files& SkinFiles()
{
    static const Files files = {
        {"skin.xml", FIXTURE},
        {"parts.xml", "<skin><window id=\"FromPart\"/><include file=\"more.xml\"/></skin>"},
        {"more.xml", "<elements><image id=\"More\"/></elements>"},
        {"window.xml", "<variables><variable name=\"inner\" default=\"1\"/></variables>"},
        {"a.lua", "x = 1"},
        {"img/strip.png", SkinTest::PngBytes(SkinTest::PositionImage(24, 8))},
    };
    return files;
}

/// Characters that change the structure of a document more often than random bytes do.
const char SPECIAL[] = "<>/=\"'%&;!?-[]# \n\x00\xff\xc3";

/// Reads every attribute of the node and of everything below it.
void ExpandAll(const CSkinXML& reader, const wxXmlNode* node)
{
    for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext())
        reader.GetAttribute(node, attribute->GetName(), wxEmptyString);
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) ExpandAll(reader, child);
}

/// Reads the appearance layers of the node and of everything below it, and drops them.
void ReadAllAppearances(const CSkinXML& reader, const wxXmlNode* node)
{
    for (CAppearance* layer : reader.ReadAppearances(node)) delete layer;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        ReadAllAppearances(reader, child);
}

/// Loads the pictures of the skin's bitmap elements and measures with its bitmap fonts.
void UsePictures(CSkinXML& reader)
{
    for (const wxXmlNode* node : reader.GetElementNodes())
    {
        auto* bitmap = dynamic_cast<CElementBitmap*>(reader.GetElement(reader.GetAttribute(node, wxS("id"), wxS(""))));
        if (!bitmap) continue;
        for (int frame = 0; frame <= 3; ++frame) bitmap->HasFrame(frame);
        if (auto* font = dynamic_cast<CElementBitmapFont*>(bitmap)) font->GetTextExtent(wxS("2010"));
    }
}
} // namespace

TEST(SkinXMLMutation, TwoThousandMutatedDescriptionsReadWithoutHarm)
{
    SkinTest::InstallToolkitHandlers();
    CoreTest::ScopedConfig settings;
    SkinFixture skin(Kind::Folder, SkinFiles());
    std::mt19937 random(SEED);
    int read = 0, refused = 0;
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    for (int i = 0; i < MUTATIONS; ++i)
    {
        ::Test::WriteFile(skin.SkinFile(), SkinTest::Mutate(FIXTURE, random, SPECIAL));
        auto reader = skin.Make();
        if (!reader->Read(false))
        {
            ++refused;
            continue;
        }
        ++read;
        std::unique_ptr<CSkinInfo> info(reader->GetInfo());
        ASSERT_NE(info, nullptr);
        ASSERT_NE(reader->GetLanguages(), nullptr);
        // What the window reader will do: expand every attribute of every window node in its scope.
        for (const wxString& id : reader->GetWindowIds())
        {
            CSkinXML::CurrentWindow scope(*reader, id);
            ExpandAll(*reader, reader->GetWindowNode(id));
            ReadAllAppearances(*reader, reader->GetWindowNode(id));
        }
        reader->ReadElements();
        reader->ReadColors();
        reader->ReadCategories();
        UsePictures(*reader);
    }
    // The run covered both outcomes, so the walk itself met damaged documents.
    EXPECT_GT(read, MUTATIONS / 20);
    EXPECT_GT(refused, MUTATIONS / 20);
    EXPECT_FALSE(log.Has("Toolkit assertion failed")) << log.Text().substr(0, 4000);
}

// ---- Hostile skins, each read in a process of its own within a time and memory budget ------------------

namespace
{
/// What a case may take: far more than a real skin needs, far less than believing the skin would.
constexpr std::chrono::seconds CASE_TIME{30};
#ifdef __SANITIZE_ADDRESS__
constexpr size_t CASE_MEMORY_MB = 1500; // the sanitizer's shadow memory counts as resident
#else
constexpr size_t CASE_MEMORY_MB = 256;
#endif

/// How a case's process ended.
struct CaseRun
{
    bool exited = false;
    int exitCode = -1;
    bool overTime = false;
    size_t peakMB = 0;
    std::string output; ///< what it wrote: the log lines of its reading
};

/// Runs SkinXMLMutation.DISABLED_HostileSkinRead of this test program on the skin file in a process of its
/// own, ended when it runs past CASE_TIME; its peak resident memory is measured (and, without the
/// sanitizer, its address space limited so a runaway stops early).
CaseRun RunHostileCase(const wxString& skinFile, const ::Test::TempDir& dir)
{
    CaseRun run;
    const std::string output = (dir / wxS("case-output.txt")).ToStdString();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
        setenv("SORVANDINE_HOSTILE_SKIN", skinFile.utf8_str(), 1);
#ifndef __SANITIZE_ADDRESS__
        const rlim_t limit = static_cast<rlim_t>(4 * CASE_MEMORY_MB) * 1024 * 1024;
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
#endif
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) _exit(127);
        self[length] = '\0';
        char filter[] = "--gtest_filter=SkinXMLMutation.DISABLED_HostileSkinRead";
        char disabled[] = "--gtest_also_run_disabled_tests";
        char* argv[] = {self, filter, disabled, nullptr};
        execv(self, argv);
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + CASE_TIME;
    int status = 0;
    rusage usage{};
    for (;;)
    {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            run.overTime = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    run.peakMB = static_cast<size_t>(usage.ru_maxrss) / 1024;
    run.output = ::Test::ReadFile(wxString::FromUTF8(output));
    return run;
}
} // namespace

TEST(SkinXMLMutation, HostileSkinsReadWithinTheirBudgets)
{
    SkinTest::InstallToolkitHandlers();
    const std::string back = SkinTest::PngBytes(SkinTest::PositionImage(8, 8));
    const std::string strip = SkinTest::PngBytes(SkinTest::PositionImage(24, 8));
    const std::string tile = SkinTest::PngBytes(SkinTest::PositionImage(3, 3));
    struct Case
    {
        const char* name;
        std::function<wxString(const ::Test::TempDir&)> write; ///< writes the skin, gives its file
        const char* logged;                                    ///< what its reading must log ("" nothing)
    };
    auto folder = [&](const Files& files)
    {
        return [files, back](const ::Test::TempDir& dir)
        {
            for (const auto& file : files)
                ::Test::WriteFile(dir / wxS("skin/") + wxString::FromUTF8(file.first), file.second);
            ::Test::WriteFile(dir / wxS("skin/back.png"), back);
            return dir / wxS("skin/skin.xml");
        };
    };
    const std::vector<Case> cases = {
        {"includes that fan out", folder(SkinTest::IncludeFanOut()), "The skin includes more than 256 files"},
        {"a strip cut into two billion frames",
         folder({{"skin.xml", SkinTest::HugeFrameCount()}, {"strip.png", strip}}),
         "Unable to divide it to 2000000000 frames."},
        {"items nested 10,000 deep", folder({{"skin.xml", SkinTest::DeepGroups(10000)}}),
         "Items nest deeper than 64 levels in the window \"Main\""},
        {"nodes nested 100,000 deep", folder({{"skin.xml", SkinTest::DeepNodes(100000)}}),
         "its nodes nest deeper than 16384 levels"},
        {"60,000 nodes", folder({{"skin.xml", SkinTest::ManyNodes(60000)}}), "the skin has more than 50000 nodes"},
        {"a picture tiled over 2,000,000 by 2,000,000 pixels",
         folder({{"skin.xml", SkinTest::HugeTile()}, {"tile.png", tile}}), ""},
        {"a picture of 400 megapixels",
         folder({{"skin.xml",
                  SkinTest::HostileWindow("<image element=\"Huge\"/>", "<bitmap id=\"Huge\" file=\"huge.png\"/>")},
                 {"huge.png", SkinTest::HugePng(20000, 20000)}}),
         "it has 400000000 pixels, more than the 64000000 a picture may have"},
        {"an INI skin cutting its days into two billion frames",
         [&](const ::Test::TempDir& dir)
         {
             ::Test::WriteFile(dir / wxS("legacy/cal.ini"),
                               "[Sorvandine]\r\nDaysEnable=1\r\nDaysRasterizer=BITMAP\r\nDaysBitmapName=strip.png\r\n"
                               "DaysNumOfComponents=2000000000\r\n");
             ::Test::WriteFile(dir / wxS("legacy/strip.png"), strip);
             return dir / wxS("legacy/cal.ini");
         },
         "Unable to divide it to 2000000000 frames."},
        {"a description that unpacks to 512 MB",
         [&](const ::Test::TempDir& dir)
         {
             const wxString archive = dir / wxS("bomb.zvskin");
             SkinTest::WriteExpandingArchive(archive, 512, {{"back.png", back}});
             return archive;
         },
         "The file \"skin.xml\" of the skin is larger than 8 MB: it is not read."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Test::TempDir dir;
        const wxString skinFile = c.write(dir);
        const CaseRun run = RunHostileCase(skinFile, dir);
        EXPECT_FALSE(run.overTime) << "more than " << CASE_TIME.count() << " s";
        EXPECT_TRUE(run.exited && run.exitCode == 0) << run.output.substr(0, 4000);
        EXPECT_LE(run.peakMB, CASE_MEMORY_MB);
        if (*c.logged) EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output.substr(0, 4000);
    }
}

/// One hostile case, run by HostileSkinsReadWithinTheirBudgets in a process of its own: the skin (skin.xml,
/// archive or INI file) is read as the program reads it (description, elements, pictures, then each window
/// made, laid out and drawn).
TEST(SkinXMLMutation, DISABLED_HostileSkinRead)
{
    const char* file = std::getenv("SORVANDINE_HOSTILE_SKIN");
    ASSERT_NE(file, nullptr);
    SkinTest::InstallToolkitHandlers();
    CoreTest::ScopedConfig settings;
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    const wxString path = wxString::FromUTF8(file);
    std::unique_ptr<CSkin> skin(CSkinManagerBuilder::CreateSkin(path, wxS("Hostile")));
    ASSERT_NE(skin, nullptr);
    auto* maker = dynamic_cast<CSkinWindowMaker*>(skin.get());
    ASSERT_NE(maker, nullptr);
    if (skin->Read(false) && skin->ReadElements())
    {
        skin->ReadColors();
        if (auto* reader = dynamic_cast<CSkinXML*>(skin.get())) UsePictures(*reader);
        std::unique_ptr<CSkinInfo> info(skin->GetInfo());
        for (const wxString& id : info ? info->WindowIds : wxArrayString())
        {
            std::unique_ptr<CWindowContainer> window(maker->CreateWindow(id));
            if (!window) continue;
            window->Layout();
            window->Draw(true);
        }
    }
    std::fputs(log.Text().c_str(), stdout);
    std::fflush(stdout);
}
