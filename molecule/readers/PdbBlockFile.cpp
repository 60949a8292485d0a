// Reading a regular PDB file by offsets, line by line within each stretch.
#include "molecule/readers/PdbBlockFile.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "molecule/readers/PdbBlock.h"
#include "molecule/readers/PdbLineParser.h"

namespace {

size_t Offset(const char* from, const void* to) {
    return static_cast<size_t>(static_cast<const char*>(to) - from);
}

}  // namespace

bool CPdbBlockFile::ReadAt(size_t offset, size_t n, char* to, size_t& got,
                           std::string& error) const {
    got = 0;
    while (got < n) {
        const ssize_t r =
            pread(file_.Descriptor(), to + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            error = std::string("read failed: ") + std::strerror(errno);
            return false;
        }
        if (r == 0) {
            break;  // the file ended early: it shrank since it was opened
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

bool CPdbBlockFile::ReadLines(size_t begin, size_t end, std::vector<char>& buffer,
                              CPdbLineParser& parser, PdbBlock& block, std::string& error) const {
    if (begin >= end || begin >= size_) {
        return true;
    }
    // One byte before the stretch tells whether its first byte starts a line; the last line
    // that starts inside needs at most kMaxLineLength bytes more to be cut.
    const size_t from = begin > 0 ? begin - 1 : 0;
    const size_t wanted = std::min(size_, end + kMaxLineLength + 1) - from;
    buffer.resize(wanted);
    size_t got = 0;
    if (!ReadAt(from, wanted, buffer.data(), got, error)) {
        return false;
    }
    const char* b = buffer.data();
    const size_t stop = std::min(end - from, got);  // lines starting here belong to the next
    const bool hasCr = std::memchr(b, '\r', got) != nullptr;
    const bool hasNul = std::memchr(b, '\0', got) != nullptr;

    size_t p = begin - from;
    if (begin > 0) {
        // A line starts after "\n", and after a "\r" that no "\n" follows.
        while (p < stop && !(b[p - 1] == '\n' || (b[p - 1] == '\r' && b[p] != '\n'))) {
            ++p;
        }
    }
    size_t nextLf = 0;  // the first "\n" at or after p, or got; valid while not behind p
    bool nextLfKnown = false;
    while (p < stop) {
        if (!nextLfKnown || nextLf < p) {
            const void* lf = std::memchr(b + p, '\n', got - p);
            nextLf = lf != nullptr ? Offset(b, lf) : got;
            nextLfKnown = true;
        }
        size_t e = nextLf;
        if (hasCr) {
            if (const void* cr = std::memchr(b + p, '\r', e - p); cr != nullptr) {
                e = Offset(b, cr);
            }
        }
        std::string_view line(b + p, std::min(e - p, kMaxLineLength));
        if (hasNul) {
            if (const void* nul = std::memchr(line.data(), '\0', line.size()); nul != nullptr) {
                line = line.substr(0, Offset(line.data(), nul));
            }
        }
        parser.ParseLine(line, block);
        if (block.ended || e >= got) {
            break;  // ENDMDL, or a line that goes on past what was read and past the stretch
        }
        p = e + 1;
        if (b[e] == '\r' && p < got && b[p] == '\n') {
            ++p;
        }
    }
    return true;
}
