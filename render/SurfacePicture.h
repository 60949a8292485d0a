// A surface's picture as plain colours, for writing it out as a file: the frame the view shows,
// read back once its drawing is done.
#pragma once

#include <cstdint>
#include <vector>

class IDirectDrawSurface7;

struct SurfacePicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top, width per row
};

// False, with picture left alone, when the surface holds no pixels or cannot be locked.
bool ReadSurfacePicture(IDirectDrawSurface7* surface, SurfacePicture* picture);
