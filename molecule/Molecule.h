// One molecule read from a PDB or mmCIF file: atoms indexed by serial number, the C-alpha chain,
// the water atoms, secondary structure, the header texts, and its own element and residue tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/AminoAcidTable.h"
#include "config/AtomTable.h"
#include "geometry/Vec3.h"
#include "molecule/Assembly.h"
#include "molecule/MoleculeRecords.h"

class CByteSource;
class CRegularFile;
class EngineSettings;
class CTextureSource;
struct TextureEntry;
struct PdbBlock;
struct PdbTextLines;

// How ReadPdb goes about a file; the results are the same whatever is chosen.
struct PdbReadOptions {
    size_t threads = 0;       // 0: every core the process may use
    size_t blockBytes = 0;    // stretch of the file one thread reads at a time; 0: chosen by size
    bool lineByLine = false;  // one thread, one line after the other, as for a packed file
    size_t unpackLimit = 0;   // most bytes a packed file may unpack to; 0: by its packed bytes
};

// Whether a title names a predicted model: it holds "PREDICTION FOR", in any case, as the
// predicted-model archive's titles do ("... V2.0 PREDICTION FOR HEMOGLOBIN ..."). Titles of
// measured structures of "predicted proteins" do not.
bool TitleSaysPrediction(std::string_view title);

class CMolecule {
public:
    // Loads "Atoms.ini" and "AminoAcids.ini" from the current directory; missing tables are fine.
    CMolecule();
    virtual ~CMolecule();

    CMolecule(const CMolecule&) = delete;
    CMolecule& operator=(const CMolecule&) = delete;

    // ReadPdb, then CompleteLoad.
    bool Load(std::string path, const EngineSettings& settings, CTextureSource* textures);
    // The rest of a load on what ReadPdb read: centre, bond, mark unbonded atoms, resolve sheet
    // and helix ends, fetch the water texture from textures (none when textures is null).
    // False when memory runs out on the way (lastFailure says so); no exception leaves it.
    bool CompleteLoad(const EngineSettings& settings, CTextureSource* textures);
    // Reads the file into texts, counts and arrays: PDB or mmCIF text, plain or gzip-compressed
    // (told by its bytes, not its name). False when it cannot be opened or read, is not a regular
    // file, or when memory runs out on the way; lastFailure and lastError then say which. Both
    // leave no exception to the caller.
    bool ReadPdb(std::string path);
    bool ReadPdb(std::string path, const PdbReadOptions& options);

    void ApplyConectRecords();
    void CenterAtoms();
    void FindBonds(const EngineSettings& settings);
    void AddBond(int32_t a, int32_t b);
    void MarkUnbondedAtoms();
    // Both look each element's ends up by chain, residue number and insertion code
    // (CCAlphaIndex); an element whose ends are not both C-alphas of one chain's run gets
    // kNoCAlpha for both.
    void ResolveSheetResidues();
    void ResolveHelixResidues();
    void ClearReadLists();

    // The models of the file (MODEL/ENDMDL, pdbx_PDB_model_num): 1 for a file of one. The
    // atoms, counts and lists are always those of the model shown, the first after a read.
    size_t ModelCount() const { return models_.empty() ? 1 : models_.size(); }
    size_t ShownModel() const { return shownModel_; }
    // Puts the atoms of model index (from 0) in place of the shown one's. A model with the
    // first model's atoms in the same order only moves them: the bonds, C-alphas and secondary
    // structure stay. Any other model is built from its own atoms, and after CompleteLoad its
    // bonds are found afresh from them. False when index names no model, or when memory runs
    // out (lastFailure says so; the molecule then holds no atoms).
    bool ShowModel(size_t index);
    // Forgets every model but the one shown, which is then the first and only one: for what
    // rebuilds the atoms themselves (an assembly), which the other models would not match.
    void KeepShownModelOnly();
    // The bytes the models keep beside the atoms shown (coordinates, their slots, own atoms).
    size_t ModelBytes() const;

    std::string title;
    std::string compound;
    std::string author;
    // A predicted model rather than a measured structure: an mmCIF file with per-residue
    // confidence scores (_ma_qa_metric_local), or any file whose title says it is a prediction
    // (TitleSaysPrediction). Its B-factors are then the model's confidence, 0-100.
    bool predictedModel = false;

    // The biological assemblies the file defines, in file order; empty for most files. One
    // whose definition cannot be built carries its error: the file still reads.
    const std::vector<Assembly>& Assemblies() const { return assemblies_; }
    // For an mmCIF file with assemblies: how the chain names of the assemblies' parts
    // (label_asym_id) map to the chain names the atoms keep, and which atoms each holds. Empty
    // for PDB text, whose REMARK 350 names chains as the atoms do.
    const std::vector<AssemblyChainLabel>& ChainLabels() const { return chainLabels_; }

    // Read lists, used only while a file is read. Atoms are kept in compact form per stretch of
    // the file and go into their slots from there (serials never decrease), which keeps a large
    // file from holding every atom twice at full size; atomList stays empty.
    std::vector<AtomRecord> atomList;
    std::vector<SheetRecord> sheetList;
    std::vector<HelixRecord> helixList;
    std::vector<TurnRecord> turnList;
    std::vector<CAlphaRecord> cAlphaList;
    std::vector<int32_t> waterList;
    std::vector<ConectRecord> conectList;
    // The id code of a PDB file's HEADER line, which tells an old file's line marks in the
    // columns 73-80 of its TITLE, COMPND and AUTHOR lines from text.
    std::string headerIdCode;

    int32_t slotCount = 0;  // highest serial + 1
    int32_t hetAtomCount = 0;
    std::vector<AtomRecord> atoms;  // slotCount slots, indexed by serial
    int32_t sheetCount = 0;
    std::vector<SheetRecord> sheets;
    int32_t helixCount = 0;
    std::vector<HelixRecord> helices;
    int32_t turnCount = 0;
    std::vector<TurnRecord> turns;
    int32_t cAlphaCount = 0;
    std::vector<CAlphaRecord> cAlphas;
    int32_t waterCount = 0;
    std::vector<int32_t> waters;  // serials of water-residue atoms

    CAtomTable atomTable;
    CAminoAcidTable aminoAcidTable;
    TextureEntry* waterTexture = nullptr;  // owned by the render device's texture cache

    // Why the last ReadPdb or Load failed: the file could not be read, or there was not enough
    // memory for what it holds.
    enum class Failure { kNone, kUnreadable, kOutOfMemory };
    Failure lastFailure = Failure::kNone;
    std::string lastError;  // the failure in words

private:
    // A model after the first: its coordinates alone where its atoms are the first model's
    // in the same order, else its own atoms as read.
    struct Model {
        std::vector<Vec3> positions;  // as read, in the first model's file order
        std::unique_ptr<PdbBlock> own;
    };
    std::vector<Model> models_;  // every model, the first too; empty for a file of one
    // The first model's atoms in file order by slot: where each model's coordinates go.
    std::vector<int32_t> modelSlots_;
    size_t shownModel_ = 0;
    Vec3 centre_;  // what CenterAtoms took off every position
    // Only while any model has atoms of its own: what its rebuilding starts from.
    std::vector<SheetRecord> readSheets_;
    std::vector<HelixRecord> readHelices_;
    std::vector<ConectRecord> readConects_;
    std::unique_ptr<EngineSettings> bondSettings_;  // set by CompleteLoad then
    // The read's model state while the blocks are gathered in file order.
    std::vector<PdbBlock> laterModels_;
    bool firstModelEnded_ = false;
    bool firstModelHasAtoms_ = false;
    bool endmdlSeen_ = false;
    size_t openModel_ = SIZE_MAX;  // the later model atoms go to; SIZE_MAX: none

    // Splits block's atoms at its model marks: the first model's stay, the later ones' go to
    // laterModels_.
    void SplitModels(PdbBlock& block);
    // From laterModels_ into models_, with the first model's atoms in kept (before placing).
    void KeepModels(const std::vector<PdbBlock>& kept);
    // The molecule's atoms, C-alphas and waters from one model's own atoms.
    bool RebuildFrom(const PdbBlock& own, bool first);
    void StartModelsEmpty();

    std::vector<Assembly> assemblies_;
    std::vector<AssemblyChainLabel> chainLabels_;
    std::string remark350_;  // a PDB text file's REMARK 350 lines while it is read

    // Everything a read fills in, back to what a new molecule holds: each read starts afresh.
    void StartEmpty();
    // Marks the last read or load as failed for want of memory; asks for none itself.
    void FailForMemory();
    // Gives back all a failed read had gathered, so the molecule holds nothing half-read.
    void ForgetRead();
    // Opens the file, tells its packing and format and reads it the way that fits.
    bool ReadText(const std::string& path, const PdbReadOptions& options,
                  std::vector<PdbBlock>& kept, size_t& threads, std::string& error);
    // Reads an mmCIF text's first data block and model into blocks and gathers them.
    bool ReadCif(CByteSource& text, std::vector<PdbBlock>& kept, size_t& threads,
                 std::string& error);
    // Reads the file's stretches and gathers them in file order; false with error when it cannot
    // be read. What was read before a failure is gathered.
    bool ReadBlocks(const CRegularFile& file, const PdbReadOptions& options,
                    std::vector<PdbBlock>& kept, size_t& threads, std::string& error);
    bool ReadLineByLine(std::unique_ptr<CByteSource> text, size_t fileSize,
                        std::vector<PdbBlock>& kept, std::string& error);
    // Texts, counts and read lists from the next blocks of the file in order, up to the first
    // that ended the read (true then); tells every block the highest serial before it. The
    // blocks with atoms go on to kept, with what placing their atoms needs.
    bool GatherBlocks(std::vector<PdbBlock>& blocks, std::vector<PdbBlock>& kept);
    // Joins a block's TITLE, COMPND and AUTHOR lines to the texts read before them.
    void AppendTexts(const PdbTextLines& texts);
    // Gives the gathered blocks' atoms their final serials and builds the atom slots and the
    // C-alpha and water lists from them; the blocks' atoms are given back on the way.
    // With order, the slot of every atom in file order goes there.
    bool PlaceAtoms(std::vector<PdbBlock>& blocks, size_t threads,
                    std::vector<int32_t>* order = nullptr);
};
