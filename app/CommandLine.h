// What the program was asked to do by its arguments.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { kLauncher, kInfo, kUsage };
    Action action = Action::kLauncher;
    bool load = false;  // "--info --load": the full load as a run does it
    std::string file;   // as given; empty when none

    // args without the program name.
    static CommandLine Parse(const std::vector<std::string>& args);
};

// The usage text for standard error.
const char* UsageText();
