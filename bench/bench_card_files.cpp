// What a memo keystroke costs with large card pages: the whole preview refresh over pages of
// 1600 x 960 pixels (and, for the bound on the largest picture accepted, 4096 x 4096), once
// as the program runs it, reading into the memory of the last refresh and decoding only
// files that changed, and once with that memory let go after every refresh, as every
// refresh once worked.
// Besides the times, each reports the page faults per refresh, which do not depend on the
// load of the machine.
#include "bench/CardScene.h"

#include <QGroupBox>
#include <sys/resource.h>

namespace {

// Varied content, so that nothing compresses or repeats in a way that would flatter a reader.
QImage Page(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar(x * 3 + seed * 40);
            row[3 * x + 1] = uchar(y * 2 + x / 7);
            row[3 * x + 2] = uchar((x ^ y) * seed);
        }
    }
    return picture;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void Refreshes(benchmark::State& state, bool keepMemory)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    CardScene scene(Page(width, height, 1), Page(width, height, 2), Page(267, 267, 3));
    scene.form->RefreshPreview();
    long faults = 0;
    for (auto _ : state) {
        // What every refresh did before: nothing kept of the last one's bytes and pictures,
        // as in a window that has read nothing yet (made outside the measure).
        if (!keepMemory) {
            state.PauseTiming();
            scene.renew();
            state.ResumeTiming();
        }
        const long faultsBefore = MinorFaults();
        scene.form->RefreshPreview();
        faults += MinorFaults() - faultsBefore;
    }
    state.counters["faults/refresh"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    if (scene.control<QGroupBox>("frameIndex", 1)->title().section(Constants::MarkColon, 0, 0) != Constants::MarkPresent)
        state.SkipWithError("the card pages were not read");
}

void BM_RefreshKeepingMemory(benchmark::State& state)
{
    Refreshes(state, true);
}

void BM_RefreshWithFreshMemory(benchmark::State& state)
{
    Refreshes(state, false);
}

BENCHMARK(BM_RefreshKeepingMemory)->Args({1600, 960})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RefreshWithFreshMemory)->Args({1600, 960})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RefreshKeepingMemory)->Args({4096, 4096})->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RefreshWithFreshMemory)->Args({4096, 4096})->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv);
}
