// "Würfel.n3d": the spinning indicator cube of the head-up corner, a die. The scene draws it at
// scale 0.05 on a plane 100 units in front of the head-up camera, where the view is about 79
// units high, so its edge of 100 model units shows as 5 units, a little over 6 % of the
// height. It is drawn in the additive pass with lighting off: its texture's colours are what
// shows, and the material is marked transparent for that pass.
#pragma once

#include "tools/assets/N3dModel.h"

constexpr char kCubeTextureName[] = "Cube.bmp";

N3dModel MakeWuerfelModel();
