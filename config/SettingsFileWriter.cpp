// Replacing or rewriting a settings file, and the clean-up of temporaries a crash left behind.
#include "config/SettingsFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Attempts at a temporary file name that no one else is using.
constexpr int kTempNameAttempts = 100;
// As many links as the kernel follows before it calls it a loop.
constexpr int kMaxLinkHops = 40;

// The file path stands for once the symbolic links on the way are followed: an existing file,
// or the name a new one gets (the missing target of a dangling link). False for a link loop.
bool FollowLinks(std::string path, std::string& file) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            file = path;
            return true;
        }
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            return false;
        }
        // A relative target counts from the link's own folder.
        path = target.is_absolute() ? target.string()
                                    : (fs::path(path).parent_path() / target).string();
    }
    return false;
}

std::string FolderOf(const std::string& file) {
    const fs::path parent = fs::path(file).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The names of a file's extended attributes, except the security label that every new file in
// the folder receives anyway. An ACL shows up here as "system.posix_acl_access".
std::vector<std::string> AttributeNames(ssize_t listed, const std::vector<char>& buffer) {
    std::vector<std::string> names;
    for (ssize_t at = 0; at < listed;) {
        const std::string name(buffer.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (name != "security.selinux") {
            names.push_back(name);
        }
    }
    return names;
}

template <typename List>
std::vector<std::string> ListAttributes(List list) {
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = list(nullptr, 0);
        if (size <= 0) {
            return {};  // none, or attributes not supported here
        }
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
        const ssize_t listed = list(buffer.data(), static_cast<size_t>(size));
        if (listed >= 0) {
            return AttributeNames(listed, buffer);
        }
        if (errno != ERANGE) {
            return {};
        }
        // The list grew in between: ask again.
    }
    // Still changing: count the file as carrying attributes, so it is written in place.
    return {"unknown"};
}

std::vector<std::string> AttributesOf(const std::string& file) {
    return ListAttributes(
        [&](char* names, size_t size) { return ::llistxattr(file.c_str(), names, size); });
}

std::vector<std::string> AttributesOf(int fd) {
    return ListAttributes([&](char* names, size_t size) { return ::flistxattr(fd, names, size); });
}

bool HasAcl(const std::vector<std::string>& attributes) {
    return std::find(attributes.begin(), attributes.end(), "system.posix_acl_access") !=
           attributes.end();
}

bool InCallersGroups(gid_t gid) {
    if (gid == ::getegid()) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 &&
           std::find(groups.begin(), groups.begin() + filled, gid) != groups.begin() + filled;
}

// Whether the file's mode lets the caller write it. Asking access() would not do: it says yes
// to root for every file. Root may write any file someone may write, but a file that no one may
// write is one its user made read-only, and it stays as it is. For others the bits of their
// class decide, as the kernel would; a file with an ACL is left to the kernel's own check when
// it is opened for writing.
bool WritableByCaller(const struct stat& st, const std::vector<std::string>& attributes) {
    const uid_t caller = ::geteuid();
    if (caller == 0) {
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    }
    if (HasAcl(attributes)) {
        return true;
    }
    if (caller == st.st_uid) {
        return (st.st_mode & S_IWUSR) != 0;
    }
    if (InCallersGroups(st.st_gid)) {
        return (st.st_mode & S_IWGRP) != 0;
    }
    return (st.st_mode & S_IWOTH) != 0;
}

bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& file) {
    const int dir = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A temporary left by a process that no longer runs: "<name>.tmp<pid>_<n>". The caller's own
// ones belong to a save still in progress and stay.
bool IsStaleTemp(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    const char* const end = name.data() + name.size();
    long pid = 0;
    int attempt = 0;
    const auto p = std::from_chars(name.data() + prefix.size(), end, pid);
    if (p.ec != std::errc() || p.ptr == end || *p.ptr != '_') {
        return false;
    }
    const auto a = std::from_chars(p.ptr + 1, end, attempt);
    if (a.ec != std::errc() || a.ptr != end || pid <= 0 || pid != static_cast<pid_t>(pid) ||
        pid == ::getpid()) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemps(const std::string& file) {
    const std::string prefix = fs::path(file).filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (IsStaleTemp(entry.filename().string(), prefix) &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            ::unlink(entry.c_str());
        }
    }
}

enum class Outcome {
    kDone,
    kFailed,   // the write itself failed; the old file is untouched
    kNotHere,  // the folder or the file does not allow a replace: write in place instead
};

// Writes text to a new file beside file and renames it over file (old: the file being replaced,
// or nullptr for a new one).
Outcome ReplaceByRename(const std::string& file, std::string_view text, const struct stat* old) {
    RemoveStaleTemps(file);
    std::string temp;
    int fd = -1;
    // A replacement starts private and gets the old file's mode once it is its group's.
    const mode_t createMode = old != nullptr ? 0600 : 0666;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
        temp = SettingsTempName(file, ::getpid(), attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return old != nullptr ? Outcome::kNotHere : Outcome::kFailed;
    }
    const auto giveUp = [&](Outcome outcome) {
        ::close(fd);
        ::unlink(temp.c_str());
        return outcome;
    };
    if (old != nullptr) {
        struct stat made {};
        // A folder's default ACL or group (set-group-ID folders) would make the new file
        // differ from the old one.
        if (::fstat(fd, &made) != 0 || !AttributesOf(fd).empty()) {
            return giveUp(Outcome::kNotHere);
        }
        if (made.st_gid != old->st_gid && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            return giveUp(Outcome::kNotHere);
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) {
            return giveUp(Outcome::kNotHere);
        }
    }
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        return giveUp(Outcome::kFailed);
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return Outcome::kFailed;
    }
    // A file mounted over (a bind mount) cannot be renamed onto, but can be written.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return old != nullptr ? Outcome::kNotHere : Outcome::kFailed;
    }
    SyncFolder(file);
    return Outcome::kDone;
}

// Rewrites the file itself, so its links, owner, mode and attributes stay. Space for the new
// text is reserved first and the text goes over the old bytes before the file is cut to its
// length: a file size limit, or a full disk where the file system can reserve space, then fails
// before anything is changed.
bool WriteInPlace(const std::string& file, std::string_view text, const struct stat& old) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const auto finish = [fd](bool ok) {
        ok = ::close(fd) == 0 && ok;
        return ok;
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != old.st_dev ||
        opened.st_ino != old.st_ino) {
        return finish(false);  // replaced by something else in between
    }
    const auto size = static_cast<off_t>(text.size());
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < static_cast<rlim_t>(size)) {
        return finish(false);
    }
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        return finish(false);
    }
    const bool ok = WriteAll(fd, text) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
    return finish(ok);
}

}  // namespace

std::string SettingsTempName(const std::string& path, long pid, int attempt) {
    return path + ".tmp" + std::to_string(pid) + "_" + std::to_string(attempt);
}

bool WriteSettingsFile(const std::string& path, std::string_view text) {
    std::string file;
    if (!FollowLinks(path, file)) {
        return false;
    }
    struct stat old {};
    if (::lstat(file.c_str(), &old) != 0) {
        return errno == ENOENT && ReplaceByRename(file, text, nullptr) == Outcome::kDone;
    }
    // A FIFO, a device or a folder in its place is not ours to write into or replace.
    if (!S_ISREG(old.st_mode)) {
        return false;
    }
    const std::vector<std::string> attributes = AttributesOf(file);
    if (!WritableByCaller(old, attributes)) {
        return false;
    }
    // Renaming over the file would split its hard links, give it our owner and drop its ACLs
    // and attributes.
    if (old.st_nlink == 1 && old.st_uid == ::geteuid() && attributes.empty()) {
        const Outcome outcome = ReplaceByRename(file, text, &old);
        if (outcome != Outcome::kNotHere) {
            return outcome == Outcome::kDone;
        }
    }
    return WriteInPlace(file, text, old);
}
