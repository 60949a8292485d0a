// Counts how often files are opened, by any process, while the counter lives: the kernel's
// inotify reports every open of a watched file, so a test can see how many times a run read
// its input without tracing the run.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

class FileOpens {
public:
    // Watches each of paths (which must exist); an open before this is not counted.
    explicit FileOpens(const std::vector<std::string>& paths)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& path : paths) {
            // The closes are watched too, so that two opens one after the other are never
            // merged into one event (inotify folds an event into an identical one before it).
            const int watch =
                fd_ >= 0 ? inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE) : -1;
            if (watch >= 0)
                paths_[watch] = path;
        }
    }
    ~FileOpens() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // False when a path could not be watched: the counts would mean nothing.
    bool Watching(size_t paths) const { return fd_ >= 0 && paths_.size() == paths; }

    // The opens of path since the watch began, up to now (a finished child's are all in).
    int Count(const std::string& path) {
        Drain();
        return counts_[path];
    }

private:
    void Drain() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if ((event->mask & IN_OPEN) != 0 && paths_.count(event->wd) != 0)
                    ++counts_[paths_[event->wd]];
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

    int fd_;
    std::map<int, std::string> paths_;
    std::map<std::string, int> counts_;
};
