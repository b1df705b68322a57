// Benchmarks of reading a skin description (CSkinXML::Read): a generated skin of the default skin's
// size (three windows of items, about sixty elements, colours, variables, a category and an include),
// as a folder and as an archive, and the shipped default skin as it stands in the program folder; and
// of loading the shipped default skin as a refresh does (description, elements, colours, categories)
// with the first use of every picture it has.
#include "skin/SkinXML.h"
#include "skin/Element.h"
#include "core/Log.h"

#include <benchmark/benchmark.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Files = std::vector<std::pair<std::string, std::string>>;

/// A skin with windows full of items whose attributes use variables, as a default skin is written.
Files GeneratedSkin()
{
    std::string elements = "<elements>";
    for (int i = 0; i < 60; ++i)
        elements += "<bitmap id=\"e" + std::to_string(i) + "\" file=\"img/e" + std::to_string(i) +
                    ".png\" margins=\"4,4,4,4\" frames=\"3\" hue=\"%hue%\"/>";
    elements += "<font id=\"Text\" face=\"DejaVu Sans\" size=\"%size%\" weight=\"bold\"/></elements>";
    std::string colors = "<colors>";
    for (int i = 0; i < 12; ++i) colors += "<color id=\"c" + std::to_string(i) + "\" value=\"10,20,30,%alpha%\"/>";
    colors += "</colors>";
    std::string windows;
    for (const char* id : {"Calendar", "Event List", "Todo List"})
    {
        windows += std::string("<window id=\"") + id + "\" default=\"1\" width=\"%width%\" background=\"e1\">";
        for (int i = 0; i < 15; ++i)
            windows += "<text id=\"t" + std::to_string(i) + "\" x=\"%margin%\" y=\"" + std::to_string(i * 12) +
                       "\" font=\"Text\" color=\"c1\" text=\"Item %size% of 100%\"/>";
        windows += "<variables><variable name=\"width\" window=\"" + std::string(id) +
                   "\" default=\"240\"/></variables></window>";
    }
    const std::string skin = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin version=\"1.0\">"
                             "<info><version>1.0</version><author>Bench</author></info>"
                             "<variables><variable name=\"hue\" default=\"0.1\"/><variable name=\"size\" "
                             "default=\"9\"/><variable name=\"alpha\" default=\"200\"/><variable name=\"margin\" "
                             "default=\"6\"/><variable name=\"width\" default=\"200\"/></variables>"
                             "<languages><language name=\"en\"/></languages>" +
                             elements + colors +
                             "<categories><category name=\"Birthday\" color=\"c2\"/></categories>"
                             "<include file=\"parts/tooltip.xml\"/>" +
                             windows + "<scripts><script file=\"skin.lua\"/></scripts></skin>";
    return {{"skin.xml", skin},
            {"parts/tooltip.xml", "<skin><tooltip background=\"e2\"/><alarm background=\"e3\"/>"
                                  "<trayicon image=\"e4\"/></skin>"}};
}

/// The generated skin written once as a folder and as an archive below a temporary folder.
struct Fixture
{
    Fixture()
    {
        char pattern[] = "/tmp/skinbenchXXXXXX";
        root = mkdtemp(pattern);
        const Files files = GeneratedSkin();
        for (const auto& file : files)
        {
            const wxString path = wxString::FromUTF8(root + "/folder/" + file.first);
            wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
            std::ofstream(path.ToStdString(), std::ios::binary) << file.second;
        }
        wxFFileOutputStream out(wxString::FromUTF8(root + "/bench.zvskin"));
        wxZipOutputStream zip(out);
        for (const auto& file : files)
        {
            zip.PutNextEntry(wxString::FromUTF8(file.first));
            zip.Write(file.second.data(), file.second.size());
        }
        zip.Close();
        out.Close();
    }
    ~Fixture() { wxFileName::Rmdir(wxString::FromUTF8(root), wxPATH_RMDIR_RECURSIVE); }
    std::string root;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void ReadSkin(benchmark::State& state, const wxString& file, bool zipped)
{
    for (auto _ : state)
    {
        CSkinXML skin(file, wxS("Bench"), zipped);
        if (!skin.Read(false))
        {
            state.SkipWithError("the skin does not read");
            break;
        }
        benchmark::DoNotOptimize(skin.GetWindowIds().size());
    }
}

void BM_ReadGeneratedFolderSkin(benchmark::State& state)
{
    ReadSkin(state, wxString::FromUTF8(TheFixture().root + "/folder/skin.xml"), false);
}
BENCHMARK(BM_ReadGeneratedFolderSkin)->Unit(benchmark::kMicrosecond);

void BM_ReadGeneratedArchiveSkin(benchmark::State& state)
{
    ReadSkin(state, wxString::FromUTF8(TheFixture().root + "/bench.zvskin"), true);
}
BENCHMARK(BM_ReadGeneratedArchiveSkin)->Unit(benchmark::kMicrosecond);

void BM_ReadShippedDefaultSkin(benchmark::State& state)
{
    ReadSkin(state, wxS(SORVANDINE_PROGRAM_DIR "/skins/Shadow4/skin.xml"), false);
}
BENCHMARK(BM_ReadShippedDefaultSkin)->Unit(benchmark::kMicrosecond);

/// Every frame of every bitmap and bitmap font of the skin, loaded (decoded, adjusted, cut) on first use;
/// the number of frames that hold a picture.
int UseEveryPicture(CSkinXML& skin)
{
    int pictures = 0;
    for (const wxXmlNode* node : skin.GetElementNodes())
    {
        auto* bitmap = dynamic_cast<CElementBitmap*>(skin.GetElement(skin.GetAttribute(node, wxS("id"), wxS(""))));
        if (!bitmap) continue;
        // A single picture is frame 0; the frames of a strip are 1 to N.
        const int count = bitmap->GetFrameCount();
        for (int frame = count > 1 ? 1 : 0; frame <= (count > 1 ? count : 0); ++frame)
            if (bitmap->GetImage(frame)) ++pictures;
    }
    return pictures;
}

/// The default skin loaded as a refresh loads it, and every picture of it used once.
void BM_LoadShippedDefaultSkinAndItsPictures(benchmark::State& state)
{
    const wxString file = wxS(SORVANDINE_PROGRAM_DIR "/skins/Shadow4/skin.xml");
    int pictures = 0;
    for (auto _ : state)
    {
        CSkinXML skin(file, wxS("Shadow4"), false);
        if (!skin.Read(false) || !skin.ReadElements())
        {
            state.SkipWithError("the skin does not read");
            break;
        }
        skin.ReadColors();
        skin.ReadCategories();
        pictures = UseEveryPicture(skin);
        benchmark::DoNotOptimize(pictures);
    }
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_LoadShippedDefaultSkinAndItsPictures)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    wxInitAllImageHandlers();
    SetLogFile(nullptr); // lines are formatted as in the program, then dropped
    // Variable lookups ask the settings: an in-memory settings object, never the user's file.
    delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete wxConfigBase::Set(nullptr);
    return 0;
}
