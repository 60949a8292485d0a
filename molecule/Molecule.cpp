// The molecule's life: tables at construction, then read and derive in Load.
#include "molecule/Molecule.h"

#include "config/EngineSettings.h"
#include "molecule/TextureSource.h"
#include "molecule/readers/PdbBlock.h"

#include <algorithm>
#include <new>
#include <stdexcept>

CMolecule::CMolecule() {
    // A missing table is no error: its atoms and residues take the not-found values.
    atomTable.Load("Atoms.ini");
    aminoAcidTable.Load("AminoAcids.ini");
}

CMolecule::~CMolecule() = default;

bool TitleSaysPrediction(std::string_view title) {
    constexpr std::string_view kWords = "PREDICTION FOR";
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (size_t i = 0; i + kWords.size() <= title.size(); ++i) {
        size_t k = 0;
        while (k < kWords.size() && upper(title[i + k]) == kWords[k]) ++k;
        if (k == kWords.size())
            return true;
    }
    return false;
}

bool CMolecule::Load(std::string path, const EngineSettings& settings, CTextureSource* textures) {
    return ReadPdb(std::move(path)) && CompleteLoad(settings, textures);
}

bool CMolecule::CompleteLoad(const EngineSettings& settings, CTextureSource* textures) {
    try {
        CenterAtoms();
        FindBonds(settings);
        MarkUnbondedAtoms();
        ResolveSheetResidues();
        ResolveHelixResidues();
        if (!readSheets_.empty() || !readHelices_.empty() || !readConects_.empty() ||
            std::any_of(models_.begin(), models_.end(),
                        [](const Model& m) { return m.own != nullptr; })) {
            // Models of their own atoms find their bonds as the first model's were found.
            bondSettings_ = std::make_unique<EngineSettings>(settings);
        }
    } catch (const std::bad_alloc&) {
        FailForMemory();
        return false;
    } catch (const std::length_error&) {
        FailForMemory();  // a table longer than any memory could hold
        return false;
    }
    waterTexture = textures != nullptr ? textures->GetTexture("H2O.bmp") : nullptr;
    return true;
}

void CMolecule::FailForMemory() {
    lastFailure = Failure::kOutOfMemory;
    lastError = "out of memory";  // short enough to need no memory of its own
}

void CMolecule::ForgetRead() {
    atoms = {};
    ClearReadLists();
    assemblies_ = {};
    chainLabels_ = {};
    remark350_ = {};
    StartModelsEmpty();
}

void CMolecule::StartEmpty() {
    title.clear();
    compound.clear();
    author.clear();
    predictedModel = false;
    assemblies_ = {};
    chainLabels_ = {};
    remark350_ = {};
    lastFailure = Failure::kNone;
    lastError.clear();
    ClearReadLists();
    slotCount = 0;
    hetAtomCount = 0;
    sheetCount = 0;
    helixCount = 0;
    turnCount = 0;
    cAlphaCount = 0;
    waterCount = 0;
    atoms = {};
    sheets = {};
    helices = {};
    turns = {};
    cAlphas = {};
    waters = {};
    waterTexture = nullptr;
    StartModelsEmpty();
}

void CMolecule::ClearReadLists() {
    // Swapped out rather than cleared, so the lists give their memory back at once.
    atomList = {};
    sheetList = {};
    helixList = {};
    turnList = {};
    cAlphaList = {};
    waterList = {};
    conectList = {};
    headerIdCode.clear();
}
