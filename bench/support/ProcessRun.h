// One whole run of a program as the benchmarks time it: started with its arguments, waited for,
// its wall time and peak memory taken from the system.
#pragma once

#include <string>
#include <vector>

struct ProcessRunOptions {
    bool keepOutput = false;     // standard output into ProcessRun::out; else it goes nowhere
    bool silenceErrors = false;  // standard error goes nowhere; else it is the benchmark's
};

struct ProcessRun {
    bool succeeded = false;  // started and exited with 0
    double seconds = 0;      // from before the start to after the end
    long maxRssKb = 0;       // the child's peak resident memory
    std::string out;         // with keepOutput
};

// words[0] is the program's path; it is not looked for on PATH.
ProcessRun RunProcess(std::vector<std::string> words, const ProcessRunOptions& options = {});
