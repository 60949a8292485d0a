// "Blase.n3d": the bubble the vessel leaves behind, a translucent sphere. The scene draws it at
// one hundredth of the vessel's scale (0.005 by default), so its radius of 240 model units
// becomes about 1.2 world units next to the vessel's 4.
#pragma once

#include "tools/assets/N3dModel.h"

N3dModel MakeBlaseModel();
