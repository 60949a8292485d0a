// Where the user's own profile is kept: under XDG_CONFIG_HOME or ~/.config, and nowhere when
// neither is an absolute path, rather than at the root of the file system or beside the program.
#include "app/profile/AppProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(UserProfile, IsKeptWhereTheXdgRulesSay) {
    TempDir dir;
    // Relative paths point from here into the test's folder, so nothing could land elsewhere.
    const std::string relative = fs::relative(dir.Path(), fs::current_path()).string();
    struct Case {
        const char* name;
        std::string home;
        std::string configHome;
        fs::path file;  // empty: none written anywhere
    };
    const Case cases[] = {
        {"ConfigHome", (dir.Path() / "h1").string(), (dir.Path() / "c1").string(),
         dir.Path() / "c1/Tessaline/Tessaline.ini"},
        {"HomeWithoutConfigHome", (dir.Path() / "h2").string(), "",
         dir.Path() / "h2/.config/Tessaline/Tessaline.ini"},
        {"RelativeConfigHomeIgnored", (dir.Path() / "h3").string(), relative + "/c3",
         dir.Path() / "h3/.config/Tessaline/Tessaline.ini"},
        // No HOME at all takes the same way; it is not tried, as it once wrote at the root.
        {"RelativeHome", relative + "/h4", "", {}},
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        AppProfile profile;
        EXPECT_EQ(profile.WriteString("Options", "Test", c.name), !c.file.empty()) << c.name;
        if (!c.file.empty()) {
            EXPECT_TRUE(fs::is_regular_file(c.file)) << c.name;
            EXPECT_EQ(AppProfile().GetString("Options", "Test", ""), c.name);
        }
    }
    // Nothing beyond the files named above: no relative folder, no .config at the root.
    EXPECT_FALSE(fs::exists(dir.Path() / "c3"));
    EXPECT_FALSE(fs::exists(dir.Path() / "h4"));
    EXPECT_FALSE(fs::exists(dir.Path() / ".config"));
}

}  // namespace
