// Mesa's software rasteriser (llvmpipe) starts one raster thread per core it may run on. On a
// machine with few cores those threads wait in turn for the main thread's vertex and binning
// work; a few more threads than cores keep the cores busy (4 threads on 2 cores measured 7 to
// 11 % more frames). The choice is made only where the user has not set LP_NUM_THREADS, and
// must be made before the first GL context, when the rasteriser reads it.
#pragma once

#include <optional>

// The raster thread count to set for availableCores cores, or none to leave Mesa's own choice
// (the user's value, or one thread per core where there are enough of them).
std::optional<int> ChosenRasterThreads(int availableCores, const char* userValue);
// Sets LP_NUM_THREADS for this process as ChosenRasterThreads says, counting the cores the
// process may run on (a taskset or container limit included).
void ChooseRasterThreads();
