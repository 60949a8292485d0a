// Tiles a sample molecule into a large PDB file.
#include "bench/molecule/PdbTiler.h"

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
constexpr int kGridSide = 8;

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
    line.replace(
        at, width,
        std::string(width - std::min(width, n), ' ') + std::string(text, std::min(width, n)));
}

void PutInt(std::string& line, size_t at, size_t width, long value) {
    std::string digits = std::to_string(value);
    line.replace(at, width, std::string(width - std::min(width, digits.size()), ' ') + digits);
}

}  // namespace

size_t WriteTiledPdb(const std::string& samplePath, const std::string& outPath, size_t atomCount,
                     size_t lineLength) {
    std::ifstream in(samplePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 54) {
            line.resize(std::max<size_t>(lineLength, 54), ' ');
            lines.push_back(line);
        }
    }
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
        for (std::string line : lines) {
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

std::string MakeTempDir() {
    char pattern[] = "/tmp/tessaline-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "/tmp";
}

void RemoveTree(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
