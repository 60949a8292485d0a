// Writing a surface's picture as a PNG file the way a snapshot is kept: into a temporary file
// beside the target, renamed over it only when complete, so a reader never sees half a file.
#pragma once

#include <string>

class IDirectDrawSurface7;

// Creates the file's folder when it is missing. False with the reason in error.
bool WriteSurfacePng(IDirectDrawSurface7* surface, const std::string& path, std::string* error);
