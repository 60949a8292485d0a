#include "app/view/MessageEcho.h"

#include <cstdio>
#include <string>

void EchoMessage(std::string_view caption, std::string_view text) {
    // A message of several lines (the reason below what failed) stays one line here, its parts
    // joined as the system's own messages join them.
    std::string line = "tessaline: " + std::string(caption) + ": ";
    for (char c : text) {
        if (c == '\n')
            line += ": ";
        else
            line += c;
    }
    line += '\n';
    // One write per line, so lines from two threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
