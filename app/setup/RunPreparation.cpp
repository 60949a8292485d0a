#include "app/setup/RunPreparation.h"

#include <new>

#include "molecule/Molecule.h"
#include "molecule/unpacking/RegularFile.h"
#include "platform/system/ErrorText.h"
#include "render/DisplayEnumerator.h"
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
}

}  // namespace

std::string MoleculeFileProblem(const std::string& file) {
    CRegularFile opened;
    std::string error;
    return opened.Open(file, error) ? std::string() : opened.Reason();
}

std::string ReadMoleculeFile(const std::string& file, CMolecule& molecule) {
    const std::string problem = MoleculeFileProblem(file);
    if (!problem.empty())
        return "Couldn't open " + file + "\n" + problem;
    try {
        if (!molecule.ReadPdb(file)) {
            if (molecule.lastFailure == CMolecule::Failure::kOutOfMemory)
                return "Not enough memory to read " + file;
            return "Couldn't read " + file + "\n" + molecule.lastError;
        }
    } catch (const std::bad_alloc&) {
        return "Not enough memory to read " + file;
    }
    // Empty, binary or another format: a run would fly through an empty scene.
    if (!HasAtoms(molecule))
        return file + " holds no atoms\nNo ATOM or HETATM record was found in it.";
    return {};
}

RunPreparation PrepareRun(const RunChoice& choice) {
    if (choice.file.empty())
        return Refused("File Error", "No molecule file chosen\nChoose one with Load first.");
    try {
        // Read as the run will read it, so that what the run would not show stops it here.
        CMolecule molecule;
        const std::string problem = ReadMoleculeFile(choice.file, molecule);
        if (!problem.empty())
            return Refused("File Error", problem);
    } catch (const std::bad_alloc&) {
        // The molecule's tables.
        return Refused("File Error", "Not enough memory to read " + choice.file);
    }
    // Without a display mode there is no device to run on (no driver, no device, or no mode it
    // renders).
    if (choice.depth == 0)
        return Refused("ERROR", "No display resolution to start in");
    SetRunParameters(choice);
    return RunPreparation{true, {}, {}};
}
