// The display settings and the molecule file of the run, chosen in the launcher (or on the
// command line) before a run starts and read by the main frame, the world and the scene.
#pragma once

#include <string>

extern int ScreenWidth;     // back-buffer pixels
extern int ScreenHeight;    // back-buffer pixels
extern int ScreenBitDepth;  // bits per pixel: 16 or 32
extern bool Windowed;       // true for a window, false for full screen
extern std::string PdbFileName;
// The biological assembly of PdbFileName the run builds, by its id; empty for the deposited
// model.
extern std::string AssemblyId;
