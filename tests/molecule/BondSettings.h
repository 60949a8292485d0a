// Engine settings with the default bond limits, kept in a temporary folder of their own rather
// than the data folder the molecule tests run in.
#pragma once

#include "config/EngineSettings.h"
#include "tests/molecule/PdbFixtures.h"

namespace fixtures {

class BondSettings {
public:
    BondSettings() : dir_(""), settings_(dir_.dir() + "/Engine.ini") {
        settings_.MOLECULE_MAX_BONDDISTANCE = 1.9f;
        settings_.MOLECULE_MIN_BONDDISTANCE = 0.8f;
    }
    const EngineSettings& get() const { return settings_; }

private:
    TempFile dir_;
    EngineSettings settings_;
};

}  // namespace fixtures
