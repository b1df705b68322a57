// Benchmark of a full refresh of the shipped default skin as a first run makes it, without calendar data:
// the skins folders scanned, the skin's default windows (with its alarm, tooltip and tray icon) loaded and
// created, and every window laid out and drawn once. Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "windows/build/SkinManagerBuilder.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "skin/SkinInfo.h"
#include "skin/SkinManager.h"
#include "windows/special/TrayIcon.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"

#include <benchmark/benchmark.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <memory>
#include <vector>

namespace
{
const wxString DEFAULT_SKIN = wxS("Shadow4");

/// In-memory settings as a first run leaves them: the default skin's windows active, full alpha drawing.
struct FirstRunSettings
{
    FirstRunSettings()
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers(); // as the program's start does
        delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0));
        config = new CConfig;
        config->TransparencyType.Set(wxEmptyString, wxEmptyString, 2);
        config->ShowTrayIcon = false;
        wxGetApp().SetConfig(config);
    }
    ~FirstRunSettings()
    {
        wxGetApp().SetConfig(nullptr);
        delete wxConfigBase::Set(nullptr);
    }

    /// The active records of the default skin: alarm, tooltip, tray icon and its default windows.
    void SetActive(const wxArrayString& defaultWindows)
    {
        wxArrayString ids;
        ids.Add(wxS("Alarm"));
        ids.Add(wxS("Tooltip"));
        ids.Add(wxS("TrayIcon"));
        for (const wxString& id : defaultWindows) ids.Add(id);
        std::vector<std::unique_ptr<CActiveWindow>> owned;
        std::vector<CActiveWindow*> list;
        for (const wxString& id : ids)
        {
            owned.push_back(std::make_unique<CActiveWindow>());
            owned.back()->skin = DEFAULT_SKIN;
            owned.back()->name = id;
            list.push_back(owned.back().get());
        }
        config->WriteActiveSkins(list);
    }

    CConfig* config;
};

void BM_RefreshDefaultSkin(benchmark::State& state)
{
    FirstRunSettings settings;
    const wxString programSkins = wxS(SORVANDINE_PROGRAM_DIR "/skins/");
    // No user skins: a folder that is not there.
    const wxString userSkins = wxFileName::GetTempDir() + wxS("/sorvandine2-bench-no-skins/");
    {
        CSkinManagerBuilder manager;
        std::unique_ptr<CSkinInfo> info;
        if (manager.ScanSkins(programSkins, userSkins)) info = manager.GetSkinInfo(DEFAULT_SKIN);
        if (!info)
        {
            state.SkipWithError("the default skin is not installed");
            return;
        }
        settings.SetActive(info->DefaultWindows);
    }
    // The windows work with the application, as the program's do.
    const CSkinContext& context = wxGetApp().GetSkinContext();
    CTrayIcon trayIcon(context);
    int drawn = 0;
    for (auto _ : state)
    {
        CSkinManagerBuilder manager;
        manager.SetContext(&context);
        manager.ScanSkins(programSkins, userSkins);
        std::unique_ptr<CWindowSet> set(manager.LoadSkins(settings.config->GetActiveWindowList(), &trayIcon));
        if (!set)
        {
            state.SkipWithError("the default skin does not load");
            break;
        }
        drawn = 0;
        for (const auto& window : set->Windows)
            if (window && window->Layout())
            {
                window->Draw(true);
                ++drawn;
            }
    }
    state.counters["windows drawn"] = drawn;
}
BENCHMARK(BM_RefreshDefaultSkin)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return Bench::RunOnDisplay(argc, argv, new CSorvandine); }
