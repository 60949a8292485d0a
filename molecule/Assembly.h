// The biological assemblies a file defines: which chains are copied, and under which rotations
// and translations, to build the complex from the deposited unit. Only what the file says is
// kept here; the copies themselves are made elsewhere, on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One operator: x' = rotation * x + translation, row by row [r11 r12 r13 t1; r21 ... ; ... t3].
struct AssemblyTransform {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // The operator that applies right first, then this one.
    AssemblyTransform Then(const AssemblyTransform& right) const;
    bool IsFinite() const;
    bool operator==(const AssemblyTransform&) const = default;
};

// A set of chains and the copies made of them: one copy of every chain per transform, in this
// order.
struct AssemblyPart {
    // As the file names them. mmCIF: label_asym_id values (see AssemblyChainLabel for the chain
    // names the molecule keeps); PDB text: the chain letters of REMARK 350.
    std::vector<std::string> chains;
    std::vector<AssemblyTransform> transforms;
};

struct Assembly {
    std::string id;       // as the file writes it: "1", "2", ...
    std::string details;  // the archive's size word: "60-meric", "pentameric"; may be empty
    int64_t count = 0;    // mmCIF oligomeric_count; 0 when not given
    std::vector<AssemblyPart> parts;
    // Why the definition cannot be built, in words; empty when it can. The file still opens:
    // only a request for this assembly fails with it.
    std::string error;

    // The sum over parts of their transforms.
    size_t Copies() const;
    // "1 (60-meric, 60 copies)"; an assembly in error says "1 (error: ...)".
    std::string Summary() const;
};

// The assemblies of a file in one line, as the Info row shows them: summaries joined by "; ".
std::string AssembliesSummary(const std::vector<Assembly>& assemblies);

// An mmCIF chain as the assembly tables name it (label_asym_id) and as the molecule names it
// (auth_asym_id, or the label where the file has no auth column), with the atoms it holds: the
// serials of the first model's atoms, in runs [first, last] in file order. Several labels often
// share one author chain (a protein chain, its ligands and its waters), so copying by label is
// exact where copying by author chain is not.
struct AssemblyChainLabel {
    std::string label;
    std::string author;
    std::vector<std::pair<int32_t, int32_t>> serialRuns;
};
