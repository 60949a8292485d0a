// Reading, writing and the defaults of "Engine.ini".
#include "config/EngineSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "config/ConfigFileReader.h"
#include "config/KeyedLine.h"
#include "config/ScanfConversions.h"

EngineSettings* theSettings = nullptr;

namespace {

// The version Save writes into the header; older files are rewritten when loaded.
constexpr float kCurrentVersion = 1.5f;
// Attempts at a temporary file name that no one else is using.
constexpr int kTempNameAttempts = 100;

// The keys in the order the file is written and the reader tries them.
enum Key {
    kBackColor,
    kAmbientLight,
    kMoleculePos,
    kMoleculeScale,
    kMaxBondDistance,
    kMinBondDistance,
    kMaxCoulombDistance,
    kMaxVdwDistance,
    kVesselPos,
    kVesselScale,
    kVesselMaxSpeed,
    kVesselAcceleration,
    kVesselFriction,
    kSheetAmbient,
    kSheetDiffuse,
    kSheetSpecular,
    kSheetWidth,
    kSheetSteps,
    kHelixAmbient,
    kHelixDiffuse,
    kHelixSpecular,
    kHelixWidth,
    kHelixSteps,
    kRenderSpecular,
    kRenderDither,
    kRenderSolid,
    kRenderGouraud,
    kRenderPerspective,
    kRenderSubpixel,
    kRenderFog,
    kFogColor,
    kFogStart,
    kFogEnd,
};

constexpr std::string_view kKeys[] = {
    "BACK_COLOR",
    "AMBIENT_LIGHT",
    "MOLECULE_POS",
    "MOLECULE_SCALE",
    "MOLECULE_MAX_BONDDISTANCE",
    "MOLECULE_MIN_BONDDISTANCE",
    "MOLECULE_MAX_COULOMBDISTANCE",
    "MOLECULE_MAX_VDWDISTANCE",
    "VESSEL_POS",
    "VESSEL_SCALE",
    "VESSEL_MAX_SPEED",
    "VESSEL_ACCELERATION",
    "VESSEL_FRICTION",
    "SHEET_COLOR_AMBIENT",
    "SHEET_COLOR_DIFFUSE",
    "SHEET_COLOR_SPECULAR",
    "SHEET_WIDTH",
    "SHEET_STEPS",
    "HELIX_COLOR_AMBIENT",
    "HELIX_COLOR_DIFFUSE",
    "HELIX_COLOR_SPECULAR",
    "HELIX_WIDTH",
    "HELIX_STEPS",
    "RENDER_SPECULAR",
    "RENDER_DITHER",
    "RENDER_SOLID",
    "RENDER_GOURAUD",
    "RENDER_PERSPECTIVE",
    "RENDER_SUBPIXEL",
    "RENDER_FOG",
    "FOG_COLOR",
    "FOG_START",
    "FOG_END",
};

Vec3 MakeVec3(float x, float y, float z) {
    Vec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

void SetRgb(ColorValue& c, float r, float g, float b) {
    c.r = r;
    c.g = g;
    c.b = b;
}

// The body of the file as "%i", "%f" and "%s" would print it, without the process locale.
class Writer {
  public:
    const std::string& Text() const { return text_; }

    void Key(std::string_view key) { text_.append(key); }
    void End() { text_.push_back('\n'); }

    // printf "%i" of each byte of a packed colour, red first.
    void Color(uint32_t color) {
        for (int shift : {16, 8, 0}) {
            Int(static_cast<int>((color >> shift) & 0xFFu));
        }
    }
    // printf "%f" of the float widened to double: six decimals, exactly rounded.
    void Real(float value) {
        char buffer[kRealChars];
        const auto result = std::to_chars(buffer, buffer + kRealChars, static_cast<double>(value),
                                          std::chars_format::fixed, 6);
        text_.push_back(' ');
        text_.append(buffer, result.ptr);
    }
    void Vec(const Vec3& v) {
        Real(v.x);
        Real(v.y);
        Real(v.z);
    }
    void Rgb(const ColorValue& c) {
        Real(c.r);
        Real(c.g);
        Real(c.b);
    }
    void Bool(bool flag) {
        text_.push_back(' ');
        text_.append(EngineSettings::BoolToText(flag));
    }

  private:
    // The largest float has 39 integer digits; with sign, point and six decimals this is ample.
    static constexpr int kRealChars = 64;

    void Int(int value) {
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.push_back(' ');
        text_.append(buffer, result.ptr);
    }

    std::string text_;
};

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a path names: a settings file kept as a symbolic link elsewhere is written where it
// lives, and the link stays.
std::string LinkTarget(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) {
        return path;
    }
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

// Writes text to a new file beside path and renames it over path, so a failed write (full disk,
// file size limit, crash) leaves the old file as it was.
bool ReplaceFile(const std::string& linkPath, const std::string& text) {
    const std::string path = LinkTarget(linkPath);
    // A file the user made read-only is not ours to replace, although the directory would let
    // the rename through.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        return false;
    }
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
        tempPath = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // A file the user made private stays private.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(tempPath.c_str());
    }
    return ok;
}

}  // namespace

EngineSettings::EngineSettings(std::string filePath) : path(std::move(filePath)) {
    SetDefaults();
    // Only a missing file is created. One that exists but cannot be read is the user's: it is
    // not replaced by the defaults.
    struct stat existing {};
    if (!Load() && ::stat(path.c_str(), &existing) != 0 && errno == ENOENT) {
        Save();  // the defaults then stand, whether or not the file could be created
    }
}

void EngineSettings::SetDefaults() {
    version = 0.0f;
    BACK_COLOR = 0x000030;
    AMBIENT_LIGHT = 0x808080;
    MOLECULE_POS = MakeVec3(0.0f, 0.0f, 800.0f);
    MOLECULE_SCALE = MakeVec3(20.0f, 20.0f, 20.0f);
    MOLECULE_MAX_BONDDISTANCE = 1.9f;
    MOLECULE_MIN_BONDDISTANCE = 0.8f;
    MOLECULE_MAX_COULOMBDISTANCE = 5.0f;
    MOLECULE_MAX_VDWDISTANCE = 3.0f;
    VESSEL_POS = MakeVec3(0.0f, 0.0f, 600.0f);
    VESSEL_SCALE = MakeVec3(0.5f, 0.5f, 0.5f);
    VESSEL_MAX_SPEED = 2.0f;
    VESSEL_ACCELERATION = 0.01f;
    VESSEL_FRICTION = 0.0f;
    SetRgb(sheetMaterial.colors.ambient, 0.8f, 0.0f, 0.0f);
    SetRgb(sheetMaterial.colors.diffuse, 5.0f, 0.0f, 0.0f);
    SetRgb(sheetMaterial.colors.specular, 1.0f, 0.0f, 0.0f);
    SHEET_WIDTH = 2.0f;
    SHEET_STEPS = 0.1f;
    SetRgb(helixMaterial.colors.ambient, 0.0f, 0.0f, 0.8f);
    SetRgb(helixMaterial.colors.diffuse, 0.0f, 0.0f, 5.0f);
    SetRgb(helixMaterial.colors.specular, 0.0f, 0.0f, 1.0f);
    HELIX_WIDTH = 2.0f;
    HELIX_STEPS = 0.1f;
    RENDER_SPECULAR = false;
    RENDER_DITHER = true;
    RENDER_SOLID = true;
    RENDER_GOURAUD = true;
    RENDER_PERSPECTIVE = true;
    RENDER_SUBPIXEL = true;
    RENDER_FOG = true;
    FOG_COLOR = 0x000030;
    FOG_START = 200.0f;
    FOG_END = 600.0f;
}

bool EngineSettings::Load() {
    CConfigFileReader file;
    if (!file.Open(path)) {
        return false;
    }
    // Read into a copy, so that a file that breaks off with a read error changes nothing.
    EngineSettings read(*this);
    std::string line;
    while (file.ReadLine(line)) {
        read.ApplyLine(keyed::StripComment(line));
    }
    if (file.Failed()) {
        return false;
    }
    *this = read;
    if (version < kCurrentVersion) {
        Save();
    }
    return true;
}

void EngineSettings::ApplyLine(std::string_view text) {
    if (text.find("INITFILE") != std::string_view::npos) {
        // "%s V%f": the header word, then a "V" glued to the number.
        size_t pos = 0;
        std::string_view word;
        if (scan::Word(text, pos, word)) {
            while (pos < text.size() && scan::IsSpace(text[pos])) {
                ++pos;
            }
            if (pos < text.size() && text[pos] == 'V') {
                ++pos;
                scan::Float(text, pos, version);
            }
        }
        return;
    }
    const int key = keyed::FindKey(text, kKeys);
    std::string word;
    switch (key) {
        case kBackColor:
            keyed::ColorValue(text, BACK_COLOR);
            break;
        case kAmbientLight:
            keyed::ColorValue(text, AMBIENT_LIGHT);
            break;
        case kFogColor:
            keyed::ColorValue(text, FOG_COLOR);
            break;
        case kMoleculePos:
            keyed::RealValues(text, MOLECULE_POS.x, MOLECULE_POS.y, MOLECULE_POS.z);
            break;
        case kMoleculeScale:
            keyed::RealValues(text, MOLECULE_SCALE.x, MOLECULE_SCALE.y, MOLECULE_SCALE.z);
            break;
        case kVesselPos:
            keyed::RealValues(text, VESSEL_POS.x, VESSEL_POS.y, VESSEL_POS.z);
            break;
        case kVesselScale:
            keyed::RealValues(text, VESSEL_SCALE.x, VESSEL_SCALE.y, VESSEL_SCALE.z);
            break;
        case kSheetAmbient:
        case kSheetDiffuse:
        case kSheetSpecular:
        case kHelixAmbient:
        case kHelixDiffuse:
        case kHelixSpecular: {
            ColorValue& c = RibbonColor(key);
            keyed::RealValues(text, c.r, c.g, c.b);
            break;
        }
        case kMaxBondDistance:
            keyed::RealValue(text, MOLECULE_MAX_BONDDISTANCE);
            break;
        case kMinBondDistance:
            keyed::RealValue(text, MOLECULE_MIN_BONDDISTANCE);
            break;
        case kMaxCoulombDistance:
            keyed::RealValue(text, MOLECULE_MAX_COULOMBDISTANCE);
            break;
        case kMaxVdwDistance:
            keyed::RealValue(text, MOLECULE_MAX_VDWDISTANCE);
            break;
        case kVesselMaxSpeed:
            keyed::RealValue(text, VESSEL_MAX_SPEED);
            break;
        case kVesselAcceleration:
            keyed::RealValue(text, VESSEL_ACCELERATION);
            break;
        case kVesselFriction:
            keyed::RealValue(text, VESSEL_FRICTION);
            break;
        case kSheetWidth:
            keyed::RealValue(text, SHEET_WIDTH);
            break;
        case kSheetSteps:
            keyed::RealValue(text, SHEET_STEPS);
            break;
        case kHelixWidth:
            keyed::RealValue(text, HELIX_WIDTH);
            break;
        case kHelixSteps:
            keyed::RealValue(text, HELIX_STEPS);
            break;
        case kFogStart:
            keyed::RealValue(text, FOG_START);
            break;
        case kFogEnd:
            keyed::RealValue(text, FOG_END);
            break;
        default:
            if (key >= kRenderSpecular && key <= kRenderFog && keyed::WordValue(text, word)) {
                RenderSwitch(key) = TextToBool(word);
            }
            break;
    }
}

ColorValue& EngineSettings::RibbonColor(int key) {
    switch (key) {
        case kSheetAmbient:
            return sheetMaterial.colors.ambient;
        case kSheetDiffuse:
            return sheetMaterial.colors.diffuse;
        case kSheetSpecular:
            return sheetMaterial.colors.specular;
        case kHelixAmbient:
            return helixMaterial.colors.ambient;
        case kHelixDiffuse:
            return helixMaterial.colors.diffuse;
        default:
            return helixMaterial.colors.specular;
    }
}

bool& EngineSettings::RenderSwitch(int key) {
    switch (key) {
        case kRenderSpecular:
            return RENDER_SPECULAR;
        case kRenderDither:
            return RENDER_DITHER;
        case kRenderSolid:
            return RENDER_SOLID;
        case kRenderGouraud:
            return RENDER_GOURAUD;
        case kRenderPerspective:
            return RENDER_PERSPECTIVE;
        case kRenderSubpixel:
            return RENDER_SUBPIXEL;
        default:
            return RENDER_FOG;
    }
}

bool EngineSettings::Save() {
    // The header names the current version ("INITFILE V%.1f"), whatever version was read.
    char number[16];
    const auto printed =
        std::to_chars(number, number + sizeof number, static_cast<double>(kCurrentVersion),
                      std::chars_format::fixed, 1);
    std::string text = "INITFILE V" + std::string(number, printed.ptr) + "\n\n";
    Writer w;
    for (int key = 0; key < static_cast<int>(std::size(kKeys)); ++key) {
        w.Key(kKeys[key]);
        switch (key) {
            case kBackColor:
                w.Color(BACK_COLOR);
                break;
            case kAmbientLight:
                w.Color(AMBIENT_LIGHT);
                break;
            case kFogColor:
                w.Color(FOG_COLOR);
                break;
            case kMoleculePos:
                w.Vec(MOLECULE_POS);
                break;
            case kMoleculeScale:
                w.Vec(MOLECULE_SCALE);
                break;
            case kVesselPos:
                w.Vec(VESSEL_POS);
                break;
            case kVesselScale:
                w.Vec(VESSEL_SCALE);
                break;
            case kSheetAmbient:
            case kSheetDiffuse:
            case kSheetSpecular:
            case kHelixAmbient:
            case kHelixDiffuse:
            case kHelixSpecular:
                w.Rgb(RibbonColor(key));
                break;
            case kMaxBondDistance:
                w.Real(MOLECULE_MAX_BONDDISTANCE);
                break;
            case kMinBondDistance:
                w.Real(MOLECULE_MIN_BONDDISTANCE);
                break;
            case kMaxCoulombDistance:
                w.Real(MOLECULE_MAX_COULOMBDISTANCE);
                break;
            case kMaxVdwDistance:
                w.Real(MOLECULE_MAX_VDWDISTANCE);
                break;
            case kVesselMaxSpeed:
                w.Real(VESSEL_MAX_SPEED);
                break;
            case kVesselAcceleration:
                w.Real(VESSEL_ACCELERATION);
                break;
            case kVesselFriction:
                w.Real(VESSEL_FRICTION);
                break;
            case kSheetWidth:
                w.Real(SHEET_WIDTH);
                break;
            case kSheetSteps:
                w.Real(SHEET_STEPS);
                break;
            case kHelixWidth:
                w.Real(HELIX_WIDTH);
                break;
            case kHelixSteps:
                w.Real(HELIX_STEPS);
                break;
            case kFogStart:
                w.Real(FOG_START);
                break;
            case kFogEnd:
                w.Real(FOG_END);
                break;
            default:
                w.Bool(RenderSwitch(key));
                break;
        }
        w.End();
    }
    text += w.Text();
    return ReplaceFile(path, text);
}

bool EngineSettings::Reset() {
    SetDefaults();
    return Save();
}

const char* EngineSettings::BoolToText(bool flag) {
    return flag ? "TRUE" : "FALSE";
}

bool EngineSettings::TextToBool(const std::string& word) {
    return word == "TRUE";
}
