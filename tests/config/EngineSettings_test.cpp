// "Engine.ini": the defaults as written, reading rules, the version upgrade and safe saving.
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
#include "TempDir.h"

namespace {

// The file the defaults make, byte for byte.
const char* const kDefaultFile =
    "INITFILE V1.5\n"
    "\n"
    "BACK_COLOR 0 0 48\n"
    "AMBIENT_LIGHT 128 128 128\n"
    "MOLECULE_POS 0.000000 0.000000 800.000000\n"
    "MOLECULE_SCALE 20.000000 20.000000 20.000000\n"
    "MOLECULE_MAX_BONDDISTANCE 1.900000\n"
    "MOLECULE_MIN_BONDDISTANCE 0.800000\n"
    "MOLECULE_MAX_COULOMBDISTANCE 5.000000\n"
    "MOLECULE_MAX_VDWDISTANCE 3.000000\n"
    "VESSEL_POS 0.000000 0.000000 600.000000\n"
    "VESSEL_SCALE 0.500000 0.500000 0.500000\n"
    "VESSEL_MAX_SPEED 2.000000\n"
    "VESSEL_ACCELERATION 0.010000\n"
    "VESSEL_FRICTION 0.000000\n"
    "SHEET_COLOR_AMBIENT 0.800000 0.000000 0.000000\n"
    "SHEET_COLOR_DIFFUSE 5.000000 0.000000 0.000000\n"
    "SHEET_COLOR_SPECULAR 1.000000 0.000000 0.000000\n"
    "SHEET_WIDTH 2.000000\n"
    "SHEET_STEPS 0.100000\n"
    "HELIX_COLOR_AMBIENT 0.000000 0.000000 0.800000\n"
    "HELIX_COLOR_DIFFUSE 0.000000 0.000000 5.000000\n"
    "HELIX_COLOR_SPECULAR 0.000000 0.000000 1.000000\n"
    "HELIX_WIDTH 2.000000\n"
    "HELIX_STEPS 0.100000\n"
    "RENDER_SPECULAR FALSE\n"
    "RENDER_DITHER TRUE\n"
    "RENDER_SOLID TRUE\n"
    "RENDER_GOURAUD TRUE\n"
    "RENDER_PERSPECTIVE TRUE\n"
    "RENDER_SUBPIXEL TRUE\n"
    "RENDER_FOG TRUE\n"
    "FOG_COLOR 0 0 48\n"
    "FOG_START 200.000000\n"
    "FOG_END 600.000000\n";

// text with the line of key replaced by line.
std::string WithLine(std::string text, const std::string& key, const std::string& line) {
    const size_t at = text.find("\n" + key + " ") + 1;
    text.replace(at, text.find('\n', at) - at, line);
    return text;
}

// When the tests run as root, hands the folder and file to the user the child processes become,
// so that they meet the ordinary permission checks.
void GiveToUnprivileged(const TempDir& dir, const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.Path().c_str(), child::kUnprivilegedUid, child::kUnprivilegedGid), 0);
        ASSERT_EQ(::chown(path.c_str(), child::kUnprivilegedUid, child::kUnprivilegedGid), 0);
    }
}

TEST(EngineSettings, MissingFileIsCreatedWithTheDefaults) {
    TempDir dir;
    const std::string path = dir.File("Engine.ini");
    EngineSettings settings(path);
    EXPECT_EQ(settings.path, path);
    EXPECT_EQ(settings.version, 0.0f);  // nothing was read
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
    EXPECT_EQ(TempDir::Read(path), text);
}

struct UpgradeCase {
    const char* label;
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
    std::string want =
        WithLine(kDefaultFile, "MOLECULE_MAX_BONDDISTANCE", "MOLECULE_MAX_BONDDISTANCE 2.500000");
    want = WithLine(want, "RENDER_FOG", "RENDER_FOG FALSE");
    want = WithLine(want, "FOG_COLOR", "FOG_COLOR 1 2 3");
    EXPECT_EQ(TempDir::Read(path), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineSettingsUpgrade,
                         ::testing::Values(UpgradeCase{"Version10", "INITFILE V1.0\n\n"},
                                           UpgradeCase{"Version14", "INITFILE V1.4\n"},
                                           UpgradeCase{"NoHeader", ""},
                                           UpgradeCase{"HeaderWithoutV", "INITFILE 1.5\n"}),
                         [](const auto& param) { return std::string(param.param.label); });

struct LineCase {
    const char* label;
    const char* line;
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
                                   return s.MOLECULE_SCALE.x == 1.0f &&
                                          s.MOLECULE_SCALE.y == 2.0f && s.MOLECULE_SCALE.z == 20.0f;
                               }},
                      LineCase{"RibbonColorKeepsAlpha", "HELIX_COLOR_SPECULAR 0.5 0.25 1 0.75",
                               [](const EngineSettings& s) {
                                   const ColorValue& c = s.helixMaterial.colors.specular;
                                   return c.r == 0.5f && c.g == 0.25f && c.b == 1.0f && c.a == 0.0f;
                               }},
                      LineCase{"KeyAnywhereInTheLine", "xxMOLECULE_MIN_BONDDISTANCE 0.5",
                               [](const EngineSettings& s) {
                                   return s.MOLECULE_MIN_BONDDISTANCE == 0.5f;
                               }},
                      LineCase{"FirstKeyInTableOrderWins", "VESSEL_FRICTION 0.5 VESSEL_POS",
                               [](const EngineSettings& s) { return s.VESSEL_POS.x == 0.5f; }},
                      LineCase{"SecondOccurrenceWins", "SHEET_WIDTH 3\nSHEET_WIDTH 4",
                               [](const EngineSettings& s) { return s.SHEET_WIDTH == 4.0f; }},
                      LineCase{"CrlfAndTabs", "SHEET_STEPS\t0.25\r\nHELIX_WIDTH\t\t7\r",
                               [](const EngineSettings& s) {
                                   return s.SHEET_STEPS == 0.25f && s.HELIX_WIDTH == 7.0f;
                               }},
                      LineCase{"NulAndJunk", "\x01\xff\x7f junk\nFOG_END \t 9\n\xfe",
                               [](const EngineSettings& s) { return s.FOG_END == 9.0f; }}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(EngineSettings, ToleratesNulBytesAndVeryLongLines) {
    TempDir dir;
    std::string text = "INITFILE V1.5\n";
    text += std::string("VESSEL_MAX_SPEED 4\0 garbage\n", 28);
    text += std::string(300000, 'q') + "\n";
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
    ASSERT_EQ(settings.BACK_COLOR, 0x012C0000u);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(TempDir::Read(path), WithLine(kDefaultFile, "BACK_COLOR", "BACK_COLOR 44 0 0"));
}

// Reals are written like printf "%f" of the float widened to double, in any process locale.
TEST(EngineSettings, SaveWritesRealsLikePrintfInTheCLocale) {
    const float values[] = {0.1f,  -0.0f,   1e-7f,     5e-7f, 123456.789f, -2.5f,
                            1e20f, 3.4e38f, 0.015625f, 1.9f,  0.8f,        0.01f};
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            continue;  // not installed here
        }
        for (float v : values) {
            // What printf makes of it, and the float that text stands for, in the C locale.
            std::setlocale(LC_ALL, "C");
            char expected[128];
            std::snprintf(expected, sizeof expected, "\nFOG_START %f\n", static_cast<double>(v));
            const float printed = std::strtof(expected + 11, nullptr);
            std::setlocale(LC_ALL, locale);

            TempDir dir;
            EngineSettings settings(dir.File("Engine.ini"));
            settings.FOG_START = v;
            ASSERT_TRUE(settings.Save());
            EXPECT_NE(TempDir::Read(dir.File("Engine.ini")).find(expected), std::string::npos)
                << locale << " " << expected;
            EngineSettings reread(dir.File("Engine.ini"));
            EXPECT_EQ(reread.FOG_START, printed) << locale << " " << expected;
        }
    }
    std::setlocale(LC_ALL, "C");
}

TEST(EngineSettings, ResetGivesBackTheDefaults) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini",
                                       "INITFILE V1.5\nBACK_COLOR 1 1 1\n"
                                       "RENDER_SPECULAR TRUE\nFOG_START 5\n");
    EngineSettings settings(path);
    ASSERT_TRUE(settings.RENDER_SPECULAR);
    ASSERT_TRUE(settings.Reset());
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
    dir.Write("Engine.ini", "INITFILE V1.5\nFOG_END 8\n");
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.FOG_END, 8.0f);
    EXPECT_EQ(settings.FOG_START, 3.0f);
}

// A file the user made read-only is left alone, whoever runs the program: root may write any
// file, but not one that no one may write. The same for an ordinary user.
TEST(EngineSettings, ReadOnlyFileIsNotReplaced) {
    for (const bool unprivileged : {false, true}) {
        TempDir dir;
        const std::string old = "INITFILE V1.0\n\nFOG_START 10.0\n";
        const std::string path = dir.Write("Engine.ini", old);
        ASSERT_NO_FATAL_FAILURE(GiveToUnprivileged(dir, path));
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const std::string result = child::Run(
            [&] {
                EngineSettings settings(path);  // reads the old file; its upgrade is not written
                return settings.FOG_START == 10.0f && !settings.Reset() && !settings.Save();
            },
            10, unprivileged);
        EXPECT_EQ(result, "ok") << "unprivileged " << unprivileged;
        EXPECT_EQ(TempDir::Read(path), old);
        EXPECT_EQ(dir.EntryCount(), 1u);
    }
}

// A writable file in a folder the user cannot write is still upgraded and reset: it is written
// in place. Root may write into any folder, so the case runs as an ordinary user.
TEST(EngineSettings, WritableFileInReadOnlyFolderIsWrittenInPlace) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.0\nFOG_END 9\n");
    ASSERT_NO_FATAL_FAILURE(GiveToUnprivileged(dir, path));
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const std::string result = child::Run(
        [&] {
            EngineSettings settings(path);  // version 1.0: rewritten at once
            return TempDir::Read(path) == WithLine(kDefaultFile, "FOG_END", "FOG_END 9.000000") &&
                   settings.Reset() && TempDir::Read(path) == kDefaultFile;
        },
        10, true);
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(dir.EntryCount(), 1u);
}

// A second name of the file sees the new text: the link is not split.
TEST(EngineSettings, HardLinkedFileIsWrittenInPlace) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.0\nFOG_END 9\n");
    const std::string other = dir.File("Shared.ini");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    EngineSettings settings(path);
    const std::string want = WithLine(kDefaultFile, "FOG_END", "FOG_END 9.000000");
    EXPECT_EQ(TempDir::Read(path), want);
    EXPECT_EQ(TempDir::Read(other), want);
    EXPECT_TRUE(std::filesystem::equivalent(path, other));
    EXPECT_EQ(dir.EntryCount(), 2u);
}

// The file keeps its owner, group and mode when someone else's file is written (only root can
// make the case: give the file to another user).
TEST(EngineSettings, OwnerGroupAndModeStay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.0\nFOG_END 9\n");
    ASSERT_EQ(::chown(path.c_str(), child::kUnprivilegedUid, child::kUnprivilegedGid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EngineSettings settings(path);
    EXPECT_EQ(TempDir::Read(path), WithLine(kDefaultFile, "FOG_END", "FOG_END 9.000000"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, child::kUnprivilegedUid);
    EXPECT_EQ(st.st_gid, child::kUnprivilegedGid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// In a set-group-ID folder a new file takes the folder's group; the replaced file keeps its own.
TEST(EngineSettings, GroupStaysInASetGroupIdFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give the folder a group of its choice";
    }
    TempDir dir;
    ASSERT_EQ(::chown(dir.Path().c_str(), 0, child::kUnprivilegedGid), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 02775), 0);
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.0\n");
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    EngineSettings settings(path);
    EXPECT_EQ(TempDir::Read(path), kDefaultFile);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, 0u);
}

// Extended attributes (and so ACLs, which are kept as one) stay on the file.
TEST(EngineSettings, ExtendedAttributesStay) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.0\nFOG_END 9\n");
    if (::setxattr(path.c_str(), "user.tessaline", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no user attributes on this file system";
    }
    EngineSettings settings(path);
    EXPECT_EQ(TempDir::Read(path), WithLine(kDefaultFile, "FOG_END", "FOG_END 9.000000"));
    char value[8] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.tessaline", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

// A private file stays private when it is replaced.
TEST(EngineSettings, ReplacedFileKeepsItsMode) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.0\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EngineSettings settings(path);
    EXPECT_EQ(TempDir::Read(path), kDefaultFile);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A crash between making the temporary file and renaming it leaves "Engine.ini.tmp<pid>_<n>".
// The next save removes those of processes that are gone; a running process's save and other
// files stay.
TEST(EngineSettings, SaveRemovesTemporariesOfEndedProcesses) {
    TempDir dir;
    const std::string path = dir.Write("Engine.ini", "INITFILE V1.5\n");
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(running, 0);
    const std::string stale = "Engine.ini.tmp" + std::to_string(ended) + "_0";
    const std::string stale2 = "Engine.ini.tmp" + std::to_string(ended) + "_12";
    const std::string kept[] = {"Engine.ini.tmp" + std::to_string(running) + "_0",
                                "Other.ini.tmp" + std::to_string(ended) + "_0",
                                "Engine.ini.tmp" + std::to_string(ended) + "_0.bak",
                                "Engine.ini.tmpnotours"};
    for (const std::string& name : {stale, stale2}) {
        dir.Write(name, "INITFILE V1.5\nFOG_E");
    }
    for (const std::string& name : kept) {
        dir.Write(name, "x");
    }
    EngineSettings settings(path);
    EXPECT_TRUE(settings.Save());
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File(stale)));
    EXPECT_FALSE(std::filesystem::exists(dir.File(stale2)));
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    }
    EXPECT_EQ(TempDir::Read(path), kDefaultFile);
}

TEST(EngineSettings, SaveIntoAMissingDirectoryFails) {
    TempDir dir;
    EngineSettings settings(dir.File("no/such/dir/Engine.ini"));  // the defaults, silently
    EXPECT_EQ(settings.FOG_START, 200.0f);
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Reset());
}

// Restores the file size limit and SIGXFSZ when the test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool Ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
    void (*oldHandler_)(int) = nullptr;
};

// A write that breaks off half-way (here: a file size limit, as a full disk would) leaves the
// old file exactly as it was, and no temporary file behind: when the file is replaced, and when
// it is written in place (a hard-linked file).
TEST(EngineSettings, FailedSaveLeavesTheOldFileIntact) {
    for (const bool hardLinked : {false, true}) {
        TempDir dir;
        const std::string old = "INITFILE V1.5\nFOG_END 7\n";
        const std::string path = dir.Write("Engine.ini", old);
        if (hardLinked) {
            ASSERT_EQ(::link(path.c_str(), dir.File("Shared.ini").c_str()), 0);
        }
        EngineSettings settings(path);
        {
            FileSizeLimit limit(100);
            ASSERT_TRUE(limit.Ok());
            EXPECT_FALSE(settings.Save()) << "hard linked " << hardLinked;
            EXPECT_FALSE(settings.Reset()) << "hard linked " << hardLinked;
        }
        EXPECT_EQ(TempDir::Read(path), old) << "hard linked " << hardLinked;
        EXPECT_EQ(dir.EntryCount(), hardLinked ? 2u : 1u);
        EXPECT_TRUE(settings.Save());  // and works again once the limit is gone
        EXPECT_EQ(TempDir::Read(path), kDefaultFile);
    }
}

// What is not a regular file is left alone: the defaults are used, nothing is written and
// nothing waits. A FIFO would block the open for ever, a device like /dev/zero would never end;
// each case runs in a child process, so a hang fails the case instead of the run.
struct NotAFileCase {
    const char* label;
    bool (*make)(const std::string& path);
    bool (*unchanged)(const std::string& path);
};

class EngineSettingsNotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(EngineSettingsNotAFile, IsLeftAlone) {
    TempDir dir;
    const std::string path = dir.File("Engine.ini");
    ASSERT_TRUE(GetParam().make(path));
    const std::string result = child::Run(
        [&] {
            EngineSettings settings(path);
            return settings.version == 0.0f && settings.FOG_END == 600.0f && !settings.Load() &&
                   !settings.Reset();
        },
        10);
    EXPECT_EQ(result, "ok");
    EXPECT_TRUE(GetParam().unchanged(path));
    EXPECT_EQ(dir.EntryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSettingsNotAFile,
    ::testing::Values(
        NotAFileCase{"Fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
                     [](const std::string& p) {
                         struct stat st {};
                         return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
                     }},
        // A device that never ends. Root gets a private /dev/zero node in the test's folder,
        // so that a Save that wrongly replaced it could not harm the system's own; others link
        // to /dev/zero, which they could not replace anyway.
        NotAFileCase{"EndlessDevice",
                     [](const std::string& p) {
                         return ::geteuid() == 0
                                    ? ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0
                                    : ::symlink("/dev/zero", p.c_str()) == 0;
                     },
                     [](const std::string& p) {
                         struct stat st {};
                         std::error_code ec;
                         return ::geteuid() == 0
                                    ? ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode)
                                    : std::filesystem::read_symlink(p, ec) == "/dev/zero";
                     }},
        NotAFileCase{"Directory",
                     [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
                     [](const std::string& p) {
                         return std::filesystem::is_directory(p) && std::filesystem::is_empty(p);
                     }}),
    [](const auto& param) { return std::string(param.param.label); });

// A settings file kept elsewhere through a symbolic link is written there; the link stays.
TEST(EngineSettings, SaveWritesThroughASymbolicLink) {
    TempDir dir;
    const std::string target = dir.Write("kept.ini", "INITFILE V1.0\nFOG_END 9\n");
    const std::string link = dir.File("Engine.ini");
    std::filesystem::create_symlink(target, link);
    EngineSettings settings(link);  // version 1.0: rewritten at once
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::Read(target), WithLine(kDefaultFile, "FOG_END", "FOG_END 9.000000"));
    EXPECT_EQ(dir.EntryCount(), 2u);
}

// A link whose file does not exist yet gets the file created where it points; the link stays.
TEST(EngineSettings, DanglingLinkGetsItsFileCreated) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("kept"));
    const std::string link = dir.File("Engine.ini");
    std::filesystem::create_symlink("kept/Settings.ini", link);  // relative to the link's folder
    EngineSettings settings(link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::Read(dir.File("kept/Settings.ini")), kDefaultFile);
    EXPECT_TRUE(settings.Reset());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// A link into a folder that does not exist: the defaults, and the link is never replaced.
TEST(EngineSettings, LinkIntoAMissingFolderStays) {
    TempDir dir;
    const std::string link = dir.File("Engine.ini");
    std::filesystem::create_symlink("gone/Settings.ini", link);
    EngineSettings settings(link);
    EXPECT_EQ(settings.FOG_END, 600.0f);
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Reset());
    EXPECT_EQ(std::filesystem::read_symlink(link), "gone/Settings.ini");
    EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(EngineSettings, BooleanWords) {
    EXPECT_STREQ(EngineSettings::BoolToText(true), "TRUE");
    EXPECT_STREQ(EngineSettings::BoolToText(false), "FALSE");
    EXPECT_TRUE(EngineSettings::TextToBool("TRUE"));
    for (const char* word : {"true", "True", "TRUE1", "1", "YES", ""}) {
        EXPECT_FALSE(EngineSettings::TextToBool(word)) << word;
    }
}

}  // namespace
