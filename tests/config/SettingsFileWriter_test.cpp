// Saving "Engine.ini" safely: permissions, links, attributes, temporaries, failures half-way
// and what is not a regular file.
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

// When the tests run as root, hands the folder and file to the user the child processes become,
// so that they meet the ordinary permission checks.
void GiveToUnprivileged(const TempDir& dir, const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.Path().c_str(), child::kUnprivilegedUid, child::kUnprivilegedGid), 0);
        ASSERT_EQ(::chown(path.c_str(), child::kUnprivilegedUid, child::kUnprivilegedGid), 0);
    }
}

// A file the user made read-only is left alone, whoever runs the program: root may write any
// file, but not one that no one may write. The same for an ordinary user.
TEST(SettingsFileWriter, ReadOnlyFileIsNotReplaced) {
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
TEST(SettingsFileWriter, WritableFileInReadOnlyFolderIsWrittenInPlace) {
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
TEST(SettingsFileWriter, HardLinkedFileIsWrittenInPlace) {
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
TEST(SettingsFileWriter, OwnerGroupAndModeStay) {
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
TEST(SettingsFileWriter, GroupStaysInASetGroupIdFolder) {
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
TEST(SettingsFileWriter, ExtendedAttributesStay) {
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
TEST(SettingsFileWriter, ReplacedFileKeepsItsMode) {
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
TEST(SettingsFileWriter, SaveRemovesTemporariesOfEndedProcesses) {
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

TEST(SettingsFileWriter, SaveIntoAMissingDirectoryFails) {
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
TEST(SettingsFileWriter, FailedSaveLeavesTheOldFileIntact) {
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

class SettingsFileWriterNotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(SettingsFileWriterNotAFile, IsLeftAlone) {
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
    Cases, SettingsFileWriterNotAFile,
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
TEST(SettingsFileWriter, SaveWritesThroughASymbolicLink) {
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
TEST(SettingsFileWriter, DanglingLinkGetsItsFileCreated) {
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
TEST(SettingsFileWriter, LinkIntoAMissingFolderStays) {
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

}  // namespace
