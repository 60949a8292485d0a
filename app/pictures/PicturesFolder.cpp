#include "app/pictures/PicturesFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kProgramFolder = "Tessaline";
// xdg-user-dir answers at once; a hung one must not hold up the start of a run.
constexpr int kAskTimeoutMs = 3000;

std::string AskXdgUserDir(const QString& home) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The desktop's folder settings are read from $XDG_CONFIG_HOME/user-dirs.dirs, a relative
    // one meaning nothing.
    if (!QDir::isAbsolutePath(environment.value(QStringLiteral("XDG_CONFIG_HOME"))))
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("PICTURES")});
    if (!process.waitForStarted(kAskTimeoutMs))
        return {};
    if (!process.waitForFinished(kAskTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QString answer = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Only an absolute folder is a place. The home folder itself is xdg-user-dir's way of saying
    // that no pictures folder is set: pictures would litter the home folder, so it is no answer.
    if (answer.isEmpty() || !QDir::isAbsolutePath(answer) ||
        QDir::cleanPath(answer) == QDir::cleanPath(home))
        return {};
    return QFile::encodeName(answer).toStdString();
}

}  // namespace

PicturesPlace PicturesFolder() {
    // Not QDir::homePath(): without HOME it answers the root folder.
    const char* homeVariable = std::getenv("HOME");
    if (!homeVariable || !*homeVariable)
        return {"", "HOME is not set"};
    if (homeVariable[0] != '/')
        return {"", "HOME is not an absolute path"};
    const QString home = QFile::decodeName(homeVariable);
    std::string base = AskXdgUserDir(home);
    if (base.empty())
        base = std::string(homeVariable) + "/Pictures";
    return {(std::filesystem::path(base) / kProgramFolder).string(), ""};
}

std::string TimedFileName(const std::string& moleculeFile, std::time_t when,
                          const std::string& extension) {
    std::filesystem::path name = std::filesystem::path(moleculeFile).filename();
    // 1tii.pdb.gz is the same molecule as 1tii.pdb: its pictures carry the same name.
    for (const char* packed : {".gz", ".bz2", ".xz"}) {
        if (name.extension() == packed && !name.stem().empty()) {
            name = name.stem();
            break;
        }
    }
    std::string stem = name.stem().string();
    if (stem.empty())
        stem = "tessaline";
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "-%Y-%m-%d-%H%M%S", &local);
    return stem + stamp + extension;
}

std::string FreePath(const std::string& folder, const std::string& name) {
    const std::filesystem::path first = std::filesystem::path(folder) / name;
    std::error_code ec;
    if (!std::filesystem::exists(first, ec))
        return first.string();
    const std::string stem = first.stem().string();
    const std::string extension = first.extension().string();
    for (int n = 2;; ++n) {
        const std::filesystem::path next =
            std::filesystem::path(folder) / (stem + "-" + std::to_string(n) + extension);
        if (!std::filesystem::exists(next, ec))
            return next.string();
    }
}
