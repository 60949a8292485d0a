// The file formats on a million atoms: mmCIF read by our reader against gemmi's own, in this
// process and as whole programs side by side ("tessaline --info" and the gemmi command-line
// tool, when installed); and a gzip-compressed PDB file against unpacking it alone and reading
// its plain text.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>
#include <filesystem>
#include <string>
#include <vector>

#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>

#include "bench/molecule/CifTiler.h"
#include "bench/molecule/PdbTiler.h"
#include "bench/support/ProcessRun.h"
#include "molecule/Molecule.h"

namespace {

// The size asked of both tilers. The counts they return are kept beside the paths, as whole copies
// can go past it.
constexpr size_t kAtoms = 1'000'000;

struct Inputs {
    std::string dir, cif, pdb, pdbGz;
    size_t cifAtoms = 0, pdbAtoms = 0;
};

const Inputs& TheInputs() {
    // The first call writes all three files and later calls return the same object, so every
    // benchmark reads the same bytes.
    static Inputs in = [] {  // the bench program's own fixture, made once
        Inputs i;
        i.dir = MakeTempDir();
        i.cif = i.dir + "/tiled.cif";
        i.pdb = i.dir + "/tiled.pdb";
        i.pdbGz = i.pdb + ".gz";
        i.cifAtoms = WriteTiledCif(TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif", i.cif, kAtoms);
        i.pdbAtoms = WriteTiledPdb(TESSALINE_DATA_DIR "/PDB/1tii.pdb", i.pdb, kAtoms);
        WriteGzip(i.pdb, i.pdbGz);
        return i;
    }();
    return in;
}

// The size is that of the file on disk in millions of bytes, so for the gzip file it is the
// compressed size.
void Counters(benchmark::State& state, const std::string& path, size_t atoms) {
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// One reader call serves the mmCIF, plain and gzip files, so the figures differ by input only.
// Each pass starts from an empty molecule, and its allocation and release are part of the time.
void Read(benchmark::State& state, const std::string& path, size_t atoms) {
    for (auto _ : state) {
        CMolecule m;
        // Atoms are numbered from slot 1, so fewer than two slots means that no atom was read.
        if (!m.ReadPdb(path) || m.slotCount < 2) {
            state.SkipWithError(m.lastError.c_str());
            break;
        }
        benchmark::DoNotOptimize(m.atoms.data());
    }
    Counters(state, path, atoms);
}

void BM_ReadMmcif(benchmark::State& state) {
    // The arguments are worked out before the timed loop in Read, so making the files is not
    // measured here.
    Read(state, TheInputs().cif, TheInputs().cifAtoms);
}

// gemmi's CIF parser building its whole document, then gemmi's structure from it.
void BM_GemmiDocument(benchmark::State& state) {
    for (auto _ : state) {
        gemmi::cif::Document doc = gemmi::cif::read_file(TheInputs().cif);
        benchmark::DoNotOptimize(doc.blocks.data());
    }
    Counters(state, TheInputs().cif, TheInputs().cifAtoms);
}

void BM_GemmiStructure(benchmark::State& state) {
    for (auto _ : state) {
        // The parse is included, so the time above that of BM_GemmiDocument is the cost of
        // building the structure.
        gemmi::Structure st = gemmi::make_structure(gemmi::cif::read_file(TheInputs().cif));
        benchmark::DoNotOptimize(st.models.data());
    }
    Counters(state, TheInputs().cif, TheInputs().cifAtoms);
}

void BM_ReadPdbPlain(benchmark::State& state) {
    Read(state, TheInputs().pdb, TheInputs().pdbAtoms);
}

void BM_ReadPdbGz(benchmark::State& state) {
    Read(state, TheInputs().pdbGz, TheInputs().pdbAtoms);
}

// Unpacking alone, into a buffer that is thrown away.
void BM_GunzipAlone(benchmark::State& state) {
    // Allocated once outside the loop and used again for each chunk, so memory for the output does
    // not enter the time.
    std::vector<char> chunk(size_t{1} << 20);
    for (auto _ : state) {
        gzFile f = gzopen(TheInputs().pdbGz.c_str(), "rb");
        // zlib accepts a buffer size only before the first read from the file.
        gzbuffer(f, 256 << 10);
        size_t total = 0;
        // gzread gives 0 at the end of the data and a negative number on an error; either ends the
        // loop.
        for (int n; (n = gzread(f, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0;) {
            total += static_cast<size_t>(n);
        }
        gzclose(f);
        benchmark::DoNotOptimize(total);
    }
    Counters(state, TheInputs().pdbGz, TheInputs().pdbAtoms);
}

// A whole program run, wall time; standard output goes nowhere.
void Process(benchmark::State& state, const std::vector<std::string>& args) {
    if (access(args[0].c_str(), X_OK) != 0) {
        state.SkipWithError((args[0] + " is not installed").c_str());
        return;
    }
    for (auto _ : state) {
        const ProcessRun run = RunProcess(args);
        if (!run.succeeded) {
            state.SkipWithError((args[0] + " failed").c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
    }
    Counters(state, TheInputs().cif, TheInputs().cifAtoms);
}

void BM_TessalineInfoMmcif(benchmark::State& state) {
    Process(state, {TESSALINE_EXE, "--info", TheInputs().cif});
}

// gemmi's tool: "validate" only parses the file; "contents" reads its structure and sums it up.
void BM_GemmiValidate(benchmark::State& state) {
    Process(state, {"/usr/bin/gemmi", "validate", TheInputs().cif});
}

void BM_GemmiContents(benchmark::State& state) {
    Process(state, {"/usr/bin/gemmi", "contents", TheInputs().cif});
}

}  // namespace

BENCHMARK(BM_ReadMmcif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GemmiDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GemmiStructure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPdbPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GunzipAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPdbGz)->Unit(benchmark::kMillisecond);
// Without UseManualTime the times set in Process would not be the ones reported; the same holds
// for the two gemmi runs below.
BENCHMARK(BM_TessalineInfoMmcif)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GemmiValidate)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GemmiContents)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The files are read again in every benchmark, so the folder can go only after the last one
    // has run.
    RemoveTree(TheInputs().dir);
    return 0;
}
