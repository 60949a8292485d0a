// Writes the seed corpus of the fuzz targets into DIR/archive, DIR/bitmap, DIR/ini, DIR/pdb,
// DIR/cif, DIR/gzip and DIR/xzbzip2:
// one bitmap of every depth and coding in both row orders, with odd widths; archives from empty
// to a few entries holding bitmaps; for the configuration readers the shipped tables, the
// default Engine.ini and an older, commented one; pieces of the sample molecules a few kilobytes
// long, and atoms piled on one place or spread over a plane in one residue.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "config/EngineSettings.h"
#include "tests/render/ResourceFixtures.h"
#include "tests/support/Gzip.h"
#include "tests/support/Pack.h"

namespace {

// The sample's lines in pieces of at most pieceBytes, each ending at a line end; every
// stride-th piece, and the first and the last.
void SavePieces(const std::filesystem::path& sample, const std::filesystem::path& dir,
                size_t pieceBytes, size_t stride) {
    std::ifstream in(sample, std::ios::binary);
    std::vector<std::string> pieces(1);
    for (std::string line; std::getline(in, line);) {
        if (pieces.back().size() + line.size() + 1 > pieceBytes) {
            pieces.emplace_back();
        }
        pieces.back() += line + "\n";
    }
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (k % stride == 0 || k + 1 == pieces.size()) {
            std::ofstream(dir / (sample.stem().string() + "_" + std::to_string(k) + ".pdb"),
                          std::ios::binary)
                << pieces[k];
        }
    }
}

void SavePdbSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const char* name : {"1hpv.pdb", "1tii.pdb", "il2.pdb"}) {
        SavePieces(std::filesystem::path(TESSALINE_DATA_DIR) / "PDB" / name, dir, 3000, 25);
    }
    std::string onePlace;
    for (int k = 0; k < 120; ++k) {
        onePlace += k % 3 == 0 ? "ATOM\n" : "HETATM\r\n";
    }
    std::ofstream(dir / "one_place.pdb", std::ios::binary) << onePlace;
    std::string plane;
    for (int k = 0; k < 80; ++k) {
        char line[96];
        std::snprintf(line, sizeof line, "ATOM  %5d  C   LIG A   1    %8.3f%8.3f%8.3f\n", k + 1,
                      (k % 9) * 1.5, (k / 9) * 1.5, k == 79 ? 125758.7 : 0.0);
        plane += line;
    }
    std::ofstream(dir / "plane.pdb", std::ios::binary) << plane;
    // Two biomolecules, one with a chain list continued and two operators.
    std::ofstream(dir / "assemblies.pdb", std::ios::binary)
        << "REMARK 350 BIOMOLECULE: 1\n"
           "REMARK 350 AUTHOR DETERMINED BIOLOGICAL UNIT: DIMERIC\n"
           "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A,\n"
           "REMARK 350                    AND CHAINS: B\n"
           "REMARK 350   BIOMT1   1  1.000000  0.000000  0.000000        0.00000\n"
           "REMARK 350   BIOMT2   1  0.000000  1.000000  0.000000        0.00000\n"
           "REMARK 350   BIOMT3   1  0.000000  0.000000  1.000000        0.00000\n"
           "REMARK 350   BIOMT1   2 -1.000000  0.000000  0.000000       41.98000\n"
           "REMARK 350   BIOMT2   2  0.000000 -1.000000  0.000000       41.98000\n"
           "REMARK 350   BIOMT3   2  0.000000  0.000000  1.000000        0.00000\n"
           "REMARK 350 BIOMOLECULE: 2\n"
           "REMARK 350 APPLY THE FOLLOWING TO CHAINS: B\n"
           "REMARK 350   BIOMT1   1  1.000000  0.000000  0.000000        0.00000\n"
        << plane.substr(0, 400);
}

// The mmCIF twins' small categories whole and their atom tables' first rows, without their data_
// line (the target writes its own); and small PDB and mmCIF texts gzip-compressed, without the
// two magic bytes (the gzip target writes them).
void SaveCifSeeds(const std::filesystem::path& dir, const std::filesystem::path& gzipDir) {
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(gzipDir);
    for (const char* name : {"1hpv", "1tii", "il2"}) {
        std::ifstream in(
            std::filesystem::path(TESSALINE_TEST_DATA_DIR) / "mmcif" / (std::string(name) + ".cif"),
            std::ios::binary);
        std::string seed, category;
        int rows = 0;
        bool keep = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("data_", 0) == 0) {
                continue;
            }
            if (line.rfind("loop_", 0) == 0 || line.empty() || line[0] == '#') {
                keep = false;
                rows = 0;
            } else if (line[0] == '_') {
                category = line.substr(0, line.find('.'));
                keep = category == "_atom_site" || category == "_struct" || category == "_entity" ||
                       category == "_audit_author" || category.rfind("_struct_", 0) == 0;
            } else if (category == "_atom_site" && ++rows > 40) {
                continue;
            }
            if (keep || line.rfind("loop_", 0) == 0) {
                seed += line + "\n";
            }
        }
        std::ofstream(dir / (std::string(name) + ".cif"), std::ios::binary) << seed;
        const std::string packed = fixtures::Gzip(seed.substr(0, 3000));
        std::ofstream(gzipDir / (std::string(name) + ".cif.gz"), std::ios::binary)
            << packed.substr(2);
        std::ifstream pdb(
            std::filesystem::path(TESSALINE_DATA_DIR) / "PDB" / (std::string(name) + ".pdb"),
            std::ios::binary);
        std::string head(3000, '\0');
        pdb.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(pdb.gcount()));
        const std::string packedPdb =
            fixtures::Gzip(head.substr(0, 1500)) + fixtures::Gzip(head.substr(1500));
        std::ofstream(gzipDir / (std::string(name) + ".pdb.gz"), std::ios::binary)
            << packedPdb.substr(2);
    }
    // The assembly tables, which none of the twins has: a product, a list, a bad id.
    std::string oper = "loop_\n_pdbx_struct_oper_list.id\n";
    for (const char* item : {"matrix[1][1]", "matrix[1][2]", "matrix[1][3]", "vector[1]",
                             "matrix[2][1]", "matrix[2][2]", "matrix[2][3]", "vector[2]",
                             "matrix[3][1]", "matrix[3][2]", "matrix[3][3]", "vector[3]"}) {
        oper += std::string("_pdbx_struct_oper_list.") + item + "\n";
    }
    std::ofstream(dir / "assemblies.cif", std::ios::binary)
        << "_pdbx_struct_assembly.id 1\n_pdbx_struct_assembly.oligomeric_details dimeric\n"
           "_pdbx_struct_assembly.oligomeric_count 2\n"
           "loop_\n_pdbx_struct_assembly_gen.assembly_id\n"
           "_pdbx_struct_assembly_gen.oper_expression\n_pdbx_struct_assembly_gen.asym_id_list\n"
           "1 '(1,2)(X0)' A,B\n2 (1-3) A\n"
        << oper
        << "1 1 0 0 0 0 1 0 0 0 0 1 0\n2 -1 0 0 10 0 -1 0 0 0 0 1 0\n"
           "X0 1 0 0 0 0 1 0 0 0 0 1 -5.5\n"
           "loop_\n_atom_site.id\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
           "_atom_site.label_asym_id\n_atom_site.auth_asym_id\n_atom_site.Cartn_x\n"
           "_atom_site.Cartn_y\n_atom_site.Cartn_z\n1 CA ALA A P 0 0 0\n2 CA ALA B Q 3 0 0\n";
}

// Small PDB and mmCIF texts in two xz or two bzip2 streams, after the byte that picks the packer
// (its lowest bit: 0 xz, 1 bzip2) and without the magic the target writes ("BZh" but not the
// block size digit after it).
void SavePackedSeeds(const std::filesystem::path& cifDir, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const char* name : {"1hpv", "1tii", "il2"}) {
        for (const bool cif : {false, true}) {
            const std::filesystem::path from = cif ? cifDir / (std::string(name) + ".cif")
                                                   : std::filesystem::path(TESSALINE_DATA_DIR) /
                                                         "PDB" / (std::string(name) + ".pdb");
            std::ifstream in(from, std::ios::binary);
            std::string head(3000, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<size_t>(in.gcount()));
            const std::string a = head.substr(0, 1500), b = head.substr(1500);
            const std::string stem = std::string(name) + (cif ? ".cif" : ".pdb");
            std::ofstream(dir / (stem + ".xz"), std::ios::binary)
                << 'x' << (fixtures::Xz(a) + fixtures::Xz(b)).substr(6);
            std::ofstream(dir / (stem + ".bz2"), std::ios::binary)
                << 'y' << (fixtures::Bzip2(a) + fixtures::Bzip2(b)).substr(3);
        }
    }
}

void Save(const std::filesystem::path& path, const fixtures::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds DIR\n";
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "archive");
    std::filesystem::create_directories(dir / "bitmap");
    std::filesystem::create_directories(dir / "ini");
    for (const char* table : {"Atoms.ini", "AminoAcids.ini"}) {
        std::filesystem::copy_file(std::filesystem::path(TESSALINE_DATA_DIR) / table,
                                   dir / "ini" / table,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(dir / "ini" / "Engine.ini");
    EngineSettings defaults((dir / "ini" / "Engine.ini").string());  // writes the defaults
    Save(dir / "ini" / "Engine10.ini",
         fixtures::Text("INITFILE V1.0\r\n\r\nBACK_COLOR 0x10 010 300 ; blue\r\n"
                        "RENDER_FOG FALSE // off\r\nVESSEL_POS 1e3 -2.5 .5\r\nHELIX_WIDTH\r\n"));

    struct Coding {
        uint16_t bitCount;
        uint32_t compression;
        uint32_t masks[3];
    };
    const Coding codings[] = {{1, 0, {}},
                              {4, 0, {}},
                              {8, 0, {}},
                              {16, 0, {}},
                              {16, 3, {0xF800, 0x07E0, 0x001F}},
                              {24, 0, {}},
                              {32, 0, {}},
                              {32, 3, {0xFF, 0xFF00, 0xFF0000}}};
    std::vector<fixtures::Bytes> bitmaps;
    for (const Coding& c : codings) {
        for (int32_t height : {3, -3}) {
            fixtures::BitmapLayout s;
            s.width = 5;
            s.height = height;
            s.bitCount = c.bitCount;
            s.compression = c.compression;
            for (int i = 0; i < 3; ++i) s.masks[i] = c.masks[i];
            if (c.bitCount <= 8) {
                for (uint32_t i = 0; i < (1u << c.bitCount) && i < 4; ++i) {
                    s.palette.push_back(0x3F3F3Fu * i);
                }
            }
            s.pixel = [](int x, int y) { return static_cast<uint32_t>(x * 0x10203 + y * 0x30201); };
            bitmaps.push_back(fixtures::WriteBmp(s));
            Save(dir / "bitmap" /
                     ("b" + std::to_string(c.bitCount) + "_" + std::to_string(c.compression) +
                      (height < 0 ? "_down" : "_up") + ".bmp"),
                 bitmaps.back());
        }
    }
    Save(dir / "archive" / "empty.dat", fixtures::WriteArchive({}));
    Save(dir / "archive" / "one.dat", fixtures::WriteArchive({{"TransCol.bmp", bitmaps[10]}}));
    Save(dir / "archive" / "three.dat",
         fixtures::WriteArchive({{"Data\\Textures\\H2O.bmp", bitmaps[4]},
                                 {"Data/Gfx/Charset.bmp", bitmaps[0]},
                                 {"Data/n3d/W\xFCrfel.n3d", fixtures::Text("model")}}));
    SavePdbSeeds(dir / "pdb");
    SaveCifSeeds(dir / "cif", dir / "gzip");
    SavePackedSeeds(dir / "cif", dir / "xzbzip2");
    return 0;
}
