// "Engine.ini": the defaults as written, reading rules and the version upgrade.
#include "config/EngineSettings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include "ChildProcess.h"
#include "tests/config/EngineIniText.h"
#include "tests/support/TempDir.h"

namespace {

using engine_ini::kDefaultFile;
using engine_ini::WithLine;

// Checks EngineSettings through its fields and through the text it leaves on disk in a temporary
// folder. Constructing the object reads the file, and creates it or brings it up to the current
// header where needed; Load, Save and Reset then work on the same path. Expected files are built
// from kDefaultFile, with WithLine putting in the lines that should differ, so a wrong default or
// number format shows up as a text mismatch. Two parameterised suites cover old headers and the
// reading of lines, and the other tests follow saving, resetting and loading again.
TEST(EngineSettings, MissingFileIsCreatedWithTheDefaults) {
    TempDir dir;
    const std::string path = dir.File("Engine.ini");
    EngineSettings settings(path);
    EXPECT_EQ(settings.path, path);
    EXPECT_EQ(settings.version, 0.0f);  // nothing was read
    // Colours are packed as 0x00RRGGBB, so this default is red 0, green 0, blue 48.
    EXPECT_EQ(settings.BACK_COLOR, 0x00000030u);
    EXPECT_EQ(settings.AMBIENT_LIGHT, 0x00808080u);
    EXPECT_EQ(settings.MOLECULE_POS.z, 800.0f);
    EXPECT_EQ(settings.MOLECULE_MAX_BONDDISTANCE, 1.9f);
    EXPECT_EQ(settings.VESSEL_ACCELERATION, 0.01f);
    EXPECT_EQ(settings.sheetMaterial.colors.diffuse.r, 5.0f);
    EXPECT_EQ(settings.helixMaterial.colors.ambient.b, 0.8f);
    EXPECT_EQ(settings.sheetMaterial.colors.ambient.a, 0.0f);
    EXPECT_EQ(settings.HELIX_STEPS, 0.1f);
    EXPECT_FALSE(settings.RENDER_SPECULAR);
    EXPECT_TRUE(settings.RENDER_FOG);
    EXPECT_EQ(settings.FOG_END, 600.0f);
    EXPECT_EQ(TempDir::Read(path), kDefaultFile);
    EXPECT_EQ(dir.EntryCount(), 1u);  // no temporary file left beside it
}

// A version above the 1.5 of the default file counts as current too, so the constructor reads the
// file without upgrading it.
TEST(EngineSettings, CurrentFileIsReadAndNotRewritten) {
    TempDir dir;
    std::string text =
        "INITFILE V2.0\nBACK_COLOR 1 2 3\nVESSEL_POS 1.5 -2 3e2\n"
        "RENDER_DITHER FALSE\nFOG_END 1000\n";
    const std::string path = dir.Write("Engine.ini", text);
    EngineSettings settings(path);
    EXPECT_EQ(settings.version, 2.0f);
    EXPECT_EQ(settings.BACK_COLOR, 0x00010203u);
    EXPECT_EQ(settings.VESSEL_POS.x, 1.5f);
    EXPECT_EQ(settings.VESSEL_POS.y, -2.0f);
    EXPECT_EQ(settings.VESSEL_POS.z, 300.0f);
    EXPECT_FALSE(settings.RENDER_DITHER);
    EXPECT_EQ(settings.FOG_END, 1000.0f);
    EXPECT_EQ(settings.FOG_START, 200.0f);  // absent: the default stays
    // The text has just a few keys and a V2.0 header. A rewrite would add the missing keys, so
    // equal text proves that nothing was written.
    EXPECT_EQ(TempDir::Read(path), text);
}

// The label becomes the test name's suffix, so it must be unique and hold just letters, digits or
// underscores.
struct UpgradeCase {
    const char* label;
    // Goes directly before the first key, so a header brings its own line end. An empty one makes
    // the key line the first line of the file.
    const char* header;
};

class EngineSettingsUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

// An older file, or one without a header, is rewritten at once: current header, every key, the
// values read, the defaults for the keys it lacked.
TEST_P(EngineSettingsUpgrade, RewritesOlderFilesKeepingTheirValues) {
    TempDir dir;
    const std::string path = dir.Write(
        "Engine.ini", std::string(GetParam().header) +
                          "MOLECULE_MAX_BONDDISTANCE 2.5\nRENDER_FOG FALSE\nFOG_COLOR 1 2 3\n");
    EngineSettings settings(path);
    EXPECT_EQ(settings.MOLECULE_MAX_BONDDISTANCE, 2.5f);
    // Reals are written with six decimals, so 2.5 comes back as 2.500000. The following calls
    // build on this result, so the three changes add up in one expected text.
    std::string want =
        WithLine(kDefaultFile, "MOLECULE_MAX_BONDDISTANCE", "MOLECULE_MAX_BONDDISTANCE 2.500000");
    want = WithLine(want, "RENDER_FOG", "RENDER_FOG FALSE");
    want = WithLine(want, "FOG_COLOR", "FOG_COLOR 1 2 3");
    EXPECT_EQ(TempDir::Read(path), want);
}

// 1.4 lies just below the current 1.5. "INITFILE 1.5" carries the current number but lacks the V,
// and is still treated as an old file.
INSTANTIATE_TEST_SUITE_P(Cases, EngineSettingsUpgrade,
                         ::testing::Values(UpgradeCase{"Version10", "INITFILE V1.0\n\n"},
                                           UpgradeCase{"Version14", "INITFILE V1.4\n"},
                                           UpgradeCase{"NoHeader", ""},
                                           UpgradeCase{"HeaderWithoutV", "INITFILE 1.5\n"}),
                         [](const auto& param) { return std::string(param.param.label); });

struct LineCase {
    const char* label;
    // May hold several lines, parted by \n; the test adds the last line end. It is a C string, so
    // a NUL byte would cut it short.
    const char* line;
    // A plain function pointer, so the lambdas in the table cannot capture anything. A line that
    // should change nothing is checked against the field's default.
    bool (*check)(const EngineSettings&);
};

class EngineSettingsLine : public ::testing::TestWithParam<LineCase> {};

// One line in an otherwise current file, and what it does to the fields.
TEST_P(EngineSettingsLine, ReadsAsTheFileRulesSay) {
    TempDir dir;
    const std::string path =
        dir.Write("Engine.ini", std::string("INITFILE V1.5\n") + GetParam().line + "\n");
    EngineSettings settings(path);
    EXPECT_TRUE(GetParam().check(settings));
}

// Colour numbers are shifted into place without a range check: 300 is 0x12C, and as red it gives
// 0x012C0000. They follow C prefixes, so 010 is 8 and 0x10 is 16, giving 0x00081000. In
// "VESSEL_FRICTION 0.5 VESSEL_POS" the number stands before VESSEL_POS and still lands in it: the
// key found first in the table takes the line's values, wherever it stands in the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSettingsLine,
    ::testing::Values(LineCase{"LowerCaseKeyIgnored", "back_color 1 2 3",
                               [](const EngineSettings& s) { return s.BACK_COLOR == 0x30u; }},
                      LineCase{"TrueLowerIsFalse", "RENDER_DITHER true",
                               [](const EngineSettings& s) { return !s.RENDER_DITHER; }},
                      LineCase{"TrueCapitalisedIsFalse", "RENDER_DITHER True",
                               [](const EngineSettings& s) { return !s.RENDER_DITHER; }},
                      LineCase{"TrueUpper", "RENDER_SPECULAR TRUE",
                               [](const EngineSettings& s) { return s.RENDER_SPECULAR; }},
                      LineCase{"BooleanWithoutWordUnchanged", "RENDER_SOLID",
                               [](const EngineSettings& s) { return s.RENDER_SOLID; }},
                      LineCase{"ColorOverflowsIntoNextByte", "BACK_COLOR 300 0 0",
                               [](const EngineSettings& s) { return s.BACK_COLOR == 0x012C0000u; }},
                      LineCase{"ColorOctal", "FOG_COLOR 010 0x10 0",
                               [](const EngineSettings& s) { return s.FOG_COLOR == 0x00081000u; }},
                      // The comment names a key that comes first in the table: only the cut keeps
                      // it from taking the line's values.
                      LineCase{"ColorCommentAfterSemicolon", "AMBIENT_LIGHT 1 2 3 ; was BACK_COLOR",
                               [](const EngineSettings& s) {
                                   // The first half shows that the numbers before the cut were
                                   // read, the second that the key named in the comment kept its
                                   // default.
                                   return s.AMBIENT_LIGHT == 0x00010203u && s.BACK_COLOR == 0x30u;
                               }},
                      LineCase{"ColorCommentAfterSlash", "AMBIENT_LIGHT 1 2 3 // was BACK_COLOR",
                               [](const EngineSettings& s) {
                                   return s.AMBIENT_LIGHT == 0x00010203u && s.BACK_COLOR == 0x30u;
                               }},
                      LineCase{"ColorTwoNumbersUnchanged", "BACK_COLOR 9 9",
                               [](const EngineSettings& s) { return s.BACK_COLOR == 0x30u; }},
                      LineCase{"RealNotConvertedUnchanged", "FOG_START far",
                               [](const EngineSettings& s) { return s.FOG_START == 200.0f; }},
                      LineCase{"ThreeRealsPartly", "MOLECULE_SCALE 1 2 x",
                               [](const EngineSettings& s) {
                                   // Components are stored as they are converted: 1 and 2 are
                                   // taken, the "x" stops the reading, and z keeps its default of
                                   // 20.
                                   return s.MOLECULE_SCALE.x == 1.0f &&
                                          s.MOLECULE_SCALE.y == 2.0f && s.MOLECULE_SCALE.z == 20.0f;
                               }},
                      LineCase{"RibbonColorKeepsAlpha", "HELIX_COLOR_SPECULAR 0.5 0.25 1 0.75",
                               [](const EngineSettings& s) {
                                   // The line gives four numbers but just three are used: the 0.75
                                   // is ignored and alpha stays 0.
                                   const ColorValue& c = s.helixMaterial.colors.specular;
                                   return c.r == 0.5f && c.g == 0.25f && c.b == 1.0f && c.a == 0.0f;
                               }},
                      LineCase{"KeyAnywhereInTheLine", "xxMOLECULE_MIN_BONDDISTANCE 0.5",
                               [](const EngineSettings& s) {
                                   // The key is matched inside a longer word, so the leading "xx"
                                   // does not hide it.
                                   return s.MOLECULE_MIN_BONDDISTANCE == 0.5f;
                               }},
                      LineCase{"FirstKeyInTableOrderWins", "VESSEL_FRICTION 0.5 VESSEL_POS",
                               [](const EngineSettings& s) { return s.VESSEL_POS.x == 0.5f; }},
                      LineCase{"SecondOccurrenceWins", "SHEET_WIDTH 3\nSHEET_WIDTH 4",
                               [](const EngineSettings& s) { return s.SHEET_WIDTH == 4.0f; }},
                      LineCase{"CrlfAndTabs", "SHEET_STEPS\t0.25\r\nHELIX_WIDTH\t\t7\r",
                               [](const EngineSettings& s) {
                                   // Tabs separate like spaces, and a carriage return before the
                                   // line end does not spoil the number.
                                   return s.SHEET_STEPS == 0.25f && s.HELIX_WIDTH == 7.0f;
                               }},
                      LineCase{"NulAndJunk", "\x01\xff\x7f junk\nFOG_END \t 9\n\xfe",
                               [](const EngineSettings& s) { return s.FOG_END == 9.0f; }}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(EngineSettings, ToleratesNulBytesAndVeryLongLines) {
    TempDir dir;
    std::string text = "INITFILE V1.5\n";
    // The length is given because the constructor would otherwise stop at the NUL. The 28 bytes
    // are 18 up to the 4, the NUL, 8 for " garbage" and the line end.
    text += std::string("VESSEL_MAX_SPEED 4\0 garbage\n", 28);
    text += std::string(300000, 'q') + "\n";
    // Puts the key behind 70 blanks and a long blank tail after its value, so neither a late start
    // nor the line's length may lose the setting.
    text += std::string(70, ' ') + "VESSEL_FRICTION 0.5" + std::string(100000, ' ') + "\n";
    const std::string path = dir.Write("Engine.ini", text);
    EngineSettings settings(path);
    EXPECT_EQ(settings.VESSEL_MAX_SPEED, 4.0f);
    EXPECT_EQ(settings.VESSEL_FRICTION, 0.5f);
    EXPECT_EQ(TempDir::Read(path), text);
}

// A red component of 300 is kept as read (0x012C0000) but only its low byte is written.
TEST(EngineSettings, SaveWritesTheLowBytesOfEachComponent) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.5\nBACK_COLOR 300 0 0\n");
    EngineSettings settings(path);
    // Pins down what was read, so that a 44 in the saved file can only come from Save.
    ASSERT_EQ(settings.BACK_COLOR, 0x012C0000u);
    ASSERT_TRUE(settings.Save());
    // 300 is 0x12C and its low byte 0x2C is 44; the 1 that spilled into the top byte is dropped.
    // The saved file also gains the keys the old one lacked.
    EXPECT_EQ(TempDir::Read(path), WithLine(kDefaultFile, "BACK_COLOR", "BACK_COLOR 44 0 0"));
}

// Reals are written like printf "%f" of the float widened to double, in any process locale.
TEST(EngineSettings, SaveWritesRealsLikePrintfInTheCLocale) {
    // Covers signed zero, values too small for six decimals and very large ones. The float nearest
    // to 5e-7 lies slightly below it, so it prints as 0.000000 and not 0.000001.
    const float values[] = {0.1f,  -0.0f,   1e-7f,     5e-7f, 123456.789f, -2.5f,
                            1e20f, 3.4e38f, 0.015625f, 1.9f,  0.8f,        0.01f};
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // The German locale has a decimal comma, which would show up in the file if Save formatted
        // reals by the process locale.
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            continue;  // not installed here
        }
        for (float v : values) {
            // What printf makes of it, and the float that text stands for, in the C locale.
            std::setlocale(LC_ALL, "C");
            // Roomy enough for the largest value: 3.4e38 has 39 digits before the point, and the
            // key, decimals and line ends add 19 more characters.
            char expected[128];
            std::snprintf(expected, sizeof expected, "\nFOG_START %f\n", static_cast<double>(v));
            // Skips the 11 characters of "\nFOG_START ". The later comparison uses this float and
            // not v, because six decimals can lose digits: 1e-7 comes back as 0.
            const float printed = std::strtof(expected + 11, nullptr);
            // Must come before the settings are made, so that both Save and the second reading run
            // under the locale being tested.
            std::setlocale(LC_ALL, locale);

            TempDir dir;
            EngineSettings settings(dir.File("Engine.ini"));
            settings.FOG_START = v;
            ASSERT_TRUE(settings.Save());
            // The line ends on both sides make the search match a whole line, so extra digits or a
            // longer key would fail. This also checks the minus sign of -0.0, which the float
            // comparison below cannot see.
            EXPECT_NE(TempDir::Read(dir.File("Engine.ini")).find(expected), std::string::npos)
                << locale << " " << expected;
            EngineSettings reread(dir.File("Engine.ini"));
            EXPECT_EQ(reread.FOG_START, printed) << locale << " " << expected;
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, "C");
}

TEST(EngineSettings, ResetGivesBackTheDefaults) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini",
                                       "INITFILE V1.5\nBACK_COLOR 1 1 1\n"
                                       "RENDER_SPECULAR TRUE\nFOG_START 5\n");
    EngineSettings settings(path);
    // Shows that the file's values were really loaded; without that, finding the defaults after
    // Reset would prove nothing.
    ASSERT_TRUE(settings.RENDER_SPECULAR);
    ASSERT_TRUE(settings.Reset());
    // Reset does not take over the version it writes: the field goes back to 0, as if nothing had
    // been read, while the file gets the current header. The second object below reads 1.5 from
    // it.
    EXPECT_EQ(settings.version, 0.0f);
    EXPECT_EQ(settings.BACK_COLOR, 0x30u);
    EXPECT_EQ(TempDir::Read(path), kDefaultFile);
    EngineSettings reread(path);
    EXPECT_EQ(reread.version, 1.5f);
    EXPECT_EQ(reread.FOG_START, 200.0f);
    EXPECT_FALSE(reread.RENDER_SPECULAR);
    EXPECT_EQ(reread.MOLECULE_MIN_BONDDISTANCE, 0.8f);
    EXPECT_EQ(TempDir::Read(path), kDefaultFile);
}

TEST(EngineSettings, LoadKeepsValuesWhenTheFileIsGone) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.5\nFOG_END 7\n");
    EngineSettings settings(path);
    ASSERT_EQ(settings.FOG_END, 7.0f);
    std::remove(path.c_str());
    // The constructor creates a missing file, but Load just reports failure and leaves the fields
    // and the version as they were.
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.FOG_END, 7.0f);
    EXPECT_EQ(settings.version, 1.5f);
    EXPECT_EQ(dir.EntryCount(), 0u);  // Load does not create the file
}

// Reading again keeps what the new file does not mention: the previous file's values.
TEST(EngineSettings, LoadAgainKeepsValuesTheFileLacks) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.5\nFOG_END 7\nFOG_START 3\n");
    EngineSettings settings(path);
    // Changes the file behind the live object, which notices it only at the next Load.
    dir.Write("Engine.ini", "INITFILE V1.5\nFOG_END 8\n");
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.FOG_END, 8.0f);
    // The 3 comes from the first file. A Load that started again from the defaults would give 200.
    EXPECT_EQ(settings.FOG_START, 3.0f);
}

TEST(EngineSettings, BooleanWords) {
    EXPECT_STREQ(EngineSettings::BoolToText(true), "TRUE");
    EXPECT_STREQ(EngineSettings::BoolToText(false), "FALSE");
    EXPECT_TRUE(EngineSettings::TextToBool("TRUE"));
    // The word must equal TRUE in full and in upper case. Anything else, even "1" or the empty
    // string, means false and is not reported as an error.
    for (const char* word : {"true", "True", "TRUE1", "1", "YES", ""}) {
        EXPECT_FALSE(EngineSettings::TextToBool(word)) << word;
    }
}

}  // namespace
