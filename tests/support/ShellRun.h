// Running a command line through the shell from a folder, as a user types it, and reading what
// it wrote: for the tests that run the built program and look at its exit code and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testrun {

// A whole file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ShellResult {
    int exitCode = -1;  // -1 when the command did not exit by itself (a signal)
    std::string out;
    std::string err;
};

// Runs commandLine from workDir with no standard input; its output goes through files there.
inline ShellResult RunInShell(const std::string& workDir, const std::string& commandLine) {
    const std::string out = workDir + "/stdout.txt";
    const std::string err = workDir + "/stderr.txt";
    const std::string command =
        "cd '" + workDir + "' && " + commandLine + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    ShellResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

}  // namespace testrun
