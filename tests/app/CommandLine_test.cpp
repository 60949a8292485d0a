// The program's arguments: which run they ask for, with which options, and what is refused.
#include "app/setup/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

// Splits at white space only, so a case written as one string can hold neither an empty argument
// nor one with a space in it; tests that need those pass a vector instead. An empty string gives
// no words at all, which is how LauncherAlone stands for a start without arguments.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Filled by position, and the neighbouring numbers share a type: swapping height and depth, or
// ticks and frames, still compiles. Each case states every field, also those its mode has no
// option for, so the defaults are pinned too: ViewAllOptions still expects 1 tick and 600 frames.
struct RunCase {
    const char* name;
    const char* args;
    Action action;
    int width, height, depth;
    bool fullscreen;
    const char* out;
    int ticks, frames;
    // The key list as typed: "F3,LSHIFT*200" has to come through parsing unchanged, with the
    // repeat count not expanded.
    const char* keys;
    const char* file;
};

class RunArguments : public testing::TestWithParam<RunCase> {};

TEST_P(RunArguments, GiveTheRunAndItsOptions) {
    const RunCase& k = GetParam();
    const CommandLine c = CommandLine::Parse(Words(k.args));
    // Stops the case here when the action differs, since the options of a refused line tell
    // nothing; the parser's own error is printed as the reason.
    ASSERT_EQ(c.action, k.action) << c.error;
    EXPECT_EQ(c.width, k.width);
    EXPECT_EQ(c.height, k.height);
    EXPECT_EQ(c.depth, k.depth);
    EXPECT_EQ(c.fullscreen, k.fullscreen);
    EXPECT_EQ(c.out, k.out);
    EXPECT_EQ(c.ticks, k.ticks);
    EXPECT_EQ(c.frames, k.frames);
    EXPECT_EQ(c.keys, k.keys);
    EXPECT_EQ(c.file, k.file);
}

// The name of each case becomes part of the test's name, so it must be unique within the list and
// made of letters, digits or underscores. The file may stand before or after the options, as
// ViewFileFirst shows, and --ticks 0 is a valid request, unlike --frames 0 among the refused
// cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunArguments,
    testing::Values(
        RunCase{"ViewDefaults", "--view a.pdb", Action::kView, 800, 600, 32, false, "", 1, 600, "",
                "a.pdb"},
        RunCase{"ViewAllOptions", "--view --size 1024x768 --depth 16 --fullscreen a.pdb",
                Action::kView, 1024, 768, 16, true, "", 1, 600, "", "a.pdb"},
        RunCase{"ViewFileFirst", "--view a.pdb --size 640x480", Action::kView, 640, 480, 32, false,
                "", 1, 600, "", "a.pdb"},
        RunCase{"SnapshotDefaults", "--snapshot o.png a.pdb", Action::kSnapshot, 800, 600, 32,
                false, "o.png", 1, 600, "", "a.pdb"},
        RunCase{"SnapshotAllOptions",
                "--snapshot o.png --size 640x480 --depth 16 --ticks 0 --keys F3,LSHIFT*200 a.pdb",
                Action::kSnapshot, 640, 480, 16, false, "o.png", 0, 600, "F3,LSHIFT*200", "a.pdb"},
        RunCase{"BenchmarkDefaults", "--benchmark a.pdb", Action::kBenchmark, 800, 600, 32, false,
                "", 1, 600, "", "a.pdb"},
        RunCase{"BenchmarkAllOptions", "--benchmark --size 320x200 --frames 10 --keys P a.pdb",
                Action::kBenchmark, 320, 200, 32, false, "", 1, 10, "P", "a.pdb"},
        RunCase{"LauncherWithFile", "a.pdb", Action::kLauncher, 800, 600, 32, false, "", 1, 600, "",
                "a.pdb"},
        RunCase{"LauncherAlone", "", Action::kLauncher, 800, 600, 32, false, "", 1, 600, "", ""}),
    [](const testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

// Holds no expected text: these cases ask only for a refusal with some reason. Exact wordings are
// compared in AUsageErrorNamesTheArgumentAtFault.
struct RefusedCase {
    const char* name;
    const char* args;
};

class RefusedArguments : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArguments, AreAUsageErrorThatSaysWhatWasWrong) {
    const CommandLine c = CommandLine::Parse(Words(GetParam().args));
    EXPECT_EQ(c.action, Action::kUsage);
    EXPECT_FALSE(c.error.empty());
}

// Where an option is refused because of the mode, its value is a good one, so the mode alone can
// be the cause: --ticks 3 fails with --view and --benchmark, while --snapshot takes it. The size
// cases each break one thing: no separator, a zero, a sign, trailing text, a number too large. In
// SnapshotWithoutFile the single word after --snapshot is used up as the output name, which leaves
// no molecule file.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArguments,
    testing::Values(RefusedCase{"ViewWithoutFile", "--view"},
                    RefusedCase{"ViewTwoFiles", "--view a.pdb b.pdb"},
                    RefusedCase{"SizeWithoutX", "--view --size 800 a.pdb"},
                    RefusedCase{"SizeZero", "--view --size 0x600 a.pdb"},
                    RefusedCase{"SizeNegative", "--view --size -800x600 a.pdb"},
                    RefusedCase{"SizeTrailing", "--view --size 800x600x a.pdb"},
                    RefusedCase{"SizeHuge", "--view --size 99999x600 a.pdb"},
                    RefusedCase{"SizeMissingValue", "--view a.pdb --size"},
                    RefusedCase{"Depth24", "--view --depth 24 a.pdb"},
                    RefusedCase{"DepthWord", "--view --depth high a.pdb"},
                    RefusedCase{"TicksOnView", "--view --ticks 3 a.pdb"},
                    RefusedCase{"KeysOnView", "--view --keys P a.pdb"},
                    RefusedCase{"FullscreenOnSnapshot", "--snapshot o.png --fullscreen a.pdb"},
                    RefusedCase{"FullscreenOnBenchmark", "--benchmark --fullscreen a.pdb"},
                    RefusedCase{"FramesOnSnapshot", "--snapshot o.png --frames 3 a.pdb"},
                    RefusedCase{"TicksOnBenchmark", "--benchmark --ticks 3 a.pdb"},
                    RefusedCase{"TicksNegative", "--snapshot o.png --ticks -1 a.pdb"},
                    RefusedCase{"FramesZero", "--benchmark --frames 0 a.pdb"},
                    RefusedCase{"SnapshotWithoutOut", "--snapshot"},
                    RefusedCase{"SnapshotWithoutFile", "--snapshot o.png"},
                    RefusedCase{"UnknownOption", "--view --fast a.pdb"},
                    RefusedCase{"UnknownMode", "--show a.pdb"},
                    RefusedCase{"LauncherTwoFiles", "a.pdb b.pdb"},
                    RefusedCase{"EveryZero", "--snapshot o.png --every 0 a.pdb"},
                    RefusedCase{"EveryWithoutValue", "--snapshot o.png a.pdb --every"},
                    RefusedCase{"EveryOnView", "--view --every 2 a.pdb"},
                    RefusedCase{"RecordOnSnapshot", "--snapshot o.png --record f a.pdb"},
                    RefusedCase{"RecordWithoutFile", "--view a.pdb --record"},
                    RefusedCase{"KeysAtNothing", "--snapshot o.png --keys @ a.pdb"},
                    RefusedCase{"InfoWithoutFile", "--info --load"},
                    RefusedCase{"InfoTwoFiles", "--info a.pdb b.pdb"},
                    RefusedCase{"VersionWithFile", "--version a.pdb"}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

// As getopt programs do, the argument at fault is named, quoted, before the usage.
TEST(CommandLine, AUsageErrorNamesTheArgumentAtFault) {
    // Given as vectors because the last case is an empty argument, which Words could not produce.
    // An unknown option is reported with the mode when one was given ("for --view") and without it
    // otherwise.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "a.pdb"}, "unknown option '-x'"},
        {{"--view", "--fast", "a.pdb"}, "unknown option '--fast' for --view"},
        {{"--info"}, "--info needs a molecule file or an entry code"},
        {{"--view", "a.pdb", "--size"}, "--size takes WIDTHxHEIGHT, for example 800x600"},
        {{"--help", "a.pdb"}, "--help takes no other argument"},
        {{"a.pdb", "b.pdb"}, "one file only"},
        {{""}, "the file name is empty"},
    };
    // The whole message is compared, so a change of wording in the parser has to be made here as
    // well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const CommandLine parsed = CommandLine::Parse(c.args);
        EXPECT_EQ(parsed.action, Action::kUsage);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(CommandLine, InfoKeepsItsForms) {
    const CommandLine info = CommandLine::Parse({"--info", "a.pdb"});
    EXPECT_EQ(info.action, Action::kInfo);
    EXPECT_FALSE(info.load);
    EXPECT_EQ(info.file, "a.pdb");
    // After --info --load a name that begins with a dash is still taken as the file, whereas "-x"
    // in front of a file with no mode is an unknown option.
    const CommandLine load = CommandLine::Parse({"--info", "--load", "-odd name"});
    EXPECT_EQ(load.action, Action::kInfo);
    EXPECT_TRUE(load.load);
    EXPECT_EQ(load.file, "-odd name");
    EXPECT_EQ(CommandLine::Parse({"--info"}).action, Action::kUsage);
}

TEST(CommandLine, AnAssemblyIsAskedForOnEveryFormThatReadsAFile) {
    const struct {
        std::vector<std::string> args;
        Action action;
    } asked[] = {
        {{"--info", "--assembly", "2", "a.cif"}, Action::kInfo},
        {{"--info", "--load", "--assembly", "2", "a.cif"}, Action::kInfo},
        {{"--view", "--assembly", "2", "a.cif"}, Action::kView},
        {{"--snapshot", "o.png", "a.cif", "--assembly", "2"}, Action::kSnapshot},
        {{"--benchmark", "--assembly", "2", "--frames", "5", "a.cif"}, Action::kBenchmark},
        {{"--assembly", "2", "a.cif"}, Action::kLauncher},
    };
    // The option is tried both before and after the file, and its value is kept as the text "2",
    // not as a number.
    for (const auto& c : asked) {
        const CommandLine parsed = CommandLine::Parse(c.args);
        EXPECT_EQ(parsed.action, c.action) << parsed.error;
        EXPECT_EQ(parsed.assembly, "2");
        EXPECT_EQ(parsed.file, "a.cif");
    }
    // Without the option: the deposited model.
    EXPECT_EQ(CommandLine::Parse({"--view", "a.cif"}).assembly, "");
    // An empty value is refused because an empty assembly already means that none was asked for.
    // In the --info case "a.cif" is taken as the option's value, so no file remains. The launcher
    // may start with no arguments, but not with an assembly and no file to apply it to.
    const std::vector<std::string> refused[] = {
        {"--view", "a.cif", "--assembly"},     {"--view", "--assembly", "", "a.cif"},
        {"--info", "--assembly", "a.cif"},     {"--assembly", "1"},
        {"--assembly", "1", "a.cif", "b.cif"},
    };
    for (const auto& args : refused) {
        EXPECT_EQ(CommandLine::Parse(args).action, Action::kUsage) << args.back();
    }
}

// Were the "5" counted as a file too, there would be two files and the line would be refused.
TEST(CommandLine, AnOptionValueIsNeverTheFile) {
    // "--keys -" style values are taken as values, and a file named like a number is a file.
    const CommandLine c = CommandLine::Parse({"--snapshot", "o.png", "--ticks", "5", "7"});
    EXPECT_EQ(c.action, Action::kSnapshot);
    EXPECT_EQ(c.ticks, 5);
    EXPECT_EQ(c.file, "7");
}

TEST(CommandLine, FlightsAndPictureSequences) {
    const CommandLine record = CommandLine::Parse({"--view", "--record", "f.flight", "a.pdb"});
    EXPECT_EQ(record.action, Action::kView);
    EXPECT_EQ(record.record, "f.flight");
    // A leading "@" sends the rest of the argument, spaces included, to keysFile and leaves keys
    // empty, so at most one of the two is set here. A bare "@" is refused, as KeysAtNothing shows.
    const CommandLine replay = CommandLine::Parse(
        {"--snapshot", "o.png", "--every", "3", "--keys", "@my f.flight", "a.pdb"});
    EXPECT_EQ(replay.action, Action::kSnapshot);
    EXPECT_EQ(replay.every, 3);
    EXPECT_EQ(replay.keysFile, "my f.flight");
    EXPECT_EQ(replay.keys, "");
    EXPECT_EQ(CommandLine::Parse({"--benchmark", "--keys", "@f", "a.pdb"}).keysFile, "f");
    // Zero can only mean that --every was not given, since an explicit --every 0 is a usage error.
    EXPECT_EQ(CommandLine::Parse({"--snapshot", "o.png", "a.pdb"}).every, 0);
}

}  // namespace
