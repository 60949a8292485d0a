// The engine settings the program keeps while it runs: made from "Engine.ini" in the working
// directory (created with its defaults when missing), reached as theSettings for as long as this
// object lives. Each run mode has exactly one: the launcher holds it from its initialisation to
// its deletion, a command-line run for the length of the run.
#pragma once

#include "config/EngineSettings.h"

class ProgramSettings {
public:
    ProgramSettings() : settings_("Engine.ini") { theSettings = &settings_; }
    ~ProgramSettings() { theSettings = nullptr; }
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

private:
    EngineSettings settings_;
};
