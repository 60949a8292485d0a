// Choosing and preparing the run directory.
#include "app/setup/RunDirectory.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <system_error>

#include "config/EngineSettings.h"
#include "platform/system/ErrorText.h"
#include "platform/system/XdgFolder.h"

namespace fs = std::filesystem;

namespace {

bool HasRunFiles(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "Resources.dat", ec);
}

bool Writable(const fs::path& dir) {
    return ::access(dir.c_str(), W_OK) == 0;
}

// Empty, with why, when there is none.
fs::path DataHome(std::string* why) {
    const XdgFolder home = UserBaseFolder("XDG_DATA_HOME", ".local/share");
    *why = home.problem;
    return home.path;
}

// An editable copy the user owns; an existing one is the user's and stays.
void CopyIfMissing(const fs::path& from, const fs::path& to, std::ostream& err) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec)) || !fs::exists(from, ec)) {
        return;
    }
    fs::copy_file(from, to, ec);
    if (!ec) {
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
    }
    if (ec) {
        err << "tessaline: cannot copy " << from.string() << " to " << to.string() << ": "
            << ec.message() << '\n';
    }
}

// A link to a shared file; a link that points elsewhere (an older install) is renewed, anything
// else of that name is the user's and stays.
void LinkToShared(const fs::path& target, const fs::path& link, std::ostream& err) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::is_symlink(status)) {
        if (fs::read_symlink(link, ec) == target) {
            return;
        }
        fs::remove(link, ec);
    } else if (fs::exists(status)) {
        return;
    }
    fs::create_symlink(target, link, ec);
    if (ec) {
        err << "tessaline: cannot link " << link.string() << ": " << ec.message() << '\n';
    }
}

// What the user is told when the per-user folder cannot be used: the program then runs on the
// installed files themselves, which hold everything a run needs but cannot be written.
std::string NoUserFolder(const fs::path& dir, const std::string& reason) {
    return "Couldn't create the per-user folder " + dir.string() + "\n" + reason +
           "\nTessaline runs on its installed files instead.";
}

// Said to err unless the caller says it itself.
fs::path RunOnShared(const fs::path& shared, std::string text, std::ostream& err,
                     std::string* warning) {
    if (warning) {
        *warning = std::move(text);
        return shared;
    }
    for (char& c : text) {
        if (c == '\n')
            c = ' ';
    }
    err << "tessaline: " << text << '\n';
    return shared;
}

}  // namespace

fs::path ChooseRunDirectory(const fs::path& programDir, std::ostream& err, std::string* warning) {
    if (HasRunFiles(programDir) && Writable(programDir)) {
        return programDir;
    }
    std::error_code ec;
    fs::path shared = programDir;
    if (!HasRunFiles(shared)) {
        shared = fs::weakly_canonical(programDir / kSharedFromProgram, ec);
        if (ec || !HasRunFiles(shared)) {
            return programDir;  // no installed files either: run as before, beside the program
        }
    }
    // Without a per-user folder the program never runs beside itself (an installed bin/ lacks
    // its files), but on the installed files.
    std::string noHome;
    const fs::path home = DataHome(&noHome);
    if (home.empty()) {
        return RunOnShared(shared, NoUserFolder("Tessaline", noHome), err, warning);
    }
    const fs::path dir = home / "Tessaline";
    fs::create_directories(dir, ec);
    if (!ec && ::access(dir.c_str(), W_OK | X_OK) != 0)
        ec = std::error_code(errno, std::generic_category());
    if (ec)
        return RunOnShared(shared, NoUserFolder(dir, ErrnoText(ec.value())), err, warning);
    CopyIfMissing(shared / "Atoms.ini", dir / "Atoms.ini", err);
    CopyIfMissing(shared / "AminoAcids.ini", dir / "AminoAcids.ini", err);
    for (const char* name : {"Resources.dat", "Help", "PDB"}) {
        if (fs::exists(shared / name, ec)) {
            LinkToShared(shared / name, dir / name, err);
        }
    }
    if (!fs::exists(dir / "Engine.ini", ec)) {
        // The settings write their defaults when the file is missing.
        const EngineSettings defaults((dir / "Engine.ini").string());
    }
    if (!HasRunFiles(dir)) {
        return RunOnShared(shared, NoUserFolder(dir, "Resources.dat could not be linked there"),
                           err, warning);
    }
    return dir;
}
