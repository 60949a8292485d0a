// Running the built program as a user would, in the background, and driving the X screen it
// shows its windows on with xdotool: for the end-to-end tests of the view. Every test that
// includes this is built with TESSALINE_EXE naming the program.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ShellRun.h"

extern char** environ;

namespace e2e {

// The program as the build leaves it, in its run directory: the tables, the resources and the
// sample molecules under PDB/ stand beside it.
inline const std::string kExe = TESSALINE_EXE;
inline const std::filesystem::path kRunDir = std::filesystem::path(kExe).parent_path();

// A sample molecule of the run directory.
inline std::string Sample(const std::string& name) {
    return (kRunDir / "PDB" / name).string();
}
// The sample most runs show.
inline const std::string kSample = Sample("1tii.pdb");

using testrun::Slurp;

// The PNG files of folder (none when it is missing), by name.
inline std::vector<std::filesystem::path> PngFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".png")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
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
                signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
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
    // The signal that ended the program, 0 when none did.
    int Signal() const { return signal_; }
    std::string Out() const { return Slurp(out_); }
    std::string Err() const { return Slurp(err_); }

private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int signal_ = 0;
};

// The first visible window of process pid with the title (a regular expression), "" when
// none appears within the time.
inline std::string WaitForWindow(int pid, const std::string& title, int seconds = 20) {
    // A search fails outright when another program's window goes while it looks: it is
    // repeated until the time is up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string out = Output("xdotool search --all --onlyvisible --pid " +
                                       std::to_string(pid) + " --name '" + title + "' 2>/dev/null");
        std::istringstream in(out);
        std::string id;
        if (in >> id)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// Gives the window the keyboard and types keys (xdotool key names, separated by spaces) into
// it. Each is held for a while as a finger would, so that every key is also seen held by the
// view's per-tick reads, not only as a tap remembered until the next one.
inline void Type(const std::string& window, const std::string& keys) {
    Output("xdotool windowfocus " + window + " 2>/dev/null");
    std::istringstream in(keys);
    std::string key;
    while (in >> key) {
        Output("xdotool keydown " + key + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        Output("xdotool keyup " + key + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

// Holds key down in the window until run ends (at most timeout), then lets it go, so the test
// does not depend on when the view's window gets the keyboard. The exit code as Wait gives it.
inline int HoldUntilExit(const std::string& window, const std::string& key, ProgramRun& run,
                         std::chrono::milliseconds timeout) {
    Output("xdotool windowfocus " + window + " 2>/dev/null; xdotool keydown " + key +
           " 2>/dev/null");
    const int code = run.Wait(timeout);
    Output("xdotool keyup " + key + " 2>/dev/null");
    return code;
}

// The visible windows of the screen with their titles, for a failure's message.
// The program's visible windows, an id a line.
inline std::string WindowsOf(int pid) {
    return Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                  " 2>/dev/null");
}

// Waits until the program's visible windows are other than from (a menu that opens or closes is
// a window of its own) and gives them; from itself when nothing changed in seconds. A loaded
// machine can take far longer than a fixed pause to open a menu.
inline std::string WaitForWindowsOtherThan(int pid, const std::string& from, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string now = WindowsOf(pid);
        if (now != from)
            return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return from;
}

inline std::string VisibleWindows() {
    return Output(
        "for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do "
        "echo \"$w $(xdotool getwindowname $w 2>/dev/null)\"; done");
}

}  // namespace e2e
