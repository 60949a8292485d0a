// What the first frame with helices costs before anything is drawn: the elements found from the
// records and their quads built and kept, for a long stretch of 5,000 C-alphas under 500 helix
// records. The records name one run (a file repeating one element), 500 different runs over the
// stretch (elements sharing most of their C-alphas), or the one run at the finest step. No
// device is needed: asking for an element's quads builds them all. "kept_MB" is what the layer
// keeps, "elements" the distinct runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "layers/RibbonLayer.h"
#include "molecule/Molecule.h"

namespace {

constexpr int32_t kResidues = 5000;
constexpr int32_t kRecords = 500;

enum Records { kOneRun = 0, kDistinctRuns = 1 };

// C-alphas along a helix of 3.8 angstrom steps, with their atoms, and the helix records.
void MakeMolecule(CMolecule& m, Records records) {
    m.atoms.resize(static_cast<size_t>(kResidues) + 1);
    for (int32_t i = 1; i <= kResidues; ++i) {
        AtomRecord& a = m.atoms[static_cast<size_t>(i)];
        a.serial = i;
        const float turn = 1.745f * static_cast<float>(i);  // 100 degrees a residue
        a.position =
            Vec3{2.3f * std::cos(turn), 2.3f * std::sin(turn), 1.5f * static_cast<float>(i)};
        m.cAlphas.push_back(CAlphaRecord{i, i, 0, 0});
    }
    m.slotCount = kResidues + 1;
    m.cAlphaCount = kResidues;
    for (int32_t k = 0; k < kRecords; ++k) {
        HelixRecord h;
        h.serial = k + 1;
        h.first = records == kOneRun ? 0 : k;
        h.last = kResidues - 1;
        m.helices.push_back(h);
    }
    m.helixCount = kRecords;
}

void BM_FirstHelixFrame(benchmark::State& state) {
    const Records records = static_cast<Records>(state.range(0));
    const float step = state.range(1) == 0 ? 0.1f : CRibbonLayer::kFinestStep;
    CMolecule molecule;
    MakeMolecule(molecule, records);
    size_t quads = 0;
    size_t elements = 0;
    for (auto _ : state) {
        CRibbonLayer helices(molecule, RibbonKind::kHelix);
        benchmark::DoNotOptimize(helices.QuadCount(0, 2.0f, step));
        quads = 0;
        for (int32_t k = 0; k < kRecords; ++k) {
            // Records of one run share its quads: count each run once.
            if (records == kDistinctRuns || k == 0)
                quads += helices.QuadCount(k, 2.0f, step);
        }
        elements = helices.ElementCount();
    }
    state.counters["kept_MB"] =
        static_cast<double>(quads * CRibbonLayer::kQuadBytes) / (1024.0 * 1024.0);
    state.counters["elements"] = static_cast<double>(elements);
}

BENCHMARK(BM_FirstHelixFrame)
    ->ArgNames({"distinct", "finest"})
    ->ArgsProduct({{kOneRun, kDistinctRuns}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
