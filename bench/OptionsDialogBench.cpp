// Benchmark of the options dialog: opening it (every page built, the advanced grid filled, shown and
// drawn once) and OK without changes (every page written, the settings file flushed). The settings file,
// the configuration folder and the autostart folder are temporary ones. Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogOptions.h"
#include "windows/shell/SkinContext.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <unistd.h>

namespace
{
/// A settings file in a folder of its own, the settings read from it, the layouts and the resource
/// archive of the built program.
class OptionsSetup
{
public:
    OptionsSetup()
    {
        m_Folder = wxFileName::CreateTempFileName(wxS("options-bench"));
        wxRemoveFile(m_Folder);
        wxFileName::Mkdir(m_Folder, 0700);
        m_Folder += wxS("/");
        wxSetEnv(wxS("XDG_CONFIG_HOME"), m_Folder + wxS("xdg"));
        ProgramFolders folders;
        folders.config = folders.log = m_Folder;
        folders.backups = m_Folder + wxS("backups/");
        CProgramPaths::SetFolders(folders);
        // The dialog's pictures come from the resources folder beside the executable.
        const wxString resources = CProgramPaths::Get(PATH_RESOURCES).BeforeLast('/');
        if (!wxFileName::DirExists(resources))
            ready = symlink(SORVANDINE_PROGRAM_DIR "/resources", resources.fn_str()) == 0;
        wxInitAllImageHandlers();
        wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, m_Folder + wxS("sorvandine2.ini"),
                                           wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
        CConfig::Install(&config);
        config.ReadSettings();
        config.WriteSettings(true);
        context.SetSettings(&config);
        ready = CDialogComponent::LoadLayouts(wxS(SORVANDINE_PROGRAM_DIR "/resources")) && ready;
    }
    ~OptionsSetup() { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

    CDialogOptions* Open()
    {
        COptionsServices services;
        services.context = &context;
        auto* dialog = new CDialogOptions(services);
        dialog->Show();
        dialog->Update();
        wxTheApp->Yield(true);
        return dialog;
    }

    CConfig config;
    CSkinContext context;
    bool ready = true;

private:
    wxString m_Folder;
};

OptionsSetup& Setup()
{
    static OptionsSetup& setup = *new OptionsSetup; // kept to the end: the toolkit goes first
    return setup;
}

void BM_OpenOptions(benchmark::State& state)
{
    OptionsSetup& setup = Setup();
    if (!setup.ready)
    {
        state.SkipWithError("the layouts or the resources could not be read");
        return;
    }
    for (auto _ : state)
    {
        CDialogOptions* dialog = setup.Open();
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OkWithoutChanges(benchmark::State& state)
{
    OptionsSetup& setup = Setup();
    for (auto _ : state)
    {
        state.PauseTiming();
        CDialogOptions* dialog = setup.Open();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        state.ResumeTiming();
        dialog->GetEventHandler()->ProcessEvent(ok);
        state.PauseTiming();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OkWithoutChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    return Bench::RunOnDisplay(argc, argv, new CSorvandine, " (the dialog is a real window)");
}
