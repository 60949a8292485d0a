// The text of "Engine.ini" as the defaults make it, and a way to change one of its lines.
#pragma once

#include <string>

namespace engine_ini {

// The file the defaults make, byte for byte.
inline const char* const kDefaultFile =
    "INITFILE V1.5\n"
    "\n"
    "BACK_COLOR 0 0 48\n"
    "AMBIENT_LIGHT 128 128 128\n"
    "MOLECULE_POS 0.000000 0.000000 800.000000\n"
    "MOLECULE_SCALE 20.000000 20.000000 20.000000\n"
    "MOLECULE_MAX_BONDDISTANCE 1.900000\n"
    "MOLECULE_MIN_BONDDISTANCE 0.800000\n"
    "MOLECULE_MAX_COULOMBDISTANCE 5.000000\n"
    "MOLECULE_MAX_VDWDISTANCE 3.000000\n"
    "VESSEL_POS 0.000000 0.000000 600.000000\n"
    "VESSEL_SCALE 0.500000 0.500000 0.500000\n"
    "VESSEL_MAX_SPEED 2.000000\n"
    "VESSEL_ACCELERATION 0.010000\n"
    "VESSEL_FRICTION 0.000000\n"
    "SHEET_COLOR_AMBIENT 0.800000 0.000000 0.000000\n"
    "SHEET_COLOR_DIFFUSE 5.000000 0.000000 0.000000\n"
    "SHEET_COLOR_SPECULAR 1.000000 0.000000 0.000000\n"
    "SHEET_WIDTH 2.000000\n"
    "SHEET_STEPS 0.100000\n"
    "HELIX_COLOR_AMBIENT 0.000000 0.000000 0.800000\n"
    "HELIX_COLOR_DIFFUSE 0.000000 0.000000 5.000000\n"
    "HELIX_COLOR_SPECULAR 0.000000 0.000000 1.000000\n"
    "HELIX_WIDTH 2.000000\n"
    "HELIX_STEPS 0.100000\n"
    "RENDER_SPECULAR FALSE\n"
    "RENDER_DITHER TRUE\n"
    "RENDER_SOLID TRUE\n"
    "RENDER_GOURAUD TRUE\n"
    "RENDER_PERSPECTIVE TRUE\n"
    "RENDER_SUBPIXEL TRUE\n"
    "RENDER_FOG TRUE\n"
    "FOG_COLOR 0 0 48\n"
    "FOG_START 200.000000\n"
    "FOG_END 600.000000\n";

// text with the line of key replaced by line.
inline std::string WithLine(std::string text, const std::string& key, const std::string& line) {
    const size_t at = text.find("\n" + key + " ") + 1;
    text.replace(at, text.find('\n', at) - at, line);
    return text;
}

}  // namespace engine_ini
