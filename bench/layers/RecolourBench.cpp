// What pressing C costs on a molecule of a million atoms: the mode's colours worked out from
// the whole molecule (chain order, B-factor range) and every vertex of the bond lines and the
// backbone recoloured in place, as one tick does it. The molecule is made in memory: chains of
// 1,000 atoms, each atom bonded to the next, every fourth a C-alpha, B-factors spread over
// 0-100. No device is needed. "vertices" is how many vertices take a new colour.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "layers/AtomColours.h"
#include "layers/BackboneLayer.h"
#include "layers/BondLayer.h"
#include "molecule/BFactor.h"
#include "molecule/Molecule.h"

namespace {

constexpr int32_t kAtoms = 1'000'000;
constexpr int32_t kChainAtoms = 1000;

CMolecule& Million() {
    static CMolecule* m = [] {
        auto* molecule = new CMolecule;
        CMolecule& mm = *molecule;
        mm.atoms.resize(static_cast<size_t>(kAtoms) + 1);
        constexpr char kChains[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int32_t i = 1; i <= kAtoms; ++i) {
            AtomRecord& a = mm.atoms[static_cast<size_t>(i)];
            a.serial = i;
            const int32_t chain = (i - 1) / kChainAtoms;
            const int32_t inChain = (i - 1) % kChainAtoms;
            a.chainId = kChains[static_cast<size_t>(chain) % (sizeof kChains - 1)];
            a.position =
                Vec3{1.5f * static_cast<float>(inChain), 2.0f * static_cast<float>(chain), 0.0f};
            a.bFactor = PackBFactor(static_cast<float>(i % 10001) / 100.0f);
            a.color = 0x909090;
            if (inChain + 1 < kChainAtoms) {
                a.bonds[0] = i + 1;
                a.bondCount = 1;
            }
            if (inChain % 4 == 0)
                mm.cAlphas.push_back(CAlphaRecord{i, inChain / 4 + 1, 0xC8C8C8, 0, a.chainId});
        }
        mm.slotCount = kAtoms + 1;
        mm.cAlphaCount = static_cast<int32_t>(mm.cAlphas.size());
        return molecule;
    }();
    return *m;
}

void BM_RecolourMillionAtoms(benchmark::State& state) {
    const CMolecule& m = Million();
    CBondLayer bonds(m);
    CBackboneLayer backbone(m);
    const ColourMode modes[] = {ColourMode::kChain, ColourMode::kBFactor, ColourMode::kConfidence,
                                ColourMode::kElement};
    const ColourMode mode = modes[state.range(0)];
    for (auto _ : state) {
        const CAtomColours colours(m, mode);
        bonds.Recolour(m, colours);
        backbone.Recolour(m, colours);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(ColourModeName(mode)));
    state.counters["vertices"] = static_cast<double>(
        2 * (kAtoms - kAtoms / kChainAtoms) + 2 * backbone.LineCount() + bonds.CrossCount() * 6);
}
BENCHMARK(BM_RecolourMillionAtoms)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
