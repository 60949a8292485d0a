// The look, physics and molecule constants of the 3D view, kept in the text file "Engine.ini".
// Each value field bears the name of its key in the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ModelMaterial.h"
#include "geometry/Vec3.h"

class EngineSettings {
public:
    // Keeps path, puts the defaults in place and loads the file; creates it with the defaults when
    // there is none (an existing file that cannot be read is left as it is).
    explicit EngineSettings(std::string path);
    virtual ~EngineSettings() = default;

    void SetDefaults();
    // False only when the file cannot be opened (nothing changes then). A file older than
    // version 1.5 is written again at once, keeping every value read.
    bool Load();
    // Writes every value. The file is replaced whole where that keeps everything about it and
    // written in place otherwise; a read-only file or one that is not a regular file is left
    // alone (false).
    bool Save();
    bool Reset();

    static const char* BoolToText(bool flag);
    static bool TextToBool(const std::string& word);

    float version = 0.0f;
    uint32_t BACK_COLOR = 0;  // packed 0x00RRGGBB
    uint32_t AMBIENT_LIGHT = 0;
    Vec3 MOLECULE_POS;
    Vec3 MOLECULE_SCALE;
    float MOLECULE_MAX_BONDDISTANCE = 0.0f;  // angstrom
    float MOLECULE_MIN_BONDDISTANCE = 0.0f;  // angstrom
    float MOLECULE_MAX_COULOMBDISTANCE = 0.0f;
    float MOLECULE_MAX_VDWDISTANCE = 0.0f;
    Vec3 VESSEL_POS;
    Vec3 VESSEL_SCALE;
    float VESSEL_MAX_SPEED = 0.0f;     // per tick
    float VESSEL_ACCELERATION = 0.0f;  // per tick
    float VESSEL_FRICTION = 0.0f;
    ModelMaterial sheetMaterial;
    float SHEET_WIDTH = 0.0f;
    float SHEET_STEPS = 0.0f;
    ModelMaterial helixMaterial;
    float HELIX_WIDTH = 0.0f;
    float HELIX_STEPS = 0.0f;
    bool RENDER_SPECULAR = false;
    bool RENDER_DITHER = false;
    bool RENDER_SOLID = false;
    bool RENDER_GOURAUD = false;
    bool RENDER_PERSPECTIVE = false;
    bool RENDER_SUBPIXEL = false;
    bool RENDER_FOG = false;
    uint32_t FOG_COLOR = 0;
    float FOG_START = 0.0f;
    float FOG_END = 0.0f;
    std::string path;

private:
    // One line of the file, its comment already cut off.
    void ApplyLine(std::string_view text);
};

// The process-wide settings. Exactly one owner per run mode sets it, and clears it when it goes:
// in the launcher's program the launcher (its ProgramSettings, from the launcher's
// initialisation to its deletion), in a command-line run that run's ProgramSettings (app/), in a
// test its rig. Nobody else makes or deletes what it points to.
extern EngineSettings* theSettings;
