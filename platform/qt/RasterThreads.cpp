#include "platform/qt/RasterThreads.h"

#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Below this many cores the rasteriser gets this many threads.
constexpr int kFewCoresThreads = 4;

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

std::optional<int> ChosenRasterThreads(int availableCores, const char* userValue) {
    if (userValue != nullptr)
        return std::nullopt;  // even an empty value is the user's
    if (availableCores <= 0 || availableCores >= kFewCoresThreads)
        return std::nullopt;
    return kFewCoresThreads;
}

void ChooseRasterThreads() {
    const std::optional<int> threads =
        ChosenRasterThreads(AvailableCores(), std::getenv("LP_NUM_THREADS"));
    if (threads)
        setenv("LP_NUM_THREADS", std::to_string(*threads).c_str(), 0);
}
