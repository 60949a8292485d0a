// mmCIF files of many columns and many kept rows: reading them takes time in proportion to the
// file, whatever the number of columns, loops or pairs. Each file ends in a one-atom table so
// that it reads as a molecule (the pairs case's own atom is given as pairs). Peak memory is the
// process's: run one case at a time with
// --benchmark_filter to see a case's own (maxrss_MB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "bench/molecule/PdbTiler.h"
#include "molecule/Molecule.h"

namespace {

const char* const kOneAtom =
    "loop_\n_atom_site.id\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
    "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n1 N ALA 1 2 3\n";

// Each case's file, written once into the program's temporary folder.
const std::string& Input(const std::string& name, const std::function<void(std::ofstream&)>& body,
                         bool addAtom = true) {
    static const std::string dir = MakeTempDir();
    static std::map<std::string, std::string> made;
    auto [it, fresh] = made.try_emplace(name, dir + "/" + name + ".cif");
    if (fresh) {
        std::ofstream out(it->second, std::ios::binary);
        out << "data_bench\n";
        body(out);
        out << (addAtom ? kOneAtom : "");
    }
    return it->second;
}

void Read(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        CMolecule m;
        if (!m.ReadPdb(path)) {
            state.SkipWithError(m.lastError.c_str());
            break;
        }
        benchmark::DoNotOptimize(m.helixCount);
    }
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A loop of one column and one row for each of n columns of a kept category.
void BM_OneLineLoops(benchmark::State& state) {
    const auto n = state.range(0);
    Read(state, Input("loops" + std::to_string(n), [n](std::ofstream& out) {
             for (int64_t k = 0; k < n; ++k) {
                 out << "loop_ _struct_conf.x" << k << " v\n";
             }
         }));
}

// n tag-value pairs of the atom table, none of them read.
void BM_AtomSitePairs(benchmark::State& state) {
    const auto n = state.range(0);
    Read(
        state,
        Input(
            "pairs" + std::to_string(n),
            [n](std::ofstream& out) {
                for (int64_t k = 0; k < n; ++k) {
                    out << "_atom_site.x" << k << " v\n";
                }
                out << "_atom_site.id 1\n_atom_site.label_atom_id N\n_atom_site.label_comp_id ALA\n"
                       "_atom_site.Cartn_x 1\n_atom_site.Cartn_y 2\n_atom_site.Cartn_z 3\n";
            },
            false));
}

// One loop of a kept category with n columns and one row.
void BM_WideLoop(benchmark::State& state) {
    const auto n = state.range(0);
    Read(state, Input("wide" + std::to_string(n), [n](std::ofstream& out) {
             out << "loop_\n";
             for (int64_t k = 0; k < n; ++k) {
                 out << "_struct_conf.x" << k << "\n";
             }
             for (int64_t k = 0; k < n; ++k) {
                 out << "v ";
             }
             out << "\n";
         }));
}

// n helices in the wwPDB's _struct_conf columns, all of them read.
void BM_ManyHelices(benchmark::State& state) {
    const auto n = state.range(0);
    Read(state, Input("helices" + std::to_string(n), [n](std::ofstream& out) {
             out << "loop_\n";
             for (const char* item : {"conf_type_id",
                                      "id",
                                      "pdbx_PDB_helix_id",
                                      "beg_label_comp_id",
                                      "beg_label_asym_id",
                                      "beg_label_seq_id",
                                      "pdbx_beg_PDB_ins_code",
                                      "end_label_comp_id",
                                      "end_label_asym_id",
                                      "end_label_seq_id",
                                      "pdbx_end_PDB_ins_code",
                                      "beg_auth_comp_id",
                                      "beg_auth_asym_id",
                                      "beg_auth_seq_id",
                                      "end_auth_comp_id",
                                      "end_auth_asym_id",
                                      "end_auth_seq_id",
                                      "pdbx_PDB_helix_class",
                                      "details",
                                      "pdbx_PDB_helix_length"}) {
                 out << "_struct_conf." << item << "\n";
             }
             for (int64_t k = 0; k < n; ++k) {
                 out << "HELX_P HELX_P" << k + 1 << " AA" << k + 1
                     << " ALA B 1 ? ALA B 3 ? ALA AA 101 ALA AA 103 1 ? 3\n";
             }
         }));
}

}  // namespace

BENCHMARK(BM_OneLineLoops)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomSitePairs)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideLoop)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyHelices)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
