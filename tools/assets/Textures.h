// The generated textures: the transparent-colour sample, the water billboard and the faces of
// the indicator cube. All of them avoid pure black, which the texture loader would turn into
// near-black, and use the transparent colour only where nothing is to be drawn.
#pragma once

#include "tools/assets/RgbImage.h"

// "TransCol.bmp": every pixel the transparent colour; the program reads its top-left one.
RgbImage MakeTransColImage();
// "H2O.bmp": a space-filling water molecule, red oxygen and two light hydrogens at 104.5
// degrees, on the transparent colour.
RgbImage MakeWaterImage();
// "Cube.bmp": six die faces in a 3 x 2 grid of square cells, value v in cell v - 1 (left to
// right, then the second row).
constexpr int kCubeFaceTexels = 64;
constexpr int kCubeAtlasColumns = 3;
constexpr int kCubeAtlasRows = 2;
RgbImage MakeCubeImage();
