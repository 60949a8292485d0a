#include "world/RunParameters.h"

// The launcher's defaults, so that a run started without it still has a sensible screen.
int ScreenWidth = 800;
int ScreenHeight = 600;
int ScreenBitDepth = 32;
bool Windowed = true;
std::string PdbFileName;
std::string AssemblyId;
