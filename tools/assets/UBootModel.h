// "UBoot.n3d": the explorer vessel, a small research submarine with its nose along +z and y up.
// Model units: the scene scales it by 0.5 and watches it from about 200 units, and releases
// its bubbles 40 model units behind its origin, where the propeller turns. Every group is one
// closed convex part, so its outside can be checked from the part's own centre.
#pragma once

#include "tools/assets/N3dModel.h"

N3dModel MakeUBootModel();
