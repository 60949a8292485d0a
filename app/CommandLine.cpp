// Argument parsing for the tessaline program.
#include "app/CommandLine.h"

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine c;
    size_t i = 0;
    if (i < args.size() && args[i] == "--info") {
        c.action = Action::kInfo;
        ++i;
        if (i < args.size() && args[i] == "--load") {
            c.load = true;
            ++i;
        }
        // Exactly one file, named whatever it is named: an empty or odd name is a file that
        // cannot be read, reported as such.
        if (i + 1 != args.size()) {
            c.action = Action::kUsage;
            return c;
        }
        c.file = args[i];
        return c;
    }
    if (i < args.size()) {
        if (args.size() > 1 || args[i].empty() || args[i][0] == '-') {
            c.action = Action::kUsage;
            return c;
        }
        c.file = args[i];
    }
    return c;
}

const char* UsageText() {
    return "usage: tessaline [FILE]\n"
           "       tessaline --info FILE          print the file's summary\n"
           "       tessaline --info --load FILE   the same after the full load, with bonds\n";
}
