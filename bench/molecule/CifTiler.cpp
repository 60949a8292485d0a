// Tiles an mmCIF twin's atom table into a large mmCIF file; packs files with zlib.
#include "bench/molecule/CifTiler.h"

#include <zlib.h>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr float kCopySpacing = 120.0f;  // as the PDB tiler: no bond joins two copies
// Copies fill eight places along x, then eight rows along y, and layers in z as far as needed.
// Copy 75 sits at 3, 1, 1, so its shift is 360, 120, 120.
constexpr int kGridSide = 8;

// Three decimals. std::to_chars writes no terminating zero, so the string is cut at the end
// pointer it returns.
std::string Fixed(float value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, r.ptr);
}

}  // namespace

// Works in two passes: the sample is split into header, column tags and rows held in memory, then
// the rows are written again for each copy with new ids and shifted coordinates.
size_t WriteTiledCif(const std::string& samplePath, const std::string& outPath, size_t atomCount) {
    std::ifstream in(samplePath);
    std::string header;
    std::vector<std::string> tags;
    std::vector<std::vector<std::string>> rows;
    bool inAtoms = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("_atom_site.", 0) == 0) {
            inAtoms = true;
            tags.push_back(line);
        } else if (inAtoms && !line.empty() && line[0] != '#' && line[0] != '_' &&
                   line.rfind("loop_", 0) != 0) {
            // Words are matched to tags by position, so a row has to stand on one line with no
            // spaces inside a value.
            std::istringstream words(line);
            rows.emplace_back();
            for (std::string w; words >> w;) {
                rows.back().push_back(w);
            }
        } else if (inAtoms) {
            // The first blank, comment, loop_ or other tag line after the table ends the reading;
            // later categories are not copied.
            break;
        } else {
            header += line + "\n";
        }
    }
    size_t id = 0, x = 0, y = 0, z = 0;
    for (size_t k = 0; k < tags.size(); ++k) {
        id = tags[k] == "_atom_site.id" ? k : id;
        x = tags[k] == "_atom_site.Cartn_x" ? k : x;
        y = tags[k] == "_atom_site.Cartn_y" ? k : y;
        z = tags[k] == "_atom_site.Cartn_z" ? k : z;
    }
    // The table's own loop_ line comes before its first tag and so was kept as the header's last
    // line. The tags written after the header need it there.
    if (rows.empty() || header.rfind("loop_\n") != header.size() - 6) {
        return 0;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << header;
    for (const std::string& t : tags) {
        out << t << '\n';
    }
    size_t written = 0;
    // The count is tested only between copies, so the last one is always whole: with 5,684 rows,
    // asking for 1,000,000 gives 176 copies and 1,000,384 atoms.
    for (int copy = 0; written < atomCount; ++copy) {
        const float shift[3] = {static_cast<float>(copy % kGridSide) * kCopySpacing,
                                static_cast<float>(copy / kGridSide % kGridSide) * kCopySpacing,
                                static_cast<float>(copy / (kGridSide * kGridSide)) * kCopySpacing};
        // Each row is taken by value, so every shift is added to the sample's coordinates and not
        // to those of the copy before.
        for (std::vector<std::string> row : rows) {
            row[id] = std::to_string(++written);
            const size_t axes[3] = {x, y, z};
            for (int a = 0; a < 3; ++a) {
                row[axes[a]] = Fixed(std::stof(row[axes[a]]) + shift[a]);
            }
            for (size_t k = 0; k < row.size(); ++k) {
                out << row[k] << (k + 1 < row.size() ? ' ' : '\n');
            }
        }
    }
    out << "#\n";
    return out ? written : 0;
}

bool WriteGzip(const std::string& inPath, const std::string& outPath) {
    std::ifstream in(inPath, std::ios::binary);
    gzFile out = gzopen(outPath.c_str(), "wb6");
    if (!in || out == nullptr) {
        return false;
    }
    std::vector<char> chunk(size_t{1} << 20);
    bool ok = true;
    while (ok && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto n = static_cast<unsigned>(in.gcount());
        // The last read usually comes up short and ends the stream, but its bytes still count. A
        // read of no bytes, as after an exact multiple of the chunk, is no error.
        ok = n == 0 || gzwrite(out, chunk.data(), n) == static_cast<int>(n);
    }
    // Closing writes out what zlib still holds, so its result counts too. It stands first so that
    // the file is closed even after a failed write.
    return gzclose(out) == Z_OK && ok;
}
