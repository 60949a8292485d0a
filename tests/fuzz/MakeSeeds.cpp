// Writes the seed corpus of the fuzz targets into DIR/archive, DIR/bitmap and DIR/ini: one
// bitmap of every depth and coding in both row orders, with odd widths, archives from empty to
// a few entries holding bitmaps, and for the configuration readers the shipped tables, the
// default Engine.ini and an older, commented one.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "config/EngineSettings.h"
#include "tests/render/ResourceFixtures.h"

namespace {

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
            fixtures::BmpSpec s;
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
    return 0;
}
