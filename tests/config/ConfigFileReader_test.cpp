// Whole lines from files of any shape: line ends, lengths, binary bytes and unreadable files.
#include "config/ConfigFileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, bool* failed = nullptr) {
    CConfigFileReader reader;
    EXPECT_TRUE(reader.Open(path));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
    }
    if (failed != nullptr) {
        *failed = reader.Failed();
    }
    return lines;
}

struct LineCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineSplitting : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineSplitting, GivesEachLineWithoutItsEnd) {
    TempDir dir;
    bool failed = true;
    EXPECT_EQ(ReadAll(dir.Write("f.ini", GetParam().bytes), &failed), GetParam().lines);
    EXPECT_FALSE(failed);
}

using Lines = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitting,
    ::testing::Values(LineCase{"Empty", "", Lines{}}, LineCase{"Lf", "a\nb\n", Lines{"a", "b"}},
                      LineCase{"Crlf", "a\r\nb\r\n", Lines{"a", "b"}},
                      LineCase{"NoEndAtLast", "a\nb", Lines{"a", "b"}},
                      LineCase{"BlankLines", "\n\r\n\n", Lines{"", "", ""}},
                      // Only the \r right before \n belongs to the line end.
                      LineCase{"LoneCr", "a\rb\r\r\n", Lines{"a\rb\r"}},
                      LineCase{"Nul", std::string("a\0b\n\0\n", 6),
                               Lines{std::string("a\0b", 3), std::string(1, '\0')}},
                      LineCase{"HighBytes", "\xff\xfe\t\x80\n", Lines{"\xff\xfe\t\x80"}}),
    [](const auto& param) { return std::string(param.param.label); });

// Lines longer than the reader's internal chunk, and line ends that fall on its boundary.
TEST(ConfigFileReader, ReadsLinesOfAnyLength) {
    TempDir dir;
    const std::string huge(100000, 'x');
    std::string bytes = huge + "\r\nshort\n";
    for (size_t n = 16380; n < 16390; ++n) {
        bytes += std::string(n, 'y') + "\r\n";
    }
    const auto lines = ReadAll(dir.Write("long.ini", bytes));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], huge);
    EXPECT_EQ(lines[1], "short");
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], std::string(16380 + i - 2, 'y'));
    }
}

TEST(ConfigFileReader, MissingFileDoesNotOpen) {
    TempDir dir;
    CConfigFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("absent.ini")));
    std::string line = "kept?";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.Failed());
}

// Only regular files are read: opening a FIFO would wait for a writer for ever and a device
// such as /dev/zero never ends. Each is run in a child process, so a reader that hangs or runs
// away fails the case instead of the whole run.
struct NotAFileCase {
    const char* label;
    // Puts the thing at path.
    bool (*make)(const std::string& path);
};

class NonRegularFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NonRegularFile, DoesNotOpen) {
    TempDir dir;
    const std::string path = dir.File("Engine.ini");
    ASSERT_TRUE(GetParam().make(path));
    const std::string result = child::Run(
        [&] {
            CConfigFileReader reader;
            std::string line;
            return !reader.Open(path) && !reader.ReadLine(line) && !reader.Failed();
        },
        10);
    EXPECT_EQ(result, "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonRegularFile,
    ::testing::Values(
        NotAFileCase{"Fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        NotAFileCase{"LinkToDevZero",
                     [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        NotAFileCase{"Directory",
                     [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }}),
    [](const auto& param) { return std::string(param.param.label); });

// A regular file whose read fails part-way: the lines end and the failure is reported.
// (/proc/self/mem is a regular file; reading at offset 0, which is never mapped, is an I/O error.)
TEST(ConfigFileReader, ReadErrorIsReported) {
    CConfigFileReader reader;
    ASSERT_TRUE(reader.Open("/proc/self/mem"));
    std::string line;
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.Failed());
}

}  // namespace
