// Writing pictures as PNG files the way every picture is kept: into a temporary file beside the
// target, renamed over it only when complete, so a reader never sees half a file and a full
// disk leaves nothing behind. Only a regular file is replaced; anything else of the name (a
// device, a pipe, a folder) is refused and left as it is.
#pragma once

#include <string>

#include "render/SurfacePicture.h"

class IDirectDrawSurface7;

// How hard the PNG writer squeezes: a single picture is kept small, a sequence of many frames
// is written fast.
enum class PngEffort { kSmall, kFast };

// Creates the file's folder when it is missing. False with the reason in error ("cannot write
// PATH: " and the system's words, "not a regular file", or "No space left on device").
bool WritePicturePng(const SurfacePicture& picture, const std::string& path, std::string* error,
                     PngEffort effort = PngEffort::kSmall);
bool WriteSurfacePng(IDirectDrawSurface7* surface, const std::string& path, std::string* error);
