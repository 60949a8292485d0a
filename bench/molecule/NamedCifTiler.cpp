/*
 * Reads a fixed-column PDB sample once, keeping the atom lines whole and the two ends of each
 * helix and strand, then writes one mmCIF data block of three loops: atoms, helices, strands. Each
 * loop walks the copies again and names chains through ChainName, so a range row carries the same
 * chain names as its copy's atom rows. Headings and values match by position alone, so a change to
 * a column list needs the same change in the row writer.
 */
#include "bench/molecule/NamedCifTiler.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Columns of a fixed-column record, trimmed; empty past the line's end.
std::string Field(const std::string& line, size_t first, size_t count) {
    // substr throws when the start lies past the end, so a line cut at 54 columns must give an
    // empty element here.
    if (first >= line.size())
        return {};
    std::string s = line.substr(first, count);
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Values are split at spaces, so an empty one would move every later value a column to the left.
std::string OrDot(const std::string& s) {
    return s.empty() ? "." : s;
}

// The chain name of a copy: the sample's letter ('W' for a blank one) and the copy number.
std::string ChainName(const std::string& letter, int copy) {
    // Two digits are a minimum: copy 7 of chain A is "A07", copy 100 is "A100".
    char number[16];
    std::snprintf(number, sizeof number, "%02d", copy);
    return (letter.empty() ? std::string("W") : letter) + number;
}

struct Range {
    std::string firstResidue, firstChain, firstNumber;
    std::string lastResidue, lastChain, lastNumber;
};

void WriteRange(std::ofstream& out, const std::string& head, const Range& r, int copy) {
    const std::string a = ChainName(r.firstChain, copy), b = ChainName(r.lastChain, copy);
    // The head fills the two columns before kRangeColumns; these fourteen values follow its order,
    // the author names first, then the same ends as label names.
    out << head << ' ' << r.firstResidue << ' ' << a << ' ' << r.firstNumber << " ? "
        << r.lastResidue << ' ' << b << ' ' << r.lastNumber << " ? " << r.firstResidue << ' ' << a
        << ' ' << r.firstNumber << ' ' << r.lastResidue << ' ' << b << ' ' << r.lastNumber << '\n';
}

const char* const kRangeColumns[] = {
    "beg_auth_comp_id",  "beg_auth_asym_id",  "beg_auth_seq_id",  "pdbx_beg_PDB_ins_code",
    "end_auth_comp_id",  "end_auth_asym_id",  "end_auth_seq_id",  "pdbx_end_PDB_ins_code",
    "beg_label_comp_id", "beg_label_asym_id", "beg_label_seq_id", "end_label_comp_id",
    "end_label_asym_id", "end_label_seq_id"};

}  // namespace

bool WriteGridTiledNamedCif(const std::string& samplePath, const std::string& outPath, int copies,
                            float spacing) {
    std::ifstream in(samplePath);
    std::vector<std::string> atoms;
    std::vector<Range> helices, strands;
    for (std::string line; std::getline(in, line);) {
        // The z field ends at column 54, so a shorter line lacks a full set of coordinates and is
        // dropped.
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 54) {
            atoms.push_back(line);
        } else if (line.rfind("HELIX", 0) == 0) {
            helices.push_back(Range{Field(line, 15, 3), Field(line, 19, 1), Field(line, 21, 4),
                                    Field(line, 27, 3), Field(line, 31, 1), Field(line, 33, 4)});
        } else if (line.rfind("SHEET", 0) == 0) {
            strands.push_back(Range{Field(line, 17, 3), Field(line, 21, 1), Field(line, 22, 4),
                                    Field(line, 28, 3), Field(line, 32, 1), Field(line, 33, 4)});
        }
    }
    // A sample that cannot be opened gives no lines and also ends here, before the output file is
    // created or truncated.
    if (atoms.empty() || copies <= 0)
        return false;
    // The smallest cube that holds all copies: 20 copies need side 3, since 8 are too few and 27
    // enough.
    int side = 1;
    while (side * side * side < copies) ++side;
    std::ofstream out(outPath, std::ios::binary);
    out << "data_TILED\n#\nloop_\n";
    for (const char* column :
         {"group_PDB", "id", "type_symbol", "label_atom_id", "label_alt_id", "label_comp_id",
          "label_asym_id", "label_seq_id", "pdbx_PDB_ins_code", "Cartn_x", "Cartn_y", "Cartn_z",
          "occupancy", "B_iso_or_equiv", "auth_seq_id", "auth_comp_id", "auth_asym_id",
          "auth_atom_id", "pdbx_PDB_model_num"}) {
        out << "_atom_site." << column << '\n';
    }
    // Runs on through all copies without wrapping, so each atom row has its own id.
    long serial = 0;
    char xyz[64];
    for (int copy = 0; copy < copies; ++copy) {
        // Copy number to grid cell, x fastest: with side 3, copy 14 is cell (2, 1, 1), shifted by
        // 160, 80, 80 at a spacing of 80.
        const double d[3] = {static_cast<double>(copy % side) * spacing,
                             static_cast<double>(copy / side % side) * spacing,
                             static_cast<double>(copy / (side * side)) * spacing};
        for (const std::string& line : atoms) {
            const std::string name = Field(line, 12, 4), residue = Field(line, 17, 3);
            const std::string chain = ChainName(Field(line, 21, 1), copy);
            const std::string number = Field(line, 22, 4);
            std::string element = Field(line, 76, 2);
            if (element.empty())
                element = name.substr(0, 1);
            std::snprintf(xyz, sizeof xyz, "%.3f %.3f %.3f", std::stod(Field(line, 30, 8)) + d[0],
                          std::stod(Field(line, 38, 8)) + d[1],
                          std::stod(Field(line, 46, 8)) + d[2]);
            // The order is that of the _atom_site headings above; xyz fills three of them.
            out << Field(line, 0, 6) << ' ' << ++serial << ' ' << element << ' ' << name << ' '
                << OrDot(Field(line, 16, 1)) << ' ' << residue << ' ' << chain << ' ' << number
                << " ? " << xyz << ' ' << OrDot(Field(line, 54, 6)) << ' '
                << OrDot(Field(line, 60, 6)) << ' ' << number << ' ' << residue << ' ' << chain
                << ' ' << name << " 1\n";
        }
    }
    out << "#\nloop_\n_struct_conf.conf_type_id\n_struct_conf.id\n";
    for (const char* column : kRangeColumns) out << "_struct_conf." << column << '\n';
    int id = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (const Range& r : helices)
            WriteRange(out, "HELX_P HELX_P" + std::to_string(++id), r, copy);
    }
    out << "#\nloop_\n_struct_sheet_range.sheet_id\n_struct_sheet_range.id\n";
    for (const char* column : kRangeColumns) out << "_struct_sheet_range." << column << '\n';
    id = 0;
    for (int copy = 0; copy < copies; ++copy) {
        // A copy's strands share one sheet id, while the range id runs on: with three strands,
        // copy 1 begins with "S1 4".
        for (const Range& r : strands)
            WriteRange(out, "S" + std::to_string(copy) + ' ' + std::to_string(++id), r, copy);
    }
    out << "#\n";
    // Stream errors stick, so an output that could not be opened is reported here, after the loops
    // have run.
    return static_cast<bool>(out);
}
