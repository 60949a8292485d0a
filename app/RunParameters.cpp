// The process-wide run parameters.
#include "app/RunParameters.h"

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t ScreenBitDepth = 0;
int32_t Windowed = 0;
std::string PdbFileName;
