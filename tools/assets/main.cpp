// tessaline-assets: generates every picture and model the program shows and packs them into
// "Resources.dat". Run by the build; the one argument is the archive to write.
#include <cstdio>
#include <string>

#include "tools/assets/ArchiveWriter.h"
#include "tools/assets/BlaseModel.h"
#include "tools/assets/BmpWriter.h"
#include "tools/assets/FontGlyphs.h"
#include "tools/assets/N3dWriter.h"
#include "tools/assets/Textures.h"
#include "tools/assets/UBootModel.h"
#include "tools/assets/WuerfelModel.h"

namespace {

constexpr char kHeader[] = "TESSALINE RES V1.0";  // 18 bytes, not interpreted by the reader
static_assert(sizeof(kHeader) - 1 == ArchiveWriter::kHeaderBytes);
constexpr char kTextureDirectory[] = "Data/Textures/";
constexpr char kModelDirectory[] = "Data/n3d/";
// The cube's name as the program asks for it: ü is the single Windows-1252 byte 0xFC.
constexpr char kCubeModelName[] = "W\xFCrfel.n3d";

bool Pack(ArchiveWriter& archive, std::string& error) {
    const std::string textures = kTextureDirectory;
    const std::string models = kModelDirectory;
    return archive.Add("Data/Gfx/Charset.bmp", WriteBmp24(MakeCharsetImage()), error) &&
           archive.Add(textures + "TransCol.bmp", WriteBmp24(MakeTransColImage()), error) &&
           archive.Add(textures + "H2O.bmp", WriteBmp24(MakeWaterImage()), error) &&
           archive.Add(textures + kCubeTextureName, WriteBmp24(MakeCubeImage()), error) &&
           archive.Add(models + "UBoot.n3d", WriteN3d(MakeUBootModel()), error) &&
           archive.Add(models + "Blase.n3d", WriteN3d(MakeBlaseModel()), error) &&
           archive.Add(models + kCubeModelName, WriteN3d(MakeWuerfelModel()), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaline-assets OUTPUT/Resources.dat\n");
        return 2;
    }
    ArchiveWriter archive;
    std::string error;
    if (!Pack(archive, error) || !archive.WriteFile(argv[1], kHeader, error)) {
        std::fprintf(stderr, "tessaline-assets: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
