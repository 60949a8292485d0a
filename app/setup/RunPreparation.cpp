#include "app/setup/RunPreparation.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "molecule/AssemblyBuild.h"
#include "molecule/Molecule.h"
#include "molecule/unpacking/RegularFile.h"
#include "platform/system/ErrorText.h"
#include "render/DisplayEnumerator.h"
#include "world/MoleculeCache.h"
#include "world/RunParameters.h"

namespace {

RunPreparation Refused(std::string caption, std::string text) {
    return RunPreparation{false, std::move(caption), std::move(text)};
}

bool HasAtoms(const CMolecule& molecule) {
    for (const AtomRecord& atom : molecule.atoms) {
        if (atom.serial != 0)
            return true;
    }
    return false;
}

void SetRunParameters(const RunChoice& choice) {
    SelectedDriver = choice.driver;
    SelectedDevice = choice.device;
    ScreenWidth = choice.width;
    ScreenHeight = choice.height;
    ScreenBitDepth = choice.depth;
    Windowed = choice.windowed;
    PdbFileName = choice.file;
    AssemblyId = choice.assembly;
}

}  // namespace

std::string MoleculeFileProblem(const std::string& file) {
    CRegularFile opened;
    std::string error;
    return opened.Open(file, error) ? std::string() : opened.Reason();
}

MoleculeFileRead::MoleculeFileRead() = default;
MoleculeFileRead::MoleculeFileRead(MoleculeFileRead&&) noexcept = default;
MoleculeFileRead& MoleculeFileRead::operator=(MoleculeFileRead&&) noexcept = default;
MoleculeFileRead::~MoleculeFileRead() = default;

MoleculeFileRead ReadMoleculeFile(const std::string& file, const std::string& assembly) {
    using Problem = MoleculeFileRead::Problem;
    MoleculeFileRead read;
    try {
        auto molecule = std::make_unique<CMolecule>();
        if (!molecule->ReadPdb(file)) {
            if (molecule->lastFailure == CMolecule::Failure::kOutOfMemory) {
                read.problem = Problem::kOutOfMemory;
                return read;
            }
            read.readerError = molecule->lastError;
            // Asked only now, so that a file that reads is opened by the reader alone; a file
            // the reader could not open is one that cannot be opened at all.
            read.openReason = MoleculeFileProblem(file);
            read.problem = read.openReason.empty() ? Problem::kCannotRead : Problem::kCannotOpen;
            return read;
        }
        // Empty, binary or another format: a run would fly through an empty scene.
        if (!HasAtoms(*molecule)) {
            read.problem = Problem::kNoAtoms;
            return read;
        }
        if (!assembly.empty() && !BuildAssembly(*molecule, assembly, read.assemblyError)) {
            read.problem = Problem::kAssembly;
            return read;
        }
        read.molecule = std::move(molecule);
        return read;
    } catch (const std::bad_alloc&) {
        // The molecule's tables, or the words of its failure; the reader itself gives back
        // what it read and says so by its result.
    } catch (const std::length_error&) {
        // A size beyond what a container can hold is the same lack of memory.
    }
    MoleculeFileRead failed;
    failed.problem = Problem::kOutOfMemory;
    return failed;
}

std::string MoleculeFileMessage(const std::string& file, const MoleculeFileRead& read) {
    switch (read.problem) {
        case MoleculeFileRead::Problem::kNone:
            break;
        case MoleculeFileRead::Problem::kCannotOpen:
            return "Couldn't open " + file + "\n" + read.openReason;
        case MoleculeFileRead::Problem::kCannotRead:
            return "Couldn't read " + file + "\n" + read.readerError;
        case MoleculeFileRead::Problem::kOutOfMemory:
            return "Not enough memory to read " + file;
        case MoleculeFileRead::Problem::kNoAtoms:
            return file + " holds no atoms\nNo ATOM or HETATM record was found in it.";
        case MoleculeFileRead::Problem::kAssembly:
            return "Couldn't build the assembly of " + file + "\n" + read.assemblyError;
    }
    return {};
}

RunPreparation PrepareRun(const RunChoice& choice) {
    if (choice.file.empty())
        return Refused("File Error", "No molecule file chosen\nChoose one with Load first.");
    // Read as the run will read it, so that what the run would not show stops it here.
    MoleculeFileRead read = ReadMoleculeFile(choice.file, choice.assembly);
    if (!read.molecule)
        return Refused("File Error", MoleculeFileMessage(choice.file, read));
    // Without a display mode there is no device to run on (no driver, no device, or no mode it
    // renders).
    if (choice.depth == 0)
        return Refused("ERROR", "No display resolution to start in");
    SetRunParameters(choice);
    // The run's scene takes this molecule instead of reading the file a second time.
    SeedMolecule(choice.file, std::move(read.molecule));
    return RunPreparation{true, {}, {}};
}
