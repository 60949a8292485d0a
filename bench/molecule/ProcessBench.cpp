// The command line as whole processes on a large tiled file: wall time and peak resident memory
// of "tessaline --info" and "tessaline --info --load", measured per child with wait4.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <chrono>
#include <string>
#include <vector>

#include "bench/molecule/PdbTiler.h"

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// environment.
extern char** environ;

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
    std::vector<char*> argv;
    for (std::string& a : args) {
        // These pointers lead into the strings of args, which must not be changed or moved until
        // the last spawn.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output is discarded, so printing to a terminal does not count in the
    // time; its error output still shows.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    long maxRssKb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start tessaline");
            break;
        }
        int status = 0;
        rusage usage{};
        // The usage belongs to this child; getrusage with RUSAGE_CHILDREN would give the largest
        // peak of all children so far.
        wait4(pid, &status, 0, &usage);
        const auto stop = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tessaline failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        // Linux reports kilobytes here. Each run overwrites the value, so the counters show the
        // last child's peak.
        maxRssKb = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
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
