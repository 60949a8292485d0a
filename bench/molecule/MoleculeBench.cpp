// Reading and loading large molecules: time against a plain fgets loop over the same file, and
// peak heap bytes per atom from a counting operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <string>

#include "bench/molecule/PdbTiler.h"
#include "config/EngineSettings.h"
#include "molecule/AssemblyBuild.h"
#include "molecule/Molecule.h"
#include "tests/support/CapsidFixture.h"

namespace {

// Every allocation carries its size in a header, so delete can count it down.
constexpr size_t kHeader = alignof(std::max_align_t);
std::atomic<size_t> heapNow{0};
std::atomic<size_t> heapPeak{0};

void* CountedAlloc(size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (raw == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<size_t*>(raw) = size;
    const size_t now = heapNow.fetch_add(size) + size;
    size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(raw) + kHeader;
}

void CountedFree(void* p) {
    if (p == nullptr) {
        return;
    }
    void* raw = static_cast<char*>(p) - kHeader;
    heapNow.fetch_sub(*static_cast<size_t*>(raw));
    std::free(raw);
}

struct Inputs {
    std::string dir;
    std::map<long, std::string> files;  // atom count asked for -> path
    std::map<long, size_t> atoms;       // atom lines written
};

Inputs& TheInputs() {
    static Inputs inputs;  // the bench program's own fixture, made once
    return inputs;
}

// Inputs by atom count; a negative count asks for lines cut after the coordinates, which read
// denser than the reader's first guess of one atom per 81 bytes.
const std::string& Input(long atoms) {
    Inputs& in = TheInputs();
    auto it = in.files.find(atoms);
    if (it == in.files.end()) {
        if (in.dir.empty()) {
            in.dir = MakeTempDir();
        }
        const std::string path = in.dir + "/tiled" + std::to_string(atoms) + ".pdb";
        in.atoms[atoms] = WriteTiledPdb(TESSALINE_DATA_DIR "/PDB/1tii.pdb", path,
                                        static_cast<size_t>(std::labs(atoms)), atoms < 0 ? 54 : 80);
        it = in.files.emplace(atoms, path).first;
    }
    return it->second;
}

void SetCounters(benchmark::State& state, size_t peakBytes) {
    const double atoms = static_cast<double>(TheInputs().atoms[state.range(0)]);
    state.counters["atoms"] = atoms;
    state.counters["peak_bytes_per_atom"] = static_cast<double>(peakBytes) / atoms;
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(std::filesystem::file_size(Input(state.range(0)))) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FgetsBaseline(benchmark::State& state) {
    const std::string& path = Input(state.range(0));
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        char line[256];
        size_t lines = 0;
        while (std::fgets(line, sizeof line, f) != nullptr) {
            ++lines;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    SetCounters(state, 0);
}

void BM_ReadPdb(benchmark::State& state) {
    const std::string& path = Input(state.range(0));
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak.store(before);
        {
            CMolecule m;
            if (!m.ReadPdb(path)) {
                state.SkipWithError(m.lastError.c_str());
                break;
            }
            benchmark::DoNotOptimize(m.atoms.data());
        }
        peak = heapPeak.load() - before;
    }
    SetCounters(state, peak);
}

void BM_Load(benchmark::State& state) {
    const std::string& path = Input(state.range(0));
    const EngineSettings settings(TheInputs().dir + "/Engine.ini");
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak.store(before);
        {
            CMolecule m;
            if (!m.Load(path, settings, nullptr)) {
                state.SkipWithError(m.lastError.c_str());
                break;
            }
            benchmark::DoNotOptimize(m.atoms.data());
        }
        peak = heapPeak.load() - before;
    }
    SetCounters(state, peak);
}

// The test capsid's 60 copies of a unit of range(0) chains of 50 helical residues (4 atoms each:
// 30 chains make a 6,000-atom unit, 360,000 atoms built): read, built and loaded, as a run
// with --assembly 1 does before its first frame.
void BM_LoadCapsidAssembly(benchmark::State& state) {
    Input(1000);  // makes the folder
    const std::string path = TheInputs().dir + "/capsid.cif";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const std::string text = fixtures::CapsidCif(static_cast<int>(state.range(0)), 50);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const EngineSettings settings(TheInputs().dir + "/Engine.ini");
    size_t peak = 0;
    size_t atoms = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak.store(before);
        {
            CMolecule m;
            std::string error;
            if (!m.ReadPdb(path) || !BuildAssembly(m, "1", error) ||
                !m.CompleteLoad(settings, nullptr)) {
                state.SkipWithError((m.lastError + error).c_str());
                break;
            }
            atoms = static_cast<size_t>(m.slotCount - 1);
            benchmark::DoNotOptimize(m.atoms.data());
        }
        peak = heapPeak.load() - before;
    }
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["peak_bytes_per_atom"] =
        atoms == 0 ? 0.0 : static_cast<double>(peak) / static_cast<double>(atoms);
}

// A molecule whose atoms all share one chain and residue number (blank residue columns, one
// huge ligand), at about one atom per 8 cubic angstrom with hydrogens and waters mixed in: the
// bond search from every atom may look at all atoms after it.
const std::vector<AtomRecord>& OneResidue(size_t count) {
    static std::map<size_t, std::vector<AtomRecord>> made;  // the bench program's own fixture
    std::vector<AtomRecord>& atoms = made[count];
    if (atoms.empty()) {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> coordinate(
            0.0f, std::cbrt(8.0f * static_cast<float>(count)));
        const char* names[] = {"C", "N", "O", "H", "CA", "C"};
        atoms.resize(count + 1);
        for (size_t k = 1; k <= count; ++k) {
            AtomRecord& a = atoms[k];
            a.serial = static_cast<int32_t>(k);
            std::strcpy(a.element, names[random() % 6]);
            std::strcpy(a.residueName, random() % 10 == 0 ? "HOH" : "LIG");
            a.chainId = 'A';
            a.residueNumber = 1;
            a.position = {coordinate(random), coordinate(random), coordinate(random)};
        }
    }
    return atoms;
}

// Every atom at the origin in one residue, as blank ATOM lines give them: no two may bond,
// and the search must find that out without comparing every pair.
const std::vector<AtomRecord>& OnePlace(size_t count) {
    static std::map<size_t, std::vector<AtomRecord>> made;  // the bench program's own fixture
    std::vector<AtomRecord>& atoms = made[count];
    if (atoms.empty()) {
        atoms.resize(count + 1);
        for (size_t k = 1; k <= count; ++k) {
            atoms[k].serial = static_cast<int32_t>(k);
        }
    }
    return atoms;
}

// Atoms on a 2 angstrom square grid in z = 0, one residue, and one atom far above: the cell box
// is then very tall, which a grid that numbers its cells row by row folds into few buckets.
const std::vector<AtomRecord>& PlaneAndAFarAtom(size_t count) {
    static std::map<size_t, std::vector<AtomRecord>> made;  // the bench program's own fixture
    std::vector<AtomRecord>& atoms = made[count];
    if (atoms.empty()) {
        const size_t side = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        atoms.resize(count + 2);
        for (size_t k = 1; k <= count + 1; ++k) {
            AtomRecord& a = atoms[k];
            a.serial = static_cast<int32_t>(k);
            std::strcpy(a.element, "C");
            std::strcpy(a.residueName, "LIG");
            a.chainId = 'A';
            a.residueNumber = 1;
            a.position = k <= count ? Vec3{static_cast<float>((k - 1) % side) * 2.0f,
                                           static_cast<float>((k - 1) / side) * 2.0f, 0.0f}
                                    : Vec3{0.0f, 0.0f, 125758.7f};
        }
    }
    return atoms;
}

void FindBondsOf(benchmark::State& state, const std::vector<AtomRecord>& atoms) {
    if (TheInputs().dir.empty()) {
        TheInputs().dir = MakeTempDir();
    }
    const EngineSettings settings(TheInputs().dir + "/Engine.ini");
    CMolecule m;
    for (auto _ : state) {
        state.PauseTiming();
        m.atoms = atoms;
        state.ResumeTiming();
        m.FindBonds(settings);
        benchmark::DoNotOptimize(m.atoms.data());
    }
    state.counters["atoms"] = static_cast<double>(state.range(0));
}

void BM_FindBondsOneResidue(benchmark::State& state) {
    FindBondsOf(state, OneResidue(static_cast<size_t>(state.range(0))));
}

void BM_FindBondsOnePlace(benchmark::State& state) {
    FindBondsOf(state, OnePlace(static_cast<size_t>(state.range(0))));
}

void BM_FindBondsPlaneAndAFarAtom(benchmark::State& state) {
    FindBondsOf(state, PlaneAndAFarAtom(static_cast<size_t>(state.range(0))));
}

BENCHMARK(BM_FgetsBaseline)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(-1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPdb)->Arg(100'000)->Arg(1'000'000)->Arg(-1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCapsidAssembly)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBondsOneResidue)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBondsOnePlace)
    ->Arg(50'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBondsPlaneAndAFarAtom)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) {
    return CountedAlloc(size);
}
void* operator new[](size_t size) {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    CountedFree(p);
}

int main(int argc, char** argv) {
    // The molecule reads its element and residue tables from the current directory.
    std::filesystem::current_path(TESSALINE_DATA_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTree(TheInputs().dir);
    return 0;
}
