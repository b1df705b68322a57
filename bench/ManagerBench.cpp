// Benchmark of the manager window on a store of 10,000 events, one in ten a series: opening it (every
// row's texts read, the list shown), sorting by the start, typing a search word, and reading the store
// again after one item changed (as an editor's save asks). Run by hand on an X display.
#include "DisplayBenchMain.h"
#include "DialogBenchHost.h"
#include "dialogs/DialogManager.h"
#include "dialogs/ManagerList.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include <string>

namespace
{
constexpr int ITEMS = 10000;

/// The application as the manager sees it: 10,000 events in one calendar, settings of their own.
class ManagerSetup : public CDialogBenchHost
{
public:
    ManagerSetup()
    {
        for (int i = 0; i < ITEMS; ++i) Add(BenchEventText(i, true));
        Finish();
    }
};

ManagerSetup& Setup()
{
    static ManagerSetup& setup = *new ManagerSetup; // kept to the end: the toolkit goes first
    return setup;
}

/// Lets the toolkit size and paint what changed.
void Settle(wxWindow* window)
{
    window->Update();
    wxTheApp->Yield(true);
}

/// A shown manager for the benchmarks that work on an open one.
CDialogManager* OpenManager(benchmark::State& state)
{
    ManagerSetup& setup = Setup();
    if (!setup.ready)
    {
        state.SkipWithError("the layouts could not be read");
        return nullptr;
    }
    auto* manager = new CDialogManager(setup.context);
    manager->Show();
    Settle(manager);
    if (manager->GetRowCount() != ITEMS) state.SkipWithError("the manager does not list every event");
    return manager;
}

void CloseManager(CDialogManager* manager)
{
    manager->Destroy();
    wxTheApp->ProcessIdle();
}

/// From the menu command to the window shown with its rows.
void BM_OpenManager(benchmark::State& state)
{
    ManagerSetup& setup = Setup();
    if (!setup.ready)
    {
        state.SkipWithError("the layouts could not be read");
        return;
    }
    for (auto _ : state)
    {
        auto* manager = new CDialogManager(setup.context);
        manager->Show();
        Settle(manager);
        state.PauseTiming();
        CloseManager(manager);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// A click on the Start header, in turn ascending and descending.
void BM_SortByStart(benchmark::State& state)
{
    CDialogManager* manager = OpenManager(state);
    if (!manager) return;
    for (auto _ : state)
    {
        manager->SortByColumn(0);
        Settle(manager);
    }
    CloseManager(manager);
}
BENCHMARK(BM_SortByStart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// The last letter of a search word typed (the rows filtered over every column, sorted and shown), then
/// the search cleared again untimed.
void BM_SearchWord(benchmark::State& state)
{
    CDialogManager* manager = OpenManager(state);
    if (!manager) return;
    auto* search = wxDynamicCast(manager->FindWindow(ID_MANAGER_SEARCH), wxTextCtrl);
    for (auto _ : state)
    {
        search->SetValue(wxS("room 1"));
        Settle(manager);
        state.PauseTiming();
        search->SetValue(wxString());
        Settle(manager);
        state.ResumeTiming();
    }
    CloseManager(manager);
}
BENCHMARK(BM_SearchWord)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// One item changed in the store, then the refresh an editor's save asks for (selection kept).
void BM_RefreshAfterOneChange(benchmark::State& state)
{
    CDialogManager* manager = OpenManager(state);
    if (!manager) return;
    ManagerSetup& setup = Setup();
    manager->GetList()->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::string text = BenchEventText(3, true);
        text.replace(text.find("Event number"), 12, "Changed " + std::to_string(++round));
        setup.store.AddComponent(icalcomponent_new_from_string(text.c_str()), {&setup.calendar}, MODE_OVERWRITE);
        setup.store.FlushComponents();
        state.ResumeTiming();
        manager->RefreshList(true);
        Settle(manager);
    }
    CloseManager(manager);
}
BENCHMARK(BM_RefreshAfterOneChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    return Bench::RunOnDisplay(argc, argv, new CSorvandine, " (the manager is a real window)");
}
