// Argument parsing for the tessaline program.
#include "app/setup/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {

// A whole decimal number in [min, max], nothing before or after it.
bool ParseNumber(std::string_view text, int min, int max, int* value) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // from_chars skips no blanks and takes no plus sign, reports overflow in ec and stops at the
    // first non-digit, so "80a" leaves r.ptr short of end. The caller's value is written only
    // after all tests pass.
    if (text.empty() || r.ec != std::errc() || r.ptr != end || v < min || v > max)
        return false;
    *value = v;
    return true;
}

// "800x600" splits at the first x into 800 and 600; "800x600x32" fails because "600x32" is not a
// whole number. The width may already be stored when the height fails, so a caller must drop the
// result on false.
bool ParseSize(std::string_view text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    return ParseNumber(text.substr(0, x), 1, CommandLine::kMaxSide, width) &&
           ParseNumber(text.substr(x + 1), 1, CommandLine::kMaxSide, height);
}

CommandLine Usage(std::string error) {
    // Starts from a fresh CommandLine, so nothing parsed before the error reaches the caller.
    CommandLine c;
    c.action = CommandLine::Action::kUsage;
    c.error = std::move(error);
    return c;
}

// --assembly ID at args[i]: its value taken into c, i moved past it. False with the usage error
// in error when the value is missing or empty.
bool TakeAssembly(const std::vector<std::string>& args, size_t& i, CommandLine& c,
                  std::string& error) {
    // A leading dash is refused so that a forgotten id does not swallow the next option, as in
    // "--assembly --load FILE".
    if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
        error = "--assembly takes the id of an assembly the file defines, for example 1";
        return false;
    }
    // i is left on the id, not after it: a caller's loop steps past it with its own increment.
    c.assembly = args[++i];
    return true;
}

CommandLine ParseInfo(const std::vector<std::string>& args) {
    CommandLine c;
    c.action = CommandLine::Action::kInfo;
    size_t i = 1;
    for (; i < args.size(); ++i) {
        if (args[i] == "--load") {
            c.load = true;
        } else if (args[i] == "--assembly") {
            std::string error;
            if (!TakeAssembly(args, i, c, error))
                return Usage(error);
        } else {
            break;
        }
    }
    // Exactly one file, named whatever it is named: an empty or odd name is a file that
    // cannot be read, reported as such.
    if (i == args.size())
        return Usage("--info needs a molecule file or an entry code");
    if (i + 1 != args.size())
        return Usage("one file only");
    c.file = args[i];
    return c;
}

// --view, --snapshot OUT.png, --benchmark: options in any order, then exactly one file.
CommandLine ParseRun(const std::vector<std::string>& args) {
    // Expects args[0] to be one of the three run modes, as Parse has checked; the last branch
    // below takes anything else for a benchmark.
    CommandLine c;
    const std::string_view mode = args[0];
    size_t i = 1;
    if (mode == "--view") {
        c.action = CommandLine::Action::kView;
    } else if (mode == "--snapshot") {
        c.action = CommandLine::Action::kSnapshot;
        if (i >= args.size() || args[i].empty())
            return Usage("--snapshot needs the PNG file to write");
        // The output name has a fixed place right after the mode, so the option loop starts behind
        // it at index 2.
        c.out = args[i++];
    } else {
        c.action = CommandLine::Action::kBenchmark;
    }
    const bool view = c.action == CommandLine::Action::kView;
    const bool snapshot = c.action == CommandLine::Action::kSnapshot;
    const bool benchmark = c.action == CommandLine::Action::kBenchmark;
    bool haveFile = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option matches only in the modes that allow it. One that belongs to another mode
        // falls through to the dash test below: "--view --ticks 5 FILE" gives "unknown option
        // '--ticks' for --view".
        auto option = [&](std::string_view name, bool allowed) { return arg == name && allowed; };
        if (option("--size", true)) {
            // hasValue is tested first, so ++i cannot run past the last argument; the increment
            // also keeps the value from being read as a file on the next turn.
            if (!hasValue || !ParseSize(args[++i], &c.width, &c.height))
                return Usage("--size takes WIDTHxHEIGHT, for example 800x600");
            c.sizeGiven = true;
        } else if (option("--depth", true)) {
            // The range alone would let 24 through, hence the second test for the two exact
            // depths.
            if (!hasValue || !ParseNumber(args[++i], 16, 32, &c.depth) ||
                (c.depth != 16 && c.depth != 32))
                return Usage("--depth takes 16 or 32");
        } else if (option("--fullscreen", view)) {
            c.fullscreen = true;
        } else if (option("--ticks", snapshot)) {
            if (!hasValue || !ParseNumber(args[++i], 0, 1000000, &c.ticks))
                return Usage("--ticks takes a number of ticks from 0");
        } else if (option("--frames", benchmark)) {
            if (!hasValue || !ParseNumber(args[++i], 1, 100000000, &c.frames))
                return Usage("--frames takes a number of frames from 1");
        } else if (option("--keys", snapshot || benchmark)) {
            if (!hasValue)
                return Usage("--keys takes a list of keys");
            c.keys = args[++i];
            // "@tour.txt" leaves keys empty and keysFile as "tour.txt"; the file is not opened
            // here. An empty list is accepted, but a lone "@" is not.
            if (!c.keys.empty() && c.keys[0] == '@') {
                c.keysFile = c.keys.substr(1);
                c.keys.clear();
                if (c.keysFile.empty())
                    return Usage("--keys @FILE needs the file's name");
            }
        } else if (option("--record", view)) {
            if (!hasValue || args[i + 1].empty())
                return Usage("--record takes the flight file to write");
            c.record = args[++i];
        } else if (option("--assembly", true)) {
            std::string error;
            if (!TakeAssembly(args, i, c, error))
                return Usage(error);
        } else if (option("--every", snapshot)) {
            // The minimum of 1 keeps 0 free to mean that the option was not given.
            if (!hasValue || !ParseNumber(args[++i], 1, 1000000, &c.every))
                return Usage("--every takes a number of ticks from 1");
        } else if (!arg.empty() && arg[0] == '-') {
            // Must stay after all the options, since any dash argument that gets here is unknown
            // or not allowed in this mode. An empty argument passes on and counts as the file.
            return Usage("unknown option '" + arg + "' for " + std::string(mode));
        } else if (haveFile) {
            // haveFile is tested rather than c.file, because an empty name also counts as a file
            // given. The loop goes on after the file, so options may follow it: "--view a.pdb
            // --fullscreen" is accepted.
            return Usage("one file only");
        } else {
            c.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile)
        return Usage(std::string(mode) + " needs a molecule file or an entry code");
    return c;
}

}  // namespace

// The first argument alone picks the mode, so "--fullscreen --view FILE" is an unknown option.
// Errors come back as a kUsage result with their text; nothing is printed and no file is touched
// here.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    if (args.empty())
        return CommandLine{};
    const bool help = args[0] == "--help" || args[0] == "-h";
    if (help || args[0] == "--version") {
        if (args.size() > 1)
            return Usage(args[0] + " takes no other argument");
        CommandLine c;
        c.action = help ? CommandLine::Action::kHelp : CommandLine::Action::kVersion;
        return c;
    }
    if (args[0] == "--info")
        return ParseInfo(args);
    if (args[0] == "--assembly") {
        // The launcher with the file and its assembly chosen.
        CommandLine c;
        // The option itself is args[0] here. TakeAssembly moves i to 1, the id, so the file must
        // be at index 2 and the whole list three long, as in "--assembly 1 a.pdb".
        size_t i = 0;
        std::string error;
        if (!TakeAssembly(args, i, c, error))
            return Usage(error);
        if (i + 1 >= args.size())
            return Usage("--assembly needs a molecule file or an entry code");
        if (i + 2 != args.size())
            return Usage("one file only");
        if (args[i + 1].empty())
            return Usage("the file name is empty");
        c.file = args[i + 1];
        return c;
    }
    if (args[0] == "--view" || args[0] == "--snapshot" || args[0] == "--benchmark")
        return ParseRun(args);
    if (args[0].empty())
        return Usage("the file name is empty");
    // Tested before the count, so "--foo a b" is reported as an unknown option and not as too many
    // files.
    if (args[0][0] == '-')
        return Usage("unknown option '" + args[0] + "'");
    if (args.size() > 1)
        return Usage("one file only");
    // The action keeps its default, kLauncher, with the file already chosen.
    CommandLine c;
    c.file = args[0];
    return c;
}

// The literals join into one static string that the caller must not free. The defaults quoted in
// it (800x600x32, 1 tick, 600 frames) are typed by hand and must be changed together with the
// constants in CommandLine.
const char* UsageText() {
    return "usage: tessaline [FILE]\n"
           "       tessaline --assembly ID FILE  the launcher, with that assembly chosen\n"
           "       tessaline --help | --version\n"
           "       tessaline --info FILE          print the file's summary\n"
           "       tessaline --info --load FILE   the same after the full load, with bonds\n"
           "       tessaline --view [--size WxH] [--depth 16|32] [--fullscreen]\n"
           "                 [--record FLIGHT] FILE\n"
           "                                      open the view on FILE (800x600x32 window);\n"
           "                                      FLIGHT: every tick's keys as a key list\n"
           "       tessaline --snapshot OUT.png [--size WxH] [--depth 16|32] [--ticks N]\n"
           "                 [--every K] [--keys LIST] FILE\n"
           "                                      play LIST, run N ticks (1), write one frame;\n"
           "                                      with K, OUT-000001.png ... every K ticks\n"
           "       tessaline --benchmark [--size WxH] [--frames N] [--keys LIST] FILE\n"
           "                                      play LIST, time N frames (600) after 60\n"
           "LIST: comma-separated items played in order, each held for its ticks and then\n"
           "released for one tick: NAME (one tick), NAME*N (N ticks), NAME+NAME*N (together).\n"
           "NAME is a key as in F1, P, LSHIFT, NUMPADPLUS, RMENU, ESCAPE. ITEM:ITEM goes on\n"
           "without the release tick; WAIT*N holds nothing; JOY(X,Y,BUTTONS) holds the\n"
           "joystick. @FILE reads LIST from FILE (a recorded flight).\n"
           "FILE: a PDB or mmCIF file, plain or compressed, a Protein Data Bank entry\n"
           "code such as 1tii, or a UniProt accession such as P69905 or AF-P69905-F1 for\n"
           "its predicted model (fetched once into ~/.cache/tessaline).\n"
           "--assembly ID (with --info, --view, --snapshot, --benchmark or the launcher)\n"
           "builds the file's biological assembly ID instead of the deposited model.\n";
}
