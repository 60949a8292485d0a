// Runs a piece of a test in a child process: one that may hang (a FIFO opened for reading), run
// away (reading a device that never ends) or needs another identity than root's (the test
// programs run as root in CI, and root passes every permission check).
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

namespace child {

// The identity tests take on when they run as root and need an ordinary user.
constexpr uid_t kUnprivilegedUid = 65534;
constexpr gid_t kUnprivilegedGid = 65534;
// Enough for any settings file; a reader that runs away hits it instead of the machine's memory.
constexpr rlim_t kMemoryLimit = rlim_t{1} << 30;

// "ok" when body returned true in the child within seconds; otherwise what went wrong.
// unprivileged: when run as root, the child becomes kUnprivilegedUid first.
inline std::string Run(const std::function<bool()>& body, unsigned seconds,
                       bool unprivileged = false) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return "fork failed";
    }
    if (pid == 0) {
        ::alarm(seconds);
        const rlimit memory{kMemoryLimit, kMemoryLimit};
        ::setrlimit(RLIMIT_AS, &memory);
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGid) != 0 ||
             ::setuid(kUnprivilegedUid) != 0)) {
            ::_exit(3);
        }
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return "lost the child";
        }
    }
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
            case 0:
                return "ok";
            case 3:
                return "could not change identity";
            default:
                return "checks failed";
        }
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        return "hung";
    }
    return "killed by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace child
