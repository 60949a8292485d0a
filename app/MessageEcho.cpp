#include "app/MessageEcho.h"

#include <cstdio>
#include <string>

void EchoMessage(std::string_view caption, std::string_view text) {
    // One write per line, so lines from two threads do not interleave.
    const std::string line = "tessaline: " + std::string(caption) + ": " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
