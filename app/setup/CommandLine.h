// What the program was asked to do by its arguments.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { kLauncher, kInfo, kView, kSnapshot, kBenchmark, kUsage, kHelp, kVersion };
    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 600;
    static constexpr int kDefaultDepth = 32;
    static constexpr int kDefaultTicks = 1;
    static constexpr int kDefaultFrames = 600;
    // Larger back buffers than this are refused as a usage error rather than tried.
    static constexpr int kMaxSide = 16384;

    Action action = Action::kLauncher;
    bool load = false;  // "--info --load": the full load as a run does it
    std::string file;   // as given; empty when none
    // --assembly ID (--info, --view, --snapshot, --benchmark, the launcher): the biological
    // assembly to build, by its id in the file; empty for the deposited model.
    std::string assembly;

    // --view, --snapshot, --benchmark
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int depth = kDefaultDepth;
    bool sizeGiven = false;       // --size was given: a replay keeps it over its flight's own
    bool fullscreen = false;      // --view only
    std::string out;              // --snapshot: the PNG to write
    int ticks = kDefaultTicks;    // --snapshot: ticks after the key list
    int frames = kDefaultFrames;  // --benchmark: frames measured
    std::string keys;             // --snapshot, --benchmark: the key list as given (parsed later)
    std::string keysFile;         // --keys @FILE: the file to read the list from instead
    std::string record;           // --view --record FLIGHT: the flight file to write
    int every = 0;                // --snapshot --every K: a picture every K ticks; 0: one picture
    std::string error;            // with kUsage: what was wrong, said before the usage

    // args without the program name.
    static CommandLine Parse(const std::vector<std::string>& args);
};

// The usage text: on standard output for --help, on standard error after a usage error.
const char* UsageText();
