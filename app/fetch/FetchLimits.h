// How long and how much a download may take before it is given up. A server that falls silent,
// trickles, never stops sending or never finishes its header would otherwise hold the program
// (and fill the disk) for ever; each limit says in its message which one stopped it.
#pragma once

#include <cstdint>

struct FetchLimits {
    // Nothing at all arrives for this long.
    int stallMs = 30000;
    // Less than slowBytes arrive in a window of slowWindowMs: a trickle (one byte a second)
    // that the stall guard never sees.
    int slowWindowMs = 30000;
    std::int64_t slowBytes = 1024;
    // The whole download, however steadily it runs: an hour moves a few gigabytes on a
    // megabyte a second, far more than any entry.
    int totalMs = 60 * 60 * 1000;
    // The archive's largest entries are a few hundred MB as it serves them, compressed; past
    // several times that the server is not sending an entry, and the disk is spared.
    std::int64_t maxBytes = std::int64_t{1536} << 20;
    // An answer's header is a few hundred bytes; one that runs past this is no answer.
    std::int64_t maxHeaderBytes = std::int64_t{1} << 20;
};
