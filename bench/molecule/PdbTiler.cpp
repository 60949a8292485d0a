// Tiles a sample molecule into a large PDB file.
#include "bench/molecule/PdbTiler.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

// Copies stand on a grid this far apart (angstrom), far enough that no bond joins two copies,
// near enough that coordinates keep to their eight columns.
constexpr float kCopySpacing = 120.0f;
// Copies fill x, then y, each wrapping after 8, while z grows without limit: copy 73 is shifted by
// 120 along each axis (73 % 8 = 1, 73 / 8 % 8 = 1, 73 / 64 = 1).
constexpr int kGridSide = 8;

// from_chars does not skip leading blanks, so they are stripped first. A blank or unreadable field
// gives 0.
float ReadCoordinate(std::string_view field) {
    while (!field.empty() && field.front() == ' ') {
        field.remove_prefix(1);
    }
    float value = 0.0f;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// value right-aligned in width columns with 3 decimals, independent of the locale.
void PutFixed(std::string& line, size_t at, size_t width, float value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    const size_t n = static_cast<size_t>(r.ptr - text);
    // Exactly width characters are put back, so later columns stay in place: 12.5 becomes "
    // 12.500", and a text that is too long loses its last decimals, 10000.123 becoming "10000.12".
    line.replace(
        at, width,
        std::string(width - std::min(width, n), ' ') + std::string(text, std::min(width, n)));
}

void PutInt(std::string& line, size_t at, size_t width, long value) {
    std::string digits = std::to_string(value);
    // Unlike PutFixed this does not cut: more digits than width would lengthen the line and move
    // every later column, so callers keep the value within width.
    line.replace(at, width, std::string(width - std::min(width, digits.size()), ' ') + digits);
}

}  // namespace

// Only whole copies are written, so the result can exceed atomCount: 3 sample lines and a request
// for 10 give 4 copies and 12 atoms.
size_t WriteTiledPdb(const std::string& samplePath, const std::string& outPath, size_t atomCount,
                     size_t lineLength) {
    std::ifstream in(samplePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // The z field ends at column 54, so a shorter line has no complete position and is left
        // out.
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 54) {
            // Cuts or pads, but never below 54 columns, which the coordinate edits further down
            // rely on.
            line.resize(std::max<size_t>(lineLength, 54), ' ');
            lines.push_back(line);
        }
    }
    // Also covers a sample that did not open. With no lines, written would stay 0 and the copy
    // loop would not end.
    if (lines.empty()) {
        return 0;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << "HEADER    TILED BENCHMARK INPUT\nTITLE     " << lines.size() << " ATOMS PER COPY\n";
    size_t written = 0;
    long serial = 0;
    for (int copy = 0; written < atomCount; ++copy) {
        const float dx = static_cast<float>(copy % kGridSide) * kCopySpacing;
        const float dy = static_cast<float>(copy / kGridSide % kGridSide) * kCopySpacing;
        const float dz = static_cast<float>(copy / (kGridSide * kGridSide)) * kCopySpacing;
        // Taken by value, so each copy is shifted from the sample's own coordinates and shifts do
        // not add up.
        for (std::string line : lines) {
            // Serials run on across copies; the modulo keeps them to five digits, with 99999
            // followed by 0.
            PutInt(line, 6, 5, ++serial % 100000);
            PutFixed(line, 30, 8, ReadCoordinate(std::string_view(line).substr(30, 8)) + dx);
            PutFixed(line, 38, 8, ReadCoordinate(std::string_view(line).substr(38, 8)) + dy);
            PutFixed(line, 46, 8, ReadCoordinate(std::string_view(line).substr(46, 8)) + dz);
            out << line << '\n';
        }
        written += lines.size();
    }
    out << "END\n";
    return out ? written : 0;
}

// The sample is read completely before writing, because the letter blocks depend on the number of
// distinct chains and the ribbon records of all copies precede the first atom.
bool WriteGridTiledPdb(const std::string& samplePath, const std::string& outPath, int copies,
                       float spacing) {
    std::ifstream in(samplePath);
    std::vector<std::string> atoms, ribbons;
    std::string chains;  // in order of first appearance
    for (std::string line; std::getline(in, line);) {
        const bool atom = line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0;
        if (atom && line.size() >= 54) {
            // Padding to 80 keeps the optional columns and guarantees that the fixed positions
            // edited below exist.
            line.resize(std::max<size_t>(line.size(), 80), ' ');
            if (chains.find(line[21]) == std::string::npos)
                chains += line[21];
            atoms.push_back(line);
        } else if (line.rfind("HELIX", 0) == 0 || line.rfind("SHEET", 0) == 0) {
            line.resize(std::max<size_t>(line.size(), 80), ' ');
            ribbons.push_back(line);
        }
    }
    // More than 26 chains would make blocks 0, and chainOf would then take a remainder by zero.
    if (atoms.empty() || chains.empty() || chains.size() > 26 || copies <= 0)
        return false;
    // The smallest cube that holds all copies: 20 copies need side 3, since 2 gives only 8 places.
    int side = 1;
    while (side * side * side < copies) ++side;
    // With 3 chains there are 8 blocks, A to X; copy 8 starts again at A.
    const size_t blocks = 26 / chains.size();
    const auto chainOf = [&](char original, int copy) {
        // The position in chains picks the letter within the copy's block: with chains A, B and
        // blank, B in copy 2 becomes 'A' + 2 * 3 + 1 = H. An id that no kept atom line uses stays
        // unchanged.
        const size_t k = chains.find(original);
        if (k == std::string::npos)
            return original;
        return static_cast<char>('A' + (static_cast<size_t>(copy) % blocks) * chains.size() + k);
    };
    std::ofstream out(outPath, std::ios::binary);
    out << "HEADER    TILED BENCHMARK INPUT\n";
    // Chain id columns of the records: HELIX start and end, SHEET start and end.
    for (int copy = 0; copy < copies; ++copy) {
        for (std::string line : ribbons) {
            const bool helix = line.rfind("HELIX", 0) == 0;
            for (size_t at : helix ? std::vector<size_t>{19, 31} : std::vector<size_t>{21, 32})
                line[at] = chainOf(line[at], copy);
            out << line << '\n';
        }
    }
    long serial = 0;
    for (int copy = 0; copy < copies; ++copy) {
        // With side 3 and spacing 80, copy 14 is shifted by 160, 80 and 80.
        const float d[3] = {static_cast<float>(copy % side) * spacing,
                            static_cast<float>(copy / side % side) * spacing,
                            static_cast<float>(copy / (side * side)) * spacing};
        for (std::string line : atoms) {
            PutInt(line, 6, 5, ++serial % 100000);
            line[21] = chainOf(line[21], copy);
            for (int axis = 0; axis < 3; ++axis) {
                const size_t at = 30 + 8 * static_cast<size_t>(axis);
                PutFixed(line, at, 8,
                         ReadCoordinate(std::string_view(line).substr(at, 8)) + d[axis]);
            }
            out << line << '\n';
        }
    }
    out << "END\n";
    return static_cast<bool>(out);
}

std::string MakeTempDir() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tessaline-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "/tmp";
}

void RemoveTree(const std::string& dir) {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing; the result
    // is ignored.
    std::filesystem::remove_all(dir, ec);
}
