// Record kinds and fixed columns of PDB lines.
#include "molecule/readers/PdbLineParser.h"

#include <cstring>
#include <utility>

#include "config/ScanfConversions.h"
#include "molecule/BFactor.h"
#include "molecule/CAlphaName.h"
#include "molecule/readers/PdbNumbers.h"

namespace {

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
    kRemark,
    kEnd,
    kModel
};

// The first record name found inside the word decides, in this order.
constexpr std::pair<std::string_view, Record> kRecordNames[] = {
    {"COMPND", Record::kCompound}, {"AUTHOR", Record::kAuthor}, {"TITLE", Record::kTitle},
    {"ATOM", Record::kAtom},       {"HETATM", Record::kAtom},   {"CONECT", Record::kConect},
    {"SHEET", Record::kSheet},     {"HELIX", Record::kHelix},   {"TURN", Record::kTurn},
    {"ENDMDL", Record::kEnd},      {"REMARK", Record::kRemark}, {"MODEL", Record::kModel},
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

// The helpers below run several times for every atom line; they are marked inline so the
// compiler folds them into the line's parse, where the three coordinates then convert side by
// side.

// Columns are counted from 1. A column beyond the end of the line gives an empty text.
inline std::string_view From(std::string_view line, size_t column) {
    return column <= line.size() ? line.substr(column - 1) : std::string_view();
}

// The character at the column; a blank beyond the end of the line, as a blank column reads.
inline char CharAt(std::string_view line, size_t column) {
    return column <= line.size() ? line[column - 1] : ' ';
}

inline std::string_view Window(std::string_view line, size_t column, size_t width) {
    return From(line, column).substr(0, width);
}

// "%i" from the column on; a field that does not convert reads fallback.
inline int32_t IntAt(std::string_view text, int32_t fallback = 0) {
    int32_t value = fallback;
    return pdbnum::Int(text, value) ? value : fallback;
}

// "%f" from the column on, 0 when it does not convert; the usual column form is read straight.
float CoordinateAt(std::string_view text) {
    float value = 0.0f;
    return pdbnum::Coordinate(text, value) || pdbnum::OutOfLineFloat(text, value) ? value : 0.0f;
}

// Columns 31, 39 and 47. The usual column form of each is converted here, side by side; any
// other form goes the general way.
Vec3 CoordinatesAt(std::string_view line) {
    const std::string_view x = From(line, 31);
    const std::string_view y = From(line, 39);
    const std::string_view z = From(line, 47);
    Vec3 p;
    const bool usualX = pdbnum::Coordinate(x, p.x);
    const bool usualY = pdbnum::Coordinate(y, p.y);
    const bool usualZ = pdbnum::Coordinate(z, p.z);
    const bool usual = usualX && usualY && usualZ;
    return usual ? p : Vec3{CoordinateAt(x), CoordinateAt(y), CoordinateAt(z)};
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
inline void NameAt(std::string_view text, char (&name)[4], bool dropDigits) {
    std::memset(name, 0, sizeof name);
    size_t p = 0;
    while (p < text.size() && scan::IsSpace(text[p])) {
        ++p;
    }
    size_t n = 0;
    for (; p < text.size() && !scan::IsSpace(text[p]) && n < CPdbLineParser::kMaxNameLength; ++p) {
        const char c = text[p];
        if (!(dropDigits && c >= '0' && c <= '9')) {
            name[n++] = c;
        }
    }
}

}  // namespace

void CPdbLineParser::ParseLine(std::string_view line, PdbBlock& block) {
    const std::string_view word = FirstWord(line, kMaxRecordWord);
    if (word.empty()) {
        return;  // a blank line has no record kind
    }
    const Record kind = RecordKind(word);
    const auto mark = [&block](bool end) {
        block.marks.push_back({static_cast<uint32_t>(block.atoms.size()),
                               static_cast<uint32_t>(block.cAlphas.size()),
                               static_cast<uint32_t>(block.waters.size()), block.hetAtoms, end});
    };
    if (block.ended) {
        // After the first ENDMDL only the later models' atoms are read.
        if (kind == Record::kAtom) {
            ParseAtomLine(line, word, block);
        } else if (kind == Record::kEnd || (kind == Record::kModel && word == "MODEL")) {
            mark(kind == Record::kEnd);
        }
        return;
    }
    switch (kind) {
        case Record::kCompound:
            block.texts.Add(PdbText::kCompound, line);
            break;
        case Record::kAuthor:
            block.texts.Add(PdbText::kAuthor, line);
            break;
        case Record::kTitle:
            block.texts.Add(PdbText::kTitle, line);
            break;
        case Record::kAtom:
            ParseAtomLine(line, word, block);
            break;
        case Record::kConect: {
            ConectRecord r;
            r.serial = IntAt(Window(line, 7, 5));
            for (size_t k = 0; k < 4; ++k) {
                r.partners[k] = IntAt(Window(line, 12 + 5 * k, 5), -1);
            }
            block.conects.push_back(r);
            break;
        }
        case Record::kSheet:
            block.sheets.push_back({IntAt(From(line, 8)), IntAt(From(line, 12)),
                                    IntAt(From(line, 15)), IntAt(From(line, 23)),
                                    IntAt(From(line, 34)), IntAt(From(line, 39)), CharAt(line, 22),
                                    CharAt(line, 27), CharAt(line, 33), CharAt(line, 38)});
            block.sheets.back().cAlphasBefore = static_cast<int32_t>(block.cAlphas.size());
            break;
        case Record::kHelix:
            block.helices.push_back({IntAt(From(line, 8)), IntAt(From(line, 22)),
                                     IntAt(From(line, 34)), IntAt(From(line, 39)),
                                     IntAt(From(line, 72)), CharAt(line, 20), CharAt(line, 26),
                                     CharAt(line, 32), CharAt(line, 38)});
            block.helices.back().cAlphasBefore = static_cast<int32_t>(block.cAlphas.size());
            break;
        case Record::kTurn:
            block.turns.push_back(
                {IntAt(From(line, 8)), IntAt(From(line, 21)), IntAt(From(line, 32))});
            break;
        case Record::kRemark:
            // Only the biological assemblies are read from the remarks, after the whole file.
            if (word == "REMARK" && Window(line, 8, 3) == "350") {
                block.remark350.append(line).push_back('\n');
            }
            break;
        case Record::kEnd:
            mark(true);
            block.ended = true;
            break;
        case Record::kModel:
            if (word == "MODEL") {
                mark(false);
            }
            break;
        case Record::kNone:
            if (word == "HEADER") {
                block.texts.AddHeader(line);  // its id code tells old files' line marks
            }
            break;
    }
}

void CPdbLineParser::ParseAtomLine(std::string_view line, std::string_view word, PdbBlock& block) {
    PdbAtomFields& a = block.atoms.emplace_back();
    // The serial is read from its own columns only: read from column 7 on without a width, one
    // stray long number would ask for billions of slots. Five digits keep the slots bounded by
    // the input, and the serial rule still numbers wrapped or blank serials upwards.
    a.serial = IntAt(Window(line, 7, 5));
    const std::string_view name = FirstWord(From(line, 13), std::string_view::npos);
    NameAt(name, a.element, true);
    NameAt(From(line, 18), a.residueName, false);
    a.chainId = CharAt(line, 22);
    a.residueNumber = IntAt(From(line, 23));
    a.position = CoordinatesAt(line);
    float bFactor = 0.0f;
    if (pdbnum::Float(Window(line, 61, 6), bFactor))
        a.bFactor = PackBFactor(bFactor);
    if (word.find("HETATM") != std::string_view::npos) {
        ++block.hetAtoms;
    }
    const uint32_t place = static_cast<uint32_t>(block.atoms.size() - 1);
    if (IsCAlphaName(name)) {
        const ResidueValues& residue = residues_.Get(a.residueName);
        block.cAlphas.push_back(
            {place, a.residueNumber, residue.color, residue.property, a.chainId, CharAt(line, 27)});
    } else if (Is(a.residueName, 'H', 'O', 'H')) {
        block.waters.push_back(place);
    }
}
