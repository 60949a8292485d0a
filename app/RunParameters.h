// The run parameters the launcher sets for each run and the view reads while it runs.
#pragma once

#include <cstdint>
#include <string>

extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t ScreenBitDepth;
extern int32_t Windowed;  // 1: a window, 0: full screen
extern std::string PdbFileName;
