/*
 * Spawns the child with its output redirected, blocks until it ends, and builds the result from
 * its exit status and resource usage. A child that cannot be started and one that exits with
 * another code or by a signal both leave succeeded false.
 */
#include "bench/support/ProcessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

extern char** environ;

ProcessRun RunProcess(std::vector<std::string> words, const ProcessRunOptions& options) {
    ProcessRun run;
    std::vector<char*> argv;
    // The pointers lead into words itself, hence the reference; a copy would be gone before the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The output goes to a file rather than a pipe, so a child that writes much never waits
    // on the benchmark to read it.
    char outName[] = "/tmp/tessaline_bench_outXXXXXX";
    // mkstemp writes the real name into outName, used again below; on failure the output goes to
    // /dev/null and out stays empty.
    const int outFd = options.keepOutput ? mkstemp(outName) : -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (options.silenceErrors)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        // wait4 reports this child alone, where RUSAGE_CHILDREN would give the largest of all
        // children so far.
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.maxRssKb = usage.ru_maxrss;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (outFd >= 0) {
        close(outFd);
        std::ifstream in(outName);
        std::stringstream s;
        s << in.rdbuf();
        run.out = s.str();
        unlink(outName);
    }
    return run;
}
