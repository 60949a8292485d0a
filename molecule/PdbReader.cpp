// The PDB reader: fixed-column records into the molecule's texts, atom slots, C-alpha and water
// lists, secondary structure and CONECT bonds.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "config/ScanfConversions.h"
#include "molecule/ElementCache.h"
#include "molecule/LineStream.h"
#include "molecule/Molecule.h"
#include "molecule/PdbNumbers.h"
#include "molecule/ResidueCache.h"

namespace {

// A first word is read like scanf "%79s".
constexpr size_t kMaxRecordWord = 79;
// Atom and residue names keep at most this many characters (their fields hold 3 or 4).
constexpr size_t kMaxNameLength = 3;
// Atom slots are reserved up front as if every line were an 80-column ATOM record, at most
// kMaxReservedSlots. A denser file grows the slots to what the rest of it promises at the
// density seen so far, with a margin, so the slots are copied about once and never held twice
// over for long.
constexpr size_t kBytesPerAtomLine = 81;
constexpr size_t kMaxReservedSlots = size_t{4} << 20;
constexpr double kGrowthMargin = 1.05;
constexpr size_t kMinGrowth = 1024;

enum class Record {
    kNone,
    kCompound,
    kAuthor,
    kTitle,
    kAtom,
    kConect,
    kSheet,
    kHelix,
    kTurn,
    kEnd
};

// The first record name found inside the word decides, in this order.
constexpr std::pair<std::string_view, Record> kRecordNames[] = {
    {"COMPND", Record::kCompound}, {"AUTHOR", Record::kAuthor}, {"TITLE", Record::kTitle},
    {"ATOM", Record::kAtom},       {"HETATM", Record::kAtom},   {"CONECT", Record::kConect},
    {"SHEET", Record::kSheet},     {"HELIX", Record::kHelix},   {"TURN", Record::kTurn},
    {"ENDMDL", Record::kEnd},
};

Record RecordKind(std::string_view word) {
    // The two words of nearly every line of a large file hold no other record name.
    if (word == "ATOM" || word == "HETATM") {
        return Record::kAtom;
    }
    for (const auto& [name, kind] : kRecordNames) {
        if (word.find(name) != std::string_view::npos) {
            return kind;
        }
    }
    return Record::kNone;
}

// Columns are counted from 1. A column beyond the end of the line gives an empty text.
std::string_view From(std::string_view line, size_t column) {
    return column <= line.size() ? line.substr(column - 1) : std::string_view();
}

std::string_view Window(std::string_view line, size_t column, size_t width) {
    return From(line, column).substr(0, width);
}

// "%i" from the column on; a field that does not convert reads fallback.
int32_t IntAt(std::string_view text, int32_t fallback = 0) {
    int32_t value = fallback;
    return pdbnum::Int(text, value) ? value : fallback;
}

float FloatAt(std::string_view text) {
    float value = 0.0f;
    return pdbnum::Float(text, value) ? value : 0.0f;
}

bool Is(const char (&name)[4], char a, char b, char c) {
    return name[0] == a && name[1] == b && name[2] == c && name[3] == '\0';
}

// The first word from the start of text, like scanf "%79s" but never longer than maxLength.
std::string_view FirstWord(std::string_view text, size_t maxLength) {
    size_t p = 0;
    while (p < text.size() && scan::IsSpace(text[p])) {
        ++p;
    }
    size_t q = p;
    while (q < text.size() && !scan::IsSpace(text[q]) && q - p < maxLength) {
        ++q;
    }
    return text.substr(p, q - p);
}

// The word from the column on, optionally with every digit removed, cut to kMaxNameLength
// characters.
void NameAt(std::string_view text, char (&name)[4], bool dropDigits) {
    std::memset(name, 0, sizeof name);
    size_t p = 0;
    while (p < text.size() && scan::IsSpace(text[p])) {
        ++p;
    }
    size_t n = 0;
    for (; p < text.size() && !scan::IsSpace(text[p]) && n < kMaxNameLength; ++p) {
        const char c = text[p];
        if (!(dropDigits && c >= '0' && c <= '9')) {
            name[n++] = c;
        }
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && scan::IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && scan::IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Everything one read keeps besides the molecule itself.
struct CMolecule::ReadState {
    ReadState(const CAtomTable& atomTable, const CAminoAcidTable& aminoAcidTable,
              const CLineStream& lines)
        : elements(atomTable), residues(aminoAcidTable), stream(lines) {}
    CElementCache elements;
    CResidueCache residues;
    const CLineStream& stream;
    size_t atomLines = 0;
};

bool CMolecule::ReadPdb(std::string path) {
    title.clear();
    compound.clear();
    author.clear();
    lastError.clear();

    CLineStream stream;
    if (!stream.Open(path)) {
        lastError = stream.error;
        ClearReadLists();
        return false;
    }
    atoms.clear();
    atoms.reserve(std::min(stream.FileSize() / kBytesPerAtomLine + 2, kMaxReservedSlots));
    ReadState state(atomTable, aminoAcidTable, stream);

    std::string_view line;
    bool ended = false;
    while (!ended && stream.Next(line)) {
        const std::string_view word = FirstWord(line, kMaxRecordWord);
        if (word.empty()) {
            continue;  // a blank line has no record kind
        }
        switch (RecordKind(word)) {
            case Record::kCompound:
                compound += Trim(Window(line, 11, 62));
                break;
            case Record::kAuthor:
                author += Trim(Window(line, 11, 62));
                break;
            case Record::kTitle:
                title += Trim(Window(line, 11, 62));
                break;
            case Record::kAtom:
                ReadAtomLine(line, word, state);
                break;
            case Record::kConect: {
                ConectRecord r;
                r.serial = IntAt(Window(line, 7, 5));
                for (size_t k = 0; k < 4; ++k) {
                    r.partners[k] = IntAt(Window(line, 12 + 5 * k, 5), -1);
                }
                conectList.push_back(r);
                break;
            }
            case Record::kSheet:
                sheetList.push_back({IntAt(From(line, 8)), IntAt(From(line, 12)),
                                     IntAt(From(line, 15)), IntAt(From(line, 23)),
                                     IntAt(From(line, 34)), IntAt(From(line, 39))});
                ++sheetCount;
                break;
            case Record::kHelix:
                helixList.push_back({IntAt(From(line, 8)), IntAt(From(line, 22)),
                                     IntAt(From(line, 34)), IntAt(From(line, 39)),
                                     IntAt(From(line, 72))});
                ++helixCount;
                break;
            case Record::kTurn:
                turnList.push_back(
                    {IntAt(From(line, 8)), IntAt(From(line, 21)), IntAt(From(line, 32))});
                ++turnCount;
                break;
            case Record::kEnd:
                ended = true;  // only the first model is read
                break;
            case Record::kNone:
                break;
        }
    }
    if (stream.Failed()) {
        lastError = stream.error;
        atoms = {};
        ClearReadLists();
        return false;
    }

    slotCount += 1;
    atoms.resize(static_cast<size_t>(slotCount));  // atoms were written straight into their slots
    sheets = std::move(sheetList);
    helices = std::move(helixList);
    turns = std::move(turnList);
    cAlphas = std::move(cAlphaList);
    waters = std::move(waterList);
    ApplyConectRecords();
    ClearReadLists();
    return true;
}

void CMolecule::ReadAtomLine(std::string_view line, std::string_view word, ReadState& state) {
    // The serial is read from its own columns only: read from column 7 on without a width, one
    // stray long number would ask for billions of slots. Five digits keep the slots bounded by
    // the input, and the rule below still numbers wrapped or blank serials upwards.
    const int32_t read = IntAt(Window(line, 7, 5));
    const int32_t serial = (read == 0 || read < slotCount) ? slotCount + 1 : read;
    slotCount = serial;

    const size_t slot = static_cast<size_t>(serial);
    ++state.atomLines;
    if (slot >= atoms.size()) {
        if (slot >= atoms.capacity()) {
            const size_t consumed = std::max<size_t>(state.stream.Consumed(), 1);
            const size_t remaining =
                state.stream.FileSize() > consumed ? state.stream.FileSize() - consumed : 0;
            const double perByte =
                static_cast<double>(state.atomLines) / static_cast<double>(consumed);
            const size_t promised =
                slot + 1 +
                static_cast<size_t>(perByte * static_cast<double>(remaining) * kGrowthMargin);
            atoms.reserve(std::max(promised, atoms.capacity() + kMinGrowth));
        }
        atoms.resize(slot + 1);
    }
    // Serials never decrease, so writing each atom into its slot at once is the same as
    // collecting them first: a later atom with the same serial replaces the earlier one.
    AtomRecord& a = atoms[slot];
    a = AtomRecord{};
    a.serial = serial;
    NameAt(From(line, 13), a.element, true);
    NameAt(From(line, 18), a.residueName, false);
    a.chainId = line.size() >= 22 ? line[21] : ' ';
    a.residueNumber = IntAt(From(line, 23));
    a.position = {FloatAt(From(line, 31)), FloatAt(From(line, 39)), FloatAt(From(line, 47))};
    if (word.find("HETATM") != std::string_view::npos) {
        ++hetAtomCount;
    }
    const ElementValues& values = state.elements.Get(a.element);
    a.color = values.color;
    a.vdwRadius = values.vdwRadius;
    a.charge = values.charge;

    if (a.element[0] == 'C' && a.element[1] == 'A' && a.element[2] == '\0') {
        const ResidueValues& residue = state.residues.Get(a.residueName);
        cAlphaList.push_back({serial, a.residueNumber, residue.color, residue.property});
        ++cAlphaCount;
    } else if (Is(a.residueName, 'H', 'O', 'H')) {
        waterList.push_back(serial);
        ++waterCount;
    }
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
