// The PDB reader: fixed-column records into the molecule's texts, atom slots, C-alpha and water
// lists, secondary structure and CONECT bonds. A regular file is read in stretches on several
// threads, a window of stretches at a time; the serial rule is chained over the stretches in
// file order by their summaries alone, only stretches with atoms are kept, and these number their
// atoms and put them into their slots side by side again.
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "molecule/ElementCache.h"
#include "molecule/Molecule.h"
#include "molecule/ParallelFor.h"
#include "molecule/readers/LineStream.h"
#include "molecule/readers/MoleculeInput.h"
#include "molecule/readers/PdbAssemblies.h"
#include "molecule/readers/PdbBlock.h"
#include "molecule/readers/PdbBlockFile.h"
#include "molecule/readers/PdbLineParser.h"
#include "molecule/readers/PdbTexts.h"

namespace {

// Stretches of the file are this long: long enough that thread start-up and the line cut at
// each seam do not count, short enough that a stretch's text and the atoms read from it stay in
// the core's own cache while they are worked on (stretches of 2 MiB read a large file about a
// tenth slower), and many enough that threads finishing early find more work.
constexpr size_t kBlockBytes = size_t{256} << 10;
// Stretches read side by side before their records are gathered: at least this many, and this
// many per thread, so a thread seldom waits for the others at the end of a window.
constexpr size_t kMinWindow = 1024;
constexpr size_t kWindowPerThread = 64;
// Pieces per thread when the slots' pages are faulted in side by side.
constexpr size_t kBlocksPerThread = 4;
// Below this the slots are faulted in by the one thread that fills them.
constexpr size_t kMinParallelSlotBytes = size_t{4} << 20;

// Per-thread state while stretches are read.
struct Reader {
    explicit Reader(const CAminoAcidTable& residues) : parser(residues) {}
    CPdbLineParser parser;
    std::vector<char> buffer;
    PdbBlock scratch;
    size_t expectedAtoms = 0;  // room for the atoms of the next stretch
    std::string error;
};

}  // namespace

bool CMolecule::ReadPdb(std::string path) {
    return ReadPdb(std::move(path), PdbReadOptions{});
}

bool CMolecule::ReadPdb(std::string path, const PdbReadOptions& options) {
    try {
        StartEmpty();
        // Only stretches with atoms are kept until the slots are built; the rest of a stretch
        // goes into the molecule's texts, counts and lists as soon as its turn comes.
        std::vector<PdbBlock> kept;
        size_t threads = 1;
        bool read = ReadText(path, options, kept, threads, lastError);
        if (read) {
            KeepModels(kept);
        }
        if (!read || !PlaceAtoms(kept, threads, models_.empty() ? nullptr : &modelSlots_)) {
            ForgetRead();
            lastFailure = Failure::kUnreadable;
            return false;
        }
        kept = {};
        predictedModel = predictedModel || TitleSaysPrediction(title);
        if (!remark350_.empty()) {
            assemblies_ = ReadPdbAssemblies(remark350_);
            remark350_ = {};
        }
        sheets = std::move(sheetList);
        helices = std::move(helixList);
        turns = std::move(turnList);
        cAlphas = std::move(cAlphaList);
        waters = std::move(waterList);
        if (models_.size() > 1 && std::any_of(models_.begin(), models_.end(),
                                              [](const Model& m) { return m.own != nullptr; })) {
            readSheets_ = sheets;
            readHelices_ = helices;
            readConects_ = conectList;
        }
        ApplyConectRecords();
        ClearReadLists();
        return true;
    } catch (const PdbSerialRangeError& e) {
        ForgetRead();
        lastFailure = Failure::kUnreadable;
        lastError = e.message;
        return false;
    } catch (const std::bad_alloc&) {
        // Everything read so far is given back; nothing here asks for memory.
        ForgetRead();
        FailForMemory();
        return false;
    } catch (const std::length_error&) {
        // A list longer than any memory could hold.
        ForgetRead();
        FailForMemory();
        return false;
    }
}

bool CMolecule::ReadText(const std::string& path, const PdbReadOptions& options,
                         std::vector<PdbBlock>& kept, size_t& threads, std::string& error) {
    MoleculeInput input;
    if (!input.Open(path, error, options.unpackLimit)) {
        return false;
    }
    if (input.format == MoleculeFormat::kCif) {
        return ReadCif(*input.text, kept, threads, error);
    }
    if (input.format == MoleculeFormat::kCifWithoutBlock) {
        // Read as PDB text its rows would give atoms of nonsense; read as mmCIF it could hide
        // that the file's head is missing. Neither is guessed.
        error =
            "it holds mmCIF items (loop_, _atom_site.) but no data_ line before them, which "
            "every mmCIF file begins with; add one, such as data_1ABC, as its first line";
        return false;
    }
    if (input.packed || options.lineByLine) {
        return ReadLineByLine(std::move(input.text), input.file.Size(), kept, error);
    }
    // Only a plain file can be read by offsets, through the descriptor its format was told by.
    input.text.reset();
    return ReadBlocks(input.file, options, kept, threads, error);
}

bool CMolecule::ReadBlocks(const CRegularFile& regularFile, const PdbReadOptions& options,
                           std::vector<PdbBlock>& kept, size_t& threads, std::string& error) {
    const CPdbBlockFile file(regularFile);
    const size_t size = file.Size();
    const size_t cores = options.threads != 0 ? options.threads : UsableCores();
    const size_t blockBytes = options.blockBytes != 0 ? options.blockBytes : kBlockBytes;
    const size_t count = std::max<size_t>(1, (size + blockBytes - 1) / blockBytes);
    threads = std::min(cores, count);
    // The stretches are read a window at a time, so what is kept for them follows the atoms
    // found, not the size of the file (a huge sparse file holds none).
    const size_t window = std::min(count, std::max(kMinWindow, threads * kWindowPerThread));

    std::vector<Reader> readers;
    readers.reserve(threads);
    for (size_t t = 0; t < threads; ++t) {
        readers.emplace_back(aminoAcidTable);
    }
    std::vector<PdbBlock> blocks;
    for (size_t start = 0; start < count; start += window) {
        const size_t pieces = std::min(window, count - start);
        blocks.clear();
        blocks.resize(pieces);
        // Every stretch is read: the models after the first keep their coordinates.
        std::atomic<size_t> failedAt{pieces};
        const bool ok = ParallelFor(threads, pieces, [&](size_t piece, size_t worker) {
            Reader& r = readers[worker];
            r.scratch.Clear();
            r.scratch.atoms.reserve(r.expectedAtoms);
            const size_t from = (start + piece) * blockBytes;
            if (!file.ReadLines(from, std::min(size, from + blockBytes), r.buffer, r.parser,
                                r.scratch, r.error)) {
                for (size_t seen = failedAt; piece < seen;) {
                    if (failedAt.compare_exchange_weak(seen, piece)) {
                        break;
                    }
                }
                return false;
            }
            // Stretches are alike in length, so the last one's atoms plus a little make room for
            // the next without growing, and the list can then be handed over as it is.
            const size_t atomsRead = r.scratch.atoms.size();
            r.expectedAtoms = atomsRead + atomsRead / (2 * PdbBlock::kAtomsPerSparePlace);
            blocks[piece].AssignCompact(r.scratch);
            blocks[piece].SumUpSerials();
            return true;
        });
        if (!ok) {
            for (const Reader& r : readers) {
                if (!r.error.empty()) {
                    error = r.error;
                }
            }
            // Only what was read before the failure counts.
            blocks.resize(std::min(blocks.size(), failedAt.load()));
            GatherBlocks(blocks, kept);
            return false;
        }
        GatherBlocks(blocks, kept);
    }
    return true;
}

bool CMolecule::ReadLineByLine(std::unique_ptr<CByteSource> text, size_t fileSize,
                               std::vector<PdbBlock>& kept, std::string& error) {
    CLineStream stream;
    stream.Open(std::move(text), fileSize);
    CPdbLineParser parser(aminoAcidTable);
    std::vector<PdbBlock> blocks(1);
    PdbBlock& block = blocks[0];
    std::string_view line;
    while (stream.Next(line)) {
        parser.ParseLine(line, block);
    }
    block.SumUpSerials();
    GatherBlocks(blocks, kept);
    if (stream.Failed()) {
        error = stream.error;
        return false;
    }
    return true;
}

bool CMolecule::GatherBlocks(std::vector<PdbBlock>& blocks, std::vector<PdbBlock>& kept) {
    // Only the blocks' summaries are chained here; each block numbers its own atoms when they
    // are placed. Of what follows the first ENDMDL only the later models' atoms are taken.
    for (PdbBlock& b : blocks) {
        const bool recordsTaken = !endmdlSeen_;
        SplitModels(b);
        endmdlSeen_ = endmdlSeen_ || b.ended;
        if (!recordsTaken) {
            b.sheets.clear();
            b.helices.clear();
            b.turns.clear();
            b.conects.clear();
            b.title.clear();
            b.compound.clear();
            b.author.clear();
            b.remark350.clear();
            b.texts.Clear();
        }
        title += b.title;
        compound += b.compound;
        author += b.author;
        remark350_ += b.remark350;
        AppendTexts(b.texts);
        hetAtomCount += b.hetAtoms;
        b.serialBase = slotCount;
        const int64_t highest = b.serials.HighestAfter(slotCount);
        if (highest > kMaxSerial) {
            // Only a file of more than two thousand million atoms gets here: every atom takes a
            // serial above the one before it unless it repeats it.
            throw PdbSerialRangeError{"its atoms would take serials past " +
                                      std::to_string(kMaxSerial) +
                                      ", the highest an atom can have"};
        }
        slotCount = static_cast<int32_t>(highest);
        b.cAlphaBase = static_cast<size_t>(cAlphaCount);
        b.waterBase = static_cast<size_t>(waterCount);
        cAlphaCount += static_cast<int32_t>(b.cAlphas.size());
        waterCount += static_cast<int32_t>(b.waters.size());
        sheetCount += static_cast<int32_t>(b.sheets.size());
        helixCount += static_cast<int32_t>(b.helices.size());
        turnCount += static_cast<int32_t>(b.turns.size());
        for (SheetRecord& s : b.sheets) {
            s.cAlphasBefore += static_cast<int32_t>(b.cAlphaBase);
        }
        for (HelixRecord& h : b.helices) {
            h.cAlphasBefore += static_cast<int32_t>(b.cAlphaBase);
        }
        sheetList.insert(sheetList.end(), b.sheets.begin(), b.sheets.end());
        helixList.insert(helixList.end(), b.helices.begin(), b.helices.end());
        turnList.insert(turnList.end(), b.turns.begin(), b.turns.end());
        conectList.insert(conectList.end(), b.conects.begin(), b.conects.end());
        if (!b.atoms.empty()) {
            PdbBlock& k = kept.emplace_back();
            k.atoms = std::move(b.atoms);
            k.cAlphas = std::move(b.cAlphas);
            k.waters = std::move(b.waters);
            k.serialBase = b.serialBase;
            k.cAlphaBase = b.cAlphaBase;
            k.waterBase = b.waterBase;
        }
    }
    return endmdlSeen_;
}

void CMolecule::AppendTexts(const PdbTextLines& texts) {
    if (headerIdCode.empty()) {
        headerIdCode = texts.idCode;
    }
    for (const PdbTextLine& line : texts.lines) {
        std::string& text = line.kind == PdbText::kTitle      ? title
                            : line.kind == PdbText::kCompound ? compound
                                                              : author;
        AppendPdbTextPiece(text, PdbTextPiece(line.columns, headerIdCode));
    }
}

bool CMolecule::PlaceAtoms(std::vector<PdbBlock>& blocks, size_t threads,
                           std::vector<int32_t>* order) {
    slotCount += 1;
    const size_t slots = static_cast<size_t>(slotCount);
    atoms.reserve(slots);
    // The slots are new memory: every page of it faults on its first touch, and the kernel
    // clears it then. Asking the kernel to fault the pages in on all threads first, before any
    // slot exists, spreads that work; filling the slots afterwards runs at memory speed. It is
    // only a hint: where the kernel does not know it, the pages fault in while they are filled.
    const size_t bytes = slots * sizeof(AtomRecord);
    if (threads > 1 && bytes >= kMinParallelSlotBytes) {
        const uintptr_t page = static_cast<uintptr_t>(std::max(1L, sysconf(_SC_PAGESIZE)));
        const uintptr_t base = reinterpret_cast<uintptr_t>(atoms.data());
        const size_t pieces = threads * kBlocksPerThread;
        ParallelFor(threads, pieces, [&](size_t piece, size_t) {
            // Whole pages inside this piece's share of the storage.
            const uintptr_t from = (base + bytes * piece / pieces + page - 1) / page * page;
            const uintptr_t to = (base + bytes * (piece + 1) / pieces) / page * page;
            if (from < to) {
                madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
            }
            return true;
        });
    }
    atoms.resize(slots);

    // Every serial below comes out of the rule chained over the blocks, which GatherBlocks has
    // checked to end at slotCount - 1 at most: it fits an int32 and names a slot.
    const auto serialAfter = [](int32_t read, int32_t highest) {
        return static_cast<int32_t>(ApplySerialRule(read, highest));
    };
    // The first serial of each block's successor with atoms: an atom whose successor has the
    // same serial is replaced by it.
    std::vector<int32_t> nextSerial(blocks.size(), 0);
    for (size_t k = blocks.size(); k-- > 1;) {
        const PdbBlock& b = blocks[k];
        nextSerial[k - 1] =
            b.atoms.empty() ? nextSerial[k] : serialAfter(b.atoms[0].serial, b.serialBase);
    }
    cAlphaList.resize(static_cast<size_t>(cAlphaCount));
    waterList.resize(static_cast<size_t>(waterCount));
    std::vector<size_t> orderBase(blocks.size(), 0);
    if (order != nullptr) {
        size_t total = 0;
        for (size_t k = 0; k < blocks.size(); ++k) {
            orderBase[k] = total;
            total += blocks[k].atoms.size();
        }
        order->assign(total, 0);
    }
    std::vector<CElementCache> caches(std::max<size_t>(1, threads), CElementCache(atomTable));
    return ParallelFor(threads, blocks.size(), [&](size_t reversed, size_t worker) {
        // Last block first: the rule below alone decides which of two atoms with one serial
        // stays, never the order the threads happen to finish in.
        const size_t piece = blocks.size() - 1 - reversed;
        CElementCache& elements = caches[worker];
        PdbBlock& block = blocks[piece];
        std::vector<PdbAtomFields>& list = block.atoms;
        int32_t serial = list.empty() ? 0 : serialAfter(list[0].serial, block.serialBase);
        for (size_t i = 0; i < list.size(); ++i) {
            PdbAtomFields& f = list[i];
            const int32_t next =
                i + 1 < list.size() ? serialAfter(list[i + 1].serial, serial) : nextSerial[piece];
            f.serial = serial;
            if (next != serial) {
                AtomRecord& a = atoms[static_cast<size_t>(serial)];
                a.serial = serial;
                // memcpy of a fixed size is a plain move; std::copy here calls memmove.
                static_assert(sizeof a.element == sizeof f.element);
                static_assert(sizeof a.residueName == sizeof f.residueName);
                std::memcpy(a.element, f.element, sizeof a.element);
                std::memcpy(a.residueName, f.residueName, sizeof a.residueName);
                a.chainId = f.chainId;
                a.bFactor = f.bFactor;
                a.residueNumber = f.residueNumber;
                a.position = f.position;
                const ElementValues& values = elements.Get(a.element);
                a.color = values.color;
                a.vdwRadius = values.vdwRadius;
                a.charge = values.charge;
            }
            serial = next;
        }
        for (size_t j = 0; j < block.cAlphas.size(); ++j) {
            const PdbCAlpha& c = block.cAlphas[j];
            cAlphaList[block.cAlphaBase + j] = {
                list[c.atom].serial, c.residueNumber, c.color, c.property,
                c.chainId,           c.insertionCode, c.chain};
        }
        for (size_t j = 0; j < block.waters.size(); ++j) {
            waterList[block.waterBase + j] = list[block.waters[j]].serial;
        }
        if (order != nullptr) {
            for (size_t i = 0; i < list.size(); ++i) {
                (*order)[orderBase[piece] + i] = list[i].serial;
            }
        }
        block.atoms = {};  // done with: given back while the other blocks are placed
        return true;
    });
}

void CMolecule::ApplyConectRecords() {
    // Serials and partners that name no atom are dropped here: every later user indexes the
    // atom slots with them.
    const auto occupied = [this](int32_t s) {
        return s > 0 && s < slotCount && atoms[static_cast<size_t>(s)].serial != 0;
    };
    for (const ConectRecord& r : conectList) {
        if (!occupied(r.serial)) {
            continue;
        }
        AtomRecord& a = atoms[static_cast<size_t>(r.serial)];
        for (size_t k = 0; k < 4; ++k) {
            // Same position k, not the next free entry: a second line for the atom overwrites.
            if (r.partners[k] != -1 && occupied(r.partners[k])) {
                a.bonds[k] = r.partners[k];
                ++a.bondCount;
            }
        }
    }
}
