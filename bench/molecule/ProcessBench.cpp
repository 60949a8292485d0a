// The command line as whole processes on a large tiled file: wall time and peak resident memory
// of "tessaline --info" and "tessaline --info --load", measured per child with wait4.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/molecule/PdbTiler.h"
#include "bench/support/ProcessRun.h"

namespace {

struct Input {
    std::string dir;
    std::string path;
    size_t atoms = 0;
};

// The first call builds the file, before any timed loop; a non-empty dir marks it as made, so
// later benchmarks reuse it.
Input& TheInput() {
    static Input input;  // the bench program's own fixture, made once
    if (input.dir.empty()) {
        input.dir = MakeTempDir();
        input.path = input.dir + "/tiled.pdb";
        input.atoms = WriteTiledPdb(TESSALINE_DATA_DIR "/PDB/1tii.pdb", input.path, 1'000'000);
    }
    return input;
}

void RunTessaline(benchmark::State& state, std::vector<std::string> args) {
    const Input& input = TheInput();
    args.insert(args.begin(), TESSALINE_EXE);
    args.push_back(input.path);
    long maxRssKb = 0;
    for (auto _ : state) {
        const ProcessRun run = RunProcess(args);
        if (!run.succeeded) {
            state.SkipWithError("tessaline failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        maxRssKb = run.maxRssKb;
    }
    state.counters["atoms"] = static_cast<double>(input.atoms);
    state.counters["max_rss_MB"] = static_cast<double>(maxRssKb) / 1024.0;
    state.counters["rss_bytes_per_atom"] =
        static_cast<double>(maxRssKb) * 1024.0 / static_cast<double>(input.atoms);
}

void BM_InfoProcess(benchmark::State& state) {
    RunTessaline(state, {"--info"});
}

void BM_InfoLoadProcess(benchmark::State& state) {
    RunTessaline(state, {"--info", "--load"});
}

// Manual time makes the library use the seconds given to SetIterationTime; this process's own CPU
// time would miss the work done in the child.
BENCHMARK(BM_InfoProcess)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoLoadProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark ran, this call makes the input first and then removes it.
    RemoveTree(TheInput().dir);
    return 0;
}
