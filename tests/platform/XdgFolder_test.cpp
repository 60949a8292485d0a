// The per-user base folders: only absolute values count, and what is missing is said as it is.
#include "platform/system/XdgFolder.h"

#include <gtest/gtest.h>

namespace {

// value and home stand in for the two environment variables, with nullptr for one that is unset.
// In each row exactly one of path and problem is non-empty.
struct Case {
    const char* value;
    const char* home;
    const char* path;
    const char* problem;
};

TEST(XdgFolder, OnlyAbsoluteValuesCountAndWhatIsMissingIsSaid) {
    // An empty string must read as "not set", while a relative value is reported as "not an
    // absolute path"; either way the home folder is tried next.
    const Case cases[] = {
        {"/c", "/home/u", "/c", ""},
        {"", "/home/u", "/home/u/.cache", ""},
        {nullptr, "/home/u", "/home/u/.cache", ""},
        {"relative/c", "/home/u", "/home/u/.cache", ""},
        {"/c", nullptr, "/c", ""},
        {nullptr, nullptr, "", "neither XDG_CACHE_HOME nor HOME is set"},
        {"", "", "", "neither XDG_CACHE_HOME nor HOME is set"},
        {nullptr, "home/u", "", "XDG_CACHE_HOME is not set and HOME is not an absolute path"},
        {"c", nullptr, "", "XDG_CACHE_HOME is not an absolute path and HOME is not set"},
        {"c", "home/u", "", "neither XDG_CACHE_HOME nor HOME is an absolute path"},
    };
    for (const Case& c : cases) {
        // Both values are passed in as arguments, so the outcome does not depend on the
        // environment the test runs in.
        const XdgFolder folder = UserBaseFolder("XDG_CACHE_HOME", c.value, c.home, ".cache");
        const std::string where =
            std::string(c.value ? c.value : "(unset)") + " / " + (c.home ? c.home : "(unset)");
        EXPECT_EQ(folder.path, c.path) << where;
        EXPECT_EQ(folder.problem, c.problem) << where;
    }
}

}  // namespace
