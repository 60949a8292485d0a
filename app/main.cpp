// The tessaline program: the launcher, the command-line file summary, or a run of the view.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include "app/commands/InfoCommand.h"
#include "app/commands/RunCommands.h"
#include "app/fetch/EntryCode.h"
#include "app/fetch/EntryFile.h"
#include "app/fetch/FetchFrontEnd.h"
#include "app/launcher/ViewerApp.h"
#include "app/profile/AppProfile.h"
#include "app/setup/CommandLine.h"
#include "app/setup/ExitCodes.h"
#include "app/setup/ProgramVersion.h"
#include "app/setup/RunDirectory.h"
#include "app/view/MessageEcho.h"
#include "platform/qt/RasterThreads.h"
#include "platform/qt/SurfacelessGl.h"

namespace {

// The program finds its tables and archive relative to the current directory, so it moves into
// the directory that holds it: the run directory. Paths from the command line are made absolute
// before that. warning gets what the user is to be told about the run directory.
bool EnterRunDirectory(std::ostream& err, std::string* warning) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::current_path(ChooseRunDirectory(self.parent_path(), err, warning), ec);
    }
    if (ec) {
        err << "tessaline: cannot enter the program's directory: " << ec.message() << '\n';
        return false;
    }
    return true;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// "--info CODE": the entry's cache file, fetched first when needed, on a Qt event loop that
// needs no display.
int RunInfoOnEntry(const std::string& code, bool load, const std::string& assembly, int argc,
                   char** argv) {
    QCoreApplication app(argc, argv);
    const AppProfile profile;
    QuietFetchWait wait;
    const EntryFile entry = FileForText(code, profile, wait);
    if (entry.status != EntryFile::Status::kFile) {
        std::cerr << "tessaline: " << entry.error.toLocal8Bit().toStdString() << '\n';
        return kExitFailed;
    }
    return RunInfoCommand(entry.file, load, std::cout, std::cerr, assembly);
}

// An X display, a Wayland one, or a platform the user chose for Qt themselves.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ChooseRasterThreads();  // before any GL context exists
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLine command = CommandLine::Parse(args);
    if (command.action == CommandLine::Action::kHelp) {
        std::cout << UsageText();
        return kExitOk;
    }
    if (command.action == CommandLine::Action::kVersion) {
        std::cout << "Tessaline " << kProgramVersion << '\n';
        return kExitOk;
    }
    if (command.action == CommandLine::Action::kUsage) {
        if (!command.error.empty())
            std::cerr << "tessaline: " << command.error << '\n';
        std::cerr << UsageText();
        return kExitUsage;
    }
    // An entry code is left as it is, to be fetched (or taken from the cache) by what opens it.
    if (!command.file.empty() && !NamesEntry(command.file)) {
        command.file = Absolute(command.file);
    }
    if (!command.out.empty()) {
        command.out = Absolute(command.out);
    }
    if (!command.keysFile.empty())
        command.keysFile = Absolute(command.keysFile);
    if (!command.record.empty())
        command.record = Absolute(command.record);
    // Qt aborts when it finds no display; a remote shell deserves the reason and exit code 1.
    // Pictures need none: no window is shown, and they are drawn off-screen.
    if (command.action == CommandLine::Action::kSnapshot && !HasDisplay()) {
        surfaceless::UseOffscreenPlatform();
    } else if (command.action != CommandLine::Action::kInfo && !HasDisplay()) {
        std::cerr << "tessaline: no display to show the program on: DISPLAY is not set\n";
        return kExitFailed;
    }
    std::string warning;
    if (!EnterRunDirectory(std::cerr, &warning)) {
        return kExitFailed;
    }
    // The launcher shows it in a box (echoed to stderr); the other commands only say it.
    if (!warning.empty() && command.action != CommandLine::Action::kLauncher)
        EchoMessage("Warning", warning);
    if (command.action == CommandLine::Action::kInfo) {
        if (NamesEntry(command.file))
            return RunInfoOnEntry(command.file, command.load, command.assembly, argc, argv);
        return RunInfoCommand(command.file, command.load, std::cout, std::cerr, command.assembly);
    }
    switch (command.action) {
        case CommandLine::Action::kView:
            return RunView(command, argc, argv);
        case CommandLine::Action::kSnapshot:
            return RunSnapshot(command, argc, argv);
        case CommandLine::Action::kBenchmark:
            return RunBenchmark(command, argc, argv);
        default:
            break;
    }
    return RunLauncher(argc, argv, command.file, warning, command.assembly);
}
