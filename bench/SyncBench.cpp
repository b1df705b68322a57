// Benchmarks of the online plug-ins' base (Plugins/netsync):
//  - one worker pass with both queues empty and an offline copy kept (CPU per pass; target under 50 µs);
//  - two idle online calendars on real threads for 3 s: how often their workers wake and the CPU the
//    process and the workers spend meanwhile (they should wake once a second and do nothing else),
//    beside a thread that only waits on a condition once a second;
//  - merging an offline copy of N items with a download of N items of which 1% changed online and
//    0.5% offline (target under 300 ms for 10,000, linear in N); with the file written afterwards too.
// The program's library provides the host functions; the log is off.
#include "OfflineStore.h"
#include "SyncCalendarHandler.h"
#include "SyncWorker.h"
#include "core/Log.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// A worker whose service is never called (the queues stay empty).
class CIdleWorker : public CSyncWorker
{
public:
    int Connect(COfflineStore*) override { return SYNC_OK; }
    int Disconnect() override { return 0; }
    int Synchronize(COfflineStore*, const icaltimetype&) override { return SYNC_OK; }
    int Upload(icalcomponent*, COfflineStore*) override { return SYNC_OK; }
    int Delete(icalcomponent*) override { return SYNC_OK; }
};

/// Each pause ends one benchmark iteration instead of sleeping.
class CPassCounter : public CIdleWorker
{
public:
    explicit CPassCounter(benchmark::State& state) : m_State(state) {}

protected:
    void SleepFor(int) override
    {
        // The pass after the stop request only ends the loop: it is not counted.
        if (!m_Done && !m_State.KeepRunning())
        {
            m_Done = true;
            RequestStop();
        }
    }

private:
    benchmark::State& m_State;
    bool m_Done = false;
};

std::string BenchFolder()
{
    char name[] = "/tmp/sorvandine-sync-bench-XXXXXX";
    return mkdtemp(name) ? name : "/tmp";
}

void BM_IdleWorkerPass(benchmark::State& state)
{
    const std::string folder = BenchFolder();
    CSyncCalendarHandler handler(nullptr, L"Work", L"Bench");
    handler.queueOffline = true;
    CPassCounter worker(state);
    worker.SetOfflineFile(wxString::FromUTF8(folder), wxS("Bench-Work-Offline"), true);
    worker.Run(&handler, 5, true);
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(BM_IdleWorkerPass);

/// A worker thread of an idle calendar that counts its passes.
class CIdleThread : public wxThread, public CIdleWorker
{
public:
    CIdleThread(CSyncCalendarHandler* handler) : wxThread(wxTHREAD_JOINABLE), m_Handler(handler) {}
    std::atomic<int> passes{0};

protected:
    ExitCode Entry() override
    {
        CSyncWorker::Run(m_Handler, 5, true);
        return nullptr;
    }
    void SleepFor(int ms) override
    {
        ++passes;
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        cpuNs = now.tv_sec * 1000000000LL + now.tv_nsec;
        CSyncWorker::SleepFor(ms);
    }

public:
    std::atomic<long long> cpuNs{0};

private:
    CSyncCalendarHandler* m_Handler;
};

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void BM_TwoIdleCalendars(benchmark::State& state)
{
    const std::string folder = BenchFolder();
    for (auto _ : state)
    {
        CSyncCalendarHandler first(nullptr, L"First", L"Bench"), second(nullptr, L"Second", L"Bench");
        first.queueOffline = second.queueOffline = true;
        CIdleThread a(&first), b(&second);
        a.SetOfflineFile(wxString::FromUTF8(folder), wxS("Bench-First-Offline"), true);
        b.SetOfflineFile(wxString::FromUTF8(folder), wxS("Bench-Second-Offline"), true);
        a.Create();
        b.Create();
        a.wxThread::Run();
        b.wxThread::Run();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int passesBefore = a.passes + b.passes;
        const long long threadsBefore = a.cpuNs + b.cpuNs;
        const double cpuBefore = ProcessCpuSeconds();
        constexpr double SECONDS = 3.0;
        std::this_thread::sleep_for(std::chrono::duration<double>(SECONDS));
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const int passes = a.passes + b.passes - passesBefore;
        const double threads = (a.cpuNs + b.cpuNs - threadsBefore) / 1e9;
        a.Stop(&a);
        b.Stop(&b);
        state.counters["wakeups_per_s_per_thread"] = passes / SECONDS / 2;
        state.counters["cpu_us_per_s"] = cpu / SECONDS * 1e6;
        state.counters["worker_cpu_us_per_s"] = threads / SECONDS * 1e6;
    }
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(BM_TwoIdleCalendars)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: what a thread costs that only waits on a condition for a second, three times over.
// On a virtual machine most of an idle worker's CPU is this.
void BM_BareTimedWaits(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::atomic<long long> cpuNs{0};
        std::thread waiter(
            [&]
            {
                std::mutex lock;
                std::condition_variable never;
                timespec start{}, end{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
                for (int i = 0; i < 3; ++i)
                {
                    std::unique_lock<std::mutex> held(lock);
                    never.wait_for(held, std::chrono::seconds(1), [] { return false; });
                }
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
                cpuNs = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
            });
        waiter.join();
        state.counters["thread_cpu_us_per_s"] = cpuNs / 3.0 / 1e3;
    }
}
BENCHMARK(BM_BareTimedWaits)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A VEVENT of the size the services give (a description, a location, a rule on every tenth).
icalcomponent* BenchEvent(int i, const char* modified, const char* summary)
{
    char text[1024];
    snprintf(
        text, sizeof text,
        "BEGIN:VEVENT\r\nUID:bench-%d@example.com\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:2024%02d%02dT%02d0000Z\r\n"
        "DTEND:2024%02d%02dT%02d3000Z\r\nSUMMARY:%s %d\r\nLOCATION:Room %d\r\nDESCRIPTION:Agenda of meeting %d, "
        "with notes for the people who come\r\n%sLAST-MODIFIED:%s\r\nEND:VEVENT\r\n",
        i, 1 + i % 12, 1 + i % 28, 8 + i % 10, 1 + i % 12, 1 + i % 28, 8 + i % 10, summary, i, i % 40, i,
        i % 10 == 0 ? "RRULE:FREQ=WEEKLY;COUNT=10\r\n" : "", modified);
    return icalcomponent_new_from_string(text);
}

/// The offline copy's file of n items, and the download of n items of which 1% is newer online and
/// 0.5% older (changed offline since).
struct MergeData
{
    std::string folder;
    std::vector<icalcomponent*> online;
    SyncComponentMap map;

    explicit MergeData(int n) : folder(BenchFolder())
    {
        {
            COfflineStore copy(File());
            for (int i = 0; i < n; ++i)
            {
                icalcomponent* item = BenchEvent(i, "20240601T000000Z", "Meeting");
                copy.AddOrUpdate(item);
                icalcomponent_free(item);
            }
        }
        for (int i = 0; i < n; ++i)
        {
            const char* modified = i % 100 == 0   ? "20240602T000000Z"
                                   : i % 200 == 1 ? "20240531T000000Z"
                                                  : "20240601T000000Z";
            icalcomponent* item = BenchEvent(i, modified, i % 100 == 0 ? "Moved meeting" : "Meeting");
            online.push_back(item);
            map[GetComponentUid(item)] = item;
        }
    }
    ~MergeData()
    {
        for (icalcomponent* item : online) icalcomponent_free(item);
        wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
    }
    wxFileName File() const { return wxFileName(wxString::FromUTF8(folder + "/Bench-Work-Offline.ics")); }
};

void BM_OfflineMerge(benchmark::State& state)
{
    MergeData data(static_cast<int>(state.range(0)));
    const int64_t lastSync = 1717200000;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<COfflineStore>(data.File());
        state.ResumeTiming();
        store->Merge(data.map, {}, false, lastSync);
        benchmark::DoNotOptimize(store->GetToOnline().size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OfflineMerge)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_OfflineMergeAndWrite(benchmark::State& state)
{
    MergeData data(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<COfflineStore>(data.File());
        state.ResumeTiming();
        store->Merge(data.map, {}, false, 1717200000);
        store->Write();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineMergeAndWrite)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    SetLogFile(nullptr);
    icaltimezone_get_utc_timezone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
