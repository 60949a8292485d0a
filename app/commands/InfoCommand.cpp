// The command-line file summary.
#include "app/commands/InfoCommand.h"

#include <cstdint>
#include <new>
#include <optional>
#include <ostream>

#include "app/setup/RunPreparation.h"
#include "config/EngineSettings.h"
#include "molecule/Molecule.h"

namespace {

void Row(std::ostream& out, const char* header, const std::string& data) {
    // One tab separates header and data, and a row is one line, whatever the file's texts hold.
    std::string text = data;
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    out << header << '\t' << text << '\n';
}

// Integers through std::to_string: "%d" has no locale-dependent form.
void Row(std::ostream& out, const char* header, int64_t value) {
    Row(out, header, std::to_string(value));
}

// Every stored partner entry of an atom with bonds becomes one line of the bond layer; a CONECT
// bond the file lists at both atoms is therefore counted twice, as it is drawn twice.
int64_t DrawnBondCount(const CMolecule& m) {
    int64_t count = 0;
    for (const AtomRecord& a : m.atoms) {
        if (a.serial == 0 || a.bondCount <= 0) {
            continue;
        }
        for (int32_t partner : a.bonds) {
            count += partner != -1 ? 1 : 0;
        }
    }
    return count;
}

int64_t UnbondedAtomCount(const CMolecule& m) {
    int64_t count = 0;
    for (const AtomRecord& a : m.atoms) {
        count += (a.serial != 0 && a.bondCount == -1) ? 1 : 0;
    }
    return count;
}

}  // namespace

std::vector<InfoRow> InfoRows(const CMolecule& m) {
    // Integers through std::to_string: "%d" has no locale-dependent form.
    std::vector<InfoRow> rows = {
        {"Title", m.title},
        {"Compound", m.compound},
        {"Author", m.author},
        {"Atoms", std::to_string(m.slotCount)},
        {"HetAtoms", std::to_string(m.hetAtomCount)},
        {"Sheets", std::to_string(m.sheetCount)},
        {"Helices", std::to_string(m.helixCount)},
        {"Turns", std::to_string(m.turnCount)},
        {"C-alpha Atoms", std::to_string(m.cAlphaCount)},
        {"Water Molecules", std::to_string(m.waterCount)},
    };
    if (!m.Assemblies().empty()) {
        rows.emplace_back("Assemblies", AssembliesSummary(m.Assemblies()));
    }
    return rows;
}

void PrintInfoRows(const CMolecule& m, std::ostream& out) {
    for (const auto& [header, data] : InfoRows(m)) {
        Row(out, header.c_str(), data);
    }
}

void PrintLoadRows(const CMolecule& m, std::ostream& out) {
    Row(out, "Bonds", DrawnBondCount(m));
    Row(out, "Unbonded Atoms", UnbondedAtomCount(m));
}

int RunInfoCommand(const std::string& file, bool load, std::ostream& out, std::ostream& err,
                   const std::string& assembly) {
    using Problem = MoleculeFileRead::Problem;
    const auto noMemory = [&] {
        err << "tessaline: not enough memory to read " << file << '\n';
        return kExitFailed;
    };
    try {
        // The settings the program itself loads with, from the run directory.
        std::optional<EngineSettings> settings;
        if (load) {
            settings.emplace("Engine.ini");
        }
        const MoleculeFileRead read = ReadMoleculeFile(file, assembly);
        switch (read.problem) {
            case Problem::kNone:
                break;
            case Problem::kOutOfMemory:
                return noMemory();
            case Problem::kCannotOpen:
            case Problem::kCannotRead:
                err << "tessaline: cannot read " << file << ": " << read.readerError << '\n';
                return kExitFailed;
            case Problem::kAssembly:
                err << "tessaline: cannot build the assembly of " << file << ": "
                    << read.assemblyError << '\n';
                return kExitFailed;
            case Problem::kNoAtoms: {
                // Refused as Info and Start refuse it, in the form of the other lines here.
                std::string text = MoleculeFileMessage(file, read);
                const size_t reason = text.find('\n');
                if (reason != std::string::npos) {
                    text.replace(reason, 1, ": ");
                }
                err << "tessaline: " << text << '\n';
                return kExitFailed;
            }
        }
        CMolecule& molecule = *read.molecule;
        if (load && !molecule.CompleteLoad(*settings, nullptr)) {
            return noMemory();
        }
        PrintInfoRows(molecule, out);
        if (load) {
            PrintLoadRows(molecule, out);
        }
        return kExitOk;
    } catch (const std::bad_alloc&) {
        // The settings or the rows themselves; the read answers for its own memory.
        return noMemory();
    }
}
