// Running the built program as a user would, in the background, and driving the X screen it
// shows its windows on with xdotool: for the end-to-end tests of the view.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A shell command's standard output.
inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// One run of a program in the background with its output in files of workDir.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir)
        : out_(workDir + "/stdout.txt"), err_(workDir + "/stderr.txt") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // No sound card is needed: SDL's silent driver, unless the caller chose another.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const std::string cwd = workDir;
        // The child starts in workDir: posix_spawn has no directory action here, so the
        // parent's directory is changed around the spawn.
        char saved[4096];
        const bool haveSaved = getcwd(saved, sizeof saved) != nullptr;
        if (chdir(cwd.c_str()) == 0) {
            if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
                pid_ = -1;
            if (haveSaved && chdir(saved) != 0) {
            }
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    int Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // The exit code once the program has ended by itself, -1 after a timeout or a signal.
    int Wait(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!exited_ && pid_ > 0) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exitCode_;
    }
    bool Running() {
        return pid_ > 0 && !exited_ && Wait(std::chrono::milliseconds(0)) == -1 && !exited_;
    }
    std::string Out() const { return Slurp(out_); }
    std::string Err() const { return Slurp(err_); }

private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};

// The first visible window of process pid with the title (a regular expression), "" when
// none appears within the time.
inline std::string WaitForWindow(int pid, const std::string& title, int seconds = 20) {
    const std::string out = Output("timeout " + std::to_string(seconds) +
                                   " xdotool search --sync --all --onlyvisible --pid " +
                                   std::to_string(pid) + " --name '" + title + "' 2>/dev/null");
    std::istringstream in(out);
    std::string id;
    in >> id;
    return id;
}

// Gives the window the keyboard and types keys (xdotool key names) into it.
inline void Type(const std::string& window, const std::string& keys) {
    Output("xdotool windowfocus " + window + " 2>/dev/null; xdotool key --delay 60 " + keys +
           " 2>/dev/null");
}

}  // namespace e2e
