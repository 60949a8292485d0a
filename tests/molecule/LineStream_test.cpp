// The chunked line stream: line ends, chunk seams and over-long lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "molecule/readers/LineStream.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

// Each view is copied into a string of its own before the next call to Next, so the expectations
// do not depend on how long a view stays valid.
std::vector<std::string> ReadAll(const std::string& text) {
    fixtures::TempFile file(text);
    CLineStream stream;
    EXPECT_TRUE(stream.Open(file.path()));
    EXPECT_EQ(stream.FileSize(), text.size());
    std::vector<std::string> lines;
    std::string_view line;
    while (stream.Next(line)) {
        lines.emplace_back(line);
    }
    EXPECT_FALSE(stream.Failed());
    return lines;
}

constexpr size_t kChunk = CLineStream::kChunkSize;
constexpr size_t kMax = CLineStream::kMaxLineLength;

TEST(LineStream, CrLfSplitAcrossTheChunkSeam) {
    // The "\r" is the chunk's last byte and its "\n" the next chunk's first: at most an empty
    // line appears between the two real ones.
    const std::string first(kChunk - 1, 'a');
    std::vector<std::string> lines = ReadAll(first + "\r\nsecond\r\n");
    std::erase(lines, "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), kMax);  // cut, not lost
    EXPECT_EQ(lines[1], "second");
}

TEST(LineStream, LineAcrossTheSeamComesWhole) {
    const std::string filler(kChunk - 10, 'f');
    const std::vector<std::string> lines =
        ReadAll(filler.substr(0, 500) + "\n" + std::string(kChunk - 515, 'g') + "\n" +
                "0123456789ABCDEFGHIJ\nlast");
    // The first two lines take 501 and kChunk - 514 bytes, so the third starts at kChunk - 13:
    // "0123456789ABC" ends one chunk and "DEFGHIJ" opens the next.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "0123456789ABCDEFGHIJ");
    EXPECT_EQ(lines[3], "last");
}

TEST(LineStream, LongLinesAreCutAndTheirRestSkipped) {
    const std::vector<std::string> lines =
        ReadAll(std::string(kMax + 1, 'x') + "\n" + std::string(3 * kChunk, 'y') + "\rnext");
    // One line is a single byte too long, the other outlasts several chunks; neither may hand its
    // rest back as further lines, and a lone "\r" ends the second.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(kMax, 'x'));
    EXPECT_EQ(lines[1], std::string(kMax, 'y'));
    EXPECT_EQ(lines[2], "next");
}

TEST(LineStream, UnterminatedHugeLastLineEndsTheStream) {
    // With no line end to find, skipping the rest has to stop at the end of the file.
    const std::vector<std::string> lines = ReadAll("a\n" + std::string(2 * kChunk + 3, 'z'));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size(), kMax);
}

TEST(LineStream, NulCutsTheLine) {
    // The length 11 takes in the literal's own terminating NUL, so the last line is "ef" plus a
    // NUL and is cut back to "ef".
    const std::vector<std::string> lines = ReadAll(std::string("ab\0cd\n\0\nef", 11));
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "", "ef"}));
}

TEST(LineStream, OpenFailureSaysWhy) {
    CLineStream stream;
    EXPECT_FALSE(stream.Open("/nonexistent/file.pdb"));
    EXPECT_NE(stream.error.find("/nonexistent/file.pdb"), std::string::npos);
    std::string_view line;
    EXPECT_FALSE(stream.Next(line));
}

}  // namespace
