// Picture sequences against the view's own frame rate, as whole runs of the program on 1tii at
// 800 x 600 x 32: "tessaline --snapshot OUT.png --every 1" over 500 ticks (a PNG file for every
// tick) and "tessaline --benchmark --frames 500". The sequence's rate is its 500 pictures over
// its time less that of a run that writes one picture only (start-up, load and the close), so
// both figures are frames per second of drawing. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/ProcessRun.h"

namespace {

constexpr int kTicks = 500;
const std::string kSample = TESSALINE_RUN_DIR "/PDB/1tii.pdb";

// Seconds the run took, or a negative number when it failed; its standard output in out.
double Run(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), TESSALINE_RUN_DIR "/tessaline");
    ProcessRunOptions options;
    options.keepOutput = out != nullptr;
    options.silenceErrors = true;
    ProcessRun run = RunProcess(std::move(args), options);
    if (out)
        *out = std::move(run.out);
    return run.succeeded ? run.seconds : -1.0;
}

std::string TempFolder() {
    char name[] = "/tmp/tessaline_sequence_XXXXXX";
    return mkdtemp(name) ? name : "";
}

void BM_ViewFrameRate(benchmark::State& state) {
    double fps = 0;
    for (auto _ : state) {
        std::string out;
        if (Run({"--benchmark", "--frames", std::to_string(kTicks), kSample}, &out) < 0) {
            state.SkipWithError("tessaline --benchmark failed");
            return;
        }
        unsigned long long frames = 0;
        double seconds = 0;
        if (std::sscanf(out.c_str(), "frames %llu seconds %lf fps %lf", &frames, &seconds, &fps) !=
            3) {
            state.SkipWithError("no frame rate printed");
            return;
        }
    }
    state.counters["fps"] = fps;
}

void BM_SnapshotEveryTick(benchmark::State& state) {
    const std::string folder = TempFolder();
    const std::string keys = "LSHIFT*" + std::to_string(kTicks - 1);  // and its release tick
    double fps = 0;
    for (auto _ : state) {
        const double one =
            Run({"--snapshot", folder + "/one.png", "--ticks", "0", "--keys", keys, kSample});
        const double sequence = Run({"--snapshot", folder + "/f.png", "--every", "1", "--ticks",
                                     "0", "--keys", keys, kSample});
        if (one < 0 || sequence < 0) {
            state.SkipWithError("tessaline --snapshot failed");
            break;
        }
        fps = kTicks / (sequence - one);
        state.SetIterationTime(sequence);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.counters["fps"] = fps;
}

BENCHMARK(BM_ViewFrameRate)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_SnapshotEveryTick)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
