// A flight of ten million ticks (about 55 hours), recorded and read back as the program does:
// written tick by tick with the key list writer, checked through, then played item by item with
// nothing behind the keys. The counters give the time per tick and the peak resident memory,
// which stays that of the program however long the flight (nothing of it is held), and however
// long a comment line in it.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/flights/KeyListSource.h"
#include "app/flights/KeyListWriter.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/ScanCodes.h"

namespace {

constexpr int64_t kTicks = 10'000'000;

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string FlightFile() {
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/tessaline_flight_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        path = name;
    }
    return path;
}

// Keys that change every few ticks, as a hand on the arrows does: the longest list per tick.
TickInput TickAt(int64_t tick) {
    TickInput input;
    input.keys.push_back(DIK_LSHIFT);
    if (tick / 3 % 2 == 0)
        input.keys.push_back(DIK_LEFT);
    if (tick / 7 % 3 == 0)
        input.stick = JoystickInput{static_cast<int32_t>(tick % 11) * 90, -300, 1};
    return input;
}

void BM_RecordTenMillionTicks(benchmark::State& state) {
    for (auto _ : state) {
        std::ofstream out(FlightFile(), std::ios::binary | std::ios::trunc);
        KeyListWriter writer(out, [](uint8_t code) { return std::string(DikName(code)); });
        for (int64_t t = 0; t < kTicks; ++t) writer.Tick(TickAt(t));
        writer.Finish();
    }
    std::ifstream in(FlightFile(), std::ios::binary | std::ios::ate);
    state.counters["file_MB"] = static_cast<double>(in.tellg()) / 1e6;
    state.counters["ns_per_tick"] = benchmark::Counter(
        static_cast<double>(kTicks),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MB"] = PeakResidentMb();
}

void BM_CheckAndPlayTenMillionTicks(benchmark::State& state) {
    int64_t played = 0;
    for (auto _ : state) {
        KeyListSource source("", FlightFile(), DikFromName);
        if (source.CheckList() != KeyListSource::Check::kOk) {
            state.SkipWithError(source.Error().c_str());
            return;
        }
        played = 0;
        source.Play(KeyListTarget{[](uint8_t, bool) {}, [](const JoystickInput&) {},
                                  [&played] { ++played; }});
    }
    state.counters["ticks"] = static_cast<double>(played);
    state.counters["ns_per_tick"] = benchmark::Counter(
        static_cast<double>(played),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MB"] = PeakResidentMb();
}

// A flight whose header is followed by a comment line of 1 GiB and then one item: the check
// streams past the comment, so the peak resident memory stays that of the program.
void BM_CheckAGibibyteCommentLine(benchmark::State& state) {
    const std::string path = FlightFile() + "-comment";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "# Tessaline flight of \"1tii.pdb\", window 800x600, settings 00000000\n#";
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 1024; ++i) out << chunk;
        out << "\nP\n";
    }
    for (auto _ : state) {
        KeyListSource source("", path, DikFromName);
        if (source.CheckList() != KeyListSource::Check::kOk) {
            state.SkipWithError(source.Error().c_str());
            break;
        }
    }
    std::remove(path.c_str());
    state.counters["peak_rss_MB"] = PeakResidentMb();
}

BENCHMARK(BM_RecordTenMillionTicks)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CheckAndPlayTenMillionTicks)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CheckAGibibyteCommentLine)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(FlightFile().c_str());
    return 0;
}
