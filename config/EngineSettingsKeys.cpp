// The key table of "Engine.ini" and the three walks over it.
#include "config/EngineSettingsKeys.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <variant>

#include "config/EngineSettings.h"
#include "config/KeyedLine.h"

namespace engine_keys {
namespace {

// The values of the file as "%i", "%f" and "%s" would print them, without the process locale.
class Writer {
public:
    const std::string& Text() const { return text_; }

    void Key(std::string_view key) { text_.append(key); }
    void End() { text_.push_back('\n'); }

    // printf "%i" of each byte of a packed colour, red first; bits above 23 are not written.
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
    void Word(std::string_view word) {
        text_.push_back(' ');
        text_.append(word);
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

// The kinds of value a key holds. Each reads its line the way scanf would with the pattern
// named, and writes the value after the key.

// Three integers r g b ("%s %i %i %i"), kept as (r << 16) | (g << 8) | b without clamping;
// written as the three bytes ("%i %i %i").
struct PackedColor {
    uint32_t EngineSettings::*field;
    uint32_t byDefault;

    void SetDefault(EngineSettings& s) const { s.*field = byDefault; }
    void Read(std::string_view text, EngineSettings& s) const { keyed::ColorValue(text, s.*field); }
    void Write(Writer& w, const EngineSettings& s) const { w.Color(s.*field); }
};

// Three reals x y z ("%s %f %f %f", each one that converts is stored; "%f %f %f").
struct Vector {
    Vec3 EngineSettings::*field;
    Vec3 byDefault;

    void SetDefault(EngineSettings& s) const { s.*field = byDefault; }
    void Read(std::string_view text, EngineSettings& s) const {
        Vec3& v = s.*field;
        keyed::RealValues(text, v.x, v.y, v.z);
    }
    void Write(Writer& w, const EngineSettings& s) const {
        const Vec3& v = s.*field;
        w.Real(v.x);
        w.Real(v.y);
        w.Real(v.z);
    }
};

// The r g b of one colour of a ribbon material, as three reals; alpha is neither set by the
// defaults nor carried by the file.
struct RibbonColor {
    ModelMaterial EngineSettings::*material;
    ColorValue MaterialColors::*color;
    float byDefault[3];

    ColorValue& Of(EngineSettings& s) const { return (s.*material).colors.*color; }
    const ColorValue& Of(const EngineSettings& s) const { return (s.*material).colors.*color; }

    void SetDefault(EngineSettings& s) const {
        ColorValue& c = Of(s);
        c.r = byDefault[0];
        c.g = byDefault[1];
        c.b = byDefault[2];
    }
    void Read(std::string_view text, EngineSettings& s) const {
        ColorValue& c = Of(s);
        keyed::RealValues(text, c.r, c.g, c.b);
    }
    void Write(Writer& w, const EngineSettings& s) const {
        const ColorValue& c = Of(s);
        w.Real(c.r);
        w.Real(c.g);
        w.Real(c.b);
    }
};

// One real ("%s %f"; "%f"). A value that does not convert leaves the field as it was.
struct Real {
    float EngineSettings::*field;
    float byDefault;

    void SetDefault(EngineSettings& s) const { s.*field = byDefault; }
    void Read(std::string_view text, EngineSettings& s) const { keyed::RealValue(text, s.*field); }
    void Write(Writer& w, const EngineSettings& s) const { w.Real(s.*field); }
};

// A render switch, "TRUE" or "FALSE" ("%s %s": true exactly for the word "TRUE"; "%s").
struct Switch {
    bool EngineSettings::*field;
    bool byDefault;

    void SetDefault(EngineSettings& s) const { s.*field = byDefault; }
    void Read(std::string_view text, EngineSettings& s) const {
        std::string word;
        if (keyed::WordValue(text, word)) {
            s.*field = EngineSettings::TextToBool(word);
        }
    }
    void Write(Writer& w, const EngineSettings& s) const {
        w.Word(EngineSettings::BoolToText(s.*field));
    }
};

struct Key {
    std::string_view name;
    std::variant<PackedColor, Vector, RibbonColor, Real, Switch> value;
};

using S = EngineSettings;
using M = MaterialColors;

// In the order the file is written and the reader tries them. The defaults written as decimals
// (1.9f, 0.8f, 0.01f, 0.1f) are the floats nearest to them.
constexpr Key kKeys[] = {
    {"BACK_COLOR", PackedColor{&S::BACK_COLOR, 0x000030}},
    {"AMBIENT_LIGHT", PackedColor{&S::AMBIENT_LIGHT, 0x808080}},
    {"MOLECULE_POS", Vector{&S::MOLECULE_POS, {0.0f, 0.0f, 800.0f}}},
    {"MOLECULE_SCALE", Vector{&S::MOLECULE_SCALE, {20.0f, 20.0f, 20.0f}}},
    {"MOLECULE_MAX_BONDDISTANCE", Real{&S::MOLECULE_MAX_BONDDISTANCE, 1.9f}},
    {"MOLECULE_MIN_BONDDISTANCE", Real{&S::MOLECULE_MIN_BONDDISTANCE, 0.8f}},
    {"MOLECULE_MAX_COULOMBDISTANCE", Real{&S::MOLECULE_MAX_COULOMBDISTANCE, 5.0f}},
    {"MOLECULE_MAX_VDWDISTANCE", Real{&S::MOLECULE_MAX_VDWDISTANCE, 3.0f}},
    {"VESSEL_POS", Vector{&S::VESSEL_POS, {0.0f, 0.0f, 600.0f}}},
    {"VESSEL_SCALE", Vector{&S::VESSEL_SCALE, {0.5f, 0.5f, 0.5f}}},
    {"VESSEL_MAX_SPEED", Real{&S::VESSEL_MAX_SPEED, 2.0f}},
    {"VESSEL_ACCELERATION", Real{&S::VESSEL_ACCELERATION, 0.01f}},
    {"VESSEL_FRICTION", Real{&S::VESSEL_FRICTION, 0.0f}},
    {"SHEET_COLOR_AMBIENT", RibbonColor{&S::sheetMaterial, &M::ambient, {0.8f, 0.0f, 0.0f}}},
    {"SHEET_COLOR_DIFFUSE", RibbonColor{&S::sheetMaterial, &M::diffuse, {5.0f, 0.0f, 0.0f}}},
    {"SHEET_COLOR_SPECULAR", RibbonColor{&S::sheetMaterial, &M::specular, {1.0f, 0.0f, 0.0f}}},
    {"SHEET_WIDTH", Real{&S::SHEET_WIDTH, 2.0f}},
    {"SHEET_STEPS", Real{&S::SHEET_STEPS, 0.1f}},
    {"HELIX_COLOR_AMBIENT", RibbonColor{&S::helixMaterial, &M::ambient, {0.0f, 0.0f, 0.8f}}},
    {"HELIX_COLOR_DIFFUSE", RibbonColor{&S::helixMaterial, &M::diffuse, {0.0f, 0.0f, 5.0f}}},
    {"HELIX_COLOR_SPECULAR", RibbonColor{&S::helixMaterial, &M::specular, {0.0f, 0.0f, 1.0f}}},
    {"HELIX_WIDTH", Real{&S::HELIX_WIDTH, 2.0f}},
    {"HELIX_STEPS", Real{&S::HELIX_STEPS, 0.1f}},
    {"RENDER_SPECULAR", Switch{&S::RENDER_SPECULAR, false}},
    {"RENDER_DITHER", Switch{&S::RENDER_DITHER, true}},
    {"RENDER_SOLID", Switch{&S::RENDER_SOLID, true}},
    {"RENDER_GOURAUD", Switch{&S::RENDER_GOURAUD, true}},
    {"RENDER_PERSPECTIVE", Switch{&S::RENDER_PERSPECTIVE, true}},
    {"RENDER_SUBPIXEL", Switch{&S::RENDER_SUBPIXEL, true}},
    {"RENDER_FOG", Switch{&S::RENDER_FOG, true}},
    {"FOG_COLOR", PackedColor{&S::FOG_COLOR, 0x000030}},
    {"FOG_START", Real{&S::FOG_START, 200.0f}},
    {"FOG_END", Real{&S::FOG_END, 600.0f}},
};

// The names alone, for the substring search in table order.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kKeys)> names{};
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = kKeys[i].name;
    }
    return names;
}();

}  // namespace

void SetDefaults(EngineSettings& settings) {
    for (const Key& key : kKeys) {
        std::visit([&](const auto& kind) { kind.SetDefault(settings); }, key.value);
    }
}

void ReadLine(std::string_view text, EngineSettings& settings) {
    const int found = keyed::FindKey(text, kNames);
    if (found >= 0) {
        std::visit([&](const auto& kind) { kind.Read(text, settings); },
                   kKeys[static_cast<size_t>(found)].value);
    }
}

std::string WriteLines(const EngineSettings& settings) {
    Writer w;
    for (const Key& key : kKeys) {
        w.Key(key.name);
        std::visit([&](const auto& kind) { kind.Write(w, settings); }, key.value);
        w.End();
    }
    return w.Text();
}

}  // namespace engine_keys
