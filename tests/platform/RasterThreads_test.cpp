// The raster thread count set for Mesa's software rasteriser when the user sets none.
#include "platform/qt/RasterThreads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <string>

namespace {

// Checks the choice of a thread count first as a plain function of core count and user value, then
// as applied to the running process through LP_NUM_THREADS. The second test changes the affinity
// mask and the environment, and at its end puts the mask back and leaves the variable unset.
TEST(RasterThreads, FewCoresGetFourThreadsAndTheUsersValueIsKept) {
    struct Case {
        int cores;
        const char* user;
        std::optional<int> chosen;
    };
    // One to three cores give 4, and from four on nothing is chosen. An empty user value still
    // counts as set, and a core count of 0 chooses nothing.
    for (const Case& c :
         {Case{1, nullptr, 4}, Case{2, nullptr, 4}, Case{3, nullptr, 4},
          Case{4, nullptr, std::nullopt}, Case{15, nullptr, std::nullopt},
          Case{2, "1", std::nullopt}, Case{2, "", std::nullopt}, Case{0, nullptr, std::nullopt}}) {
        EXPECT_EQ(ChosenRasterThreads(c.cores, c.user), c.chosen)
            << c.cores << " cores, user " << (c.user ? c.user : "(unset)");
    }
}

// The cores counted are the ones the process may run on, as under taskset.
TEST(RasterThreads, ThePinnedProcessGetsTheVariableAndAUserSettingStands) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first CPU in the saved mask, as CPU 0 may not be among those allowed.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // A value inherited from the environment would count as the user's and be kept.
    unsetenv("LP_NUM_THREADS");
    ChooseRasterThreads();
    const char* set = std::getenv("LP_NUM_THREADS");
    EXPECT_EQ(std::string(set ? set : "(unset)"), "4");

    setenv("LP_NUM_THREADS", "3", 1);
    ChooseRasterThreads();
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "3");
    unsetenv("LP_NUM_THREADS");
    sched_setaffinity(0, sizeof saved, &saved);
}

}  // namespace
