// Telling a molecule file's packing and format from its first bytes.
#include "molecule/readers/MoleculeInput.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "molecule/unpacking/Bzip2Source.h"
#include "molecule/unpacking/GzipSource.h"
#include "molecule/unpacking/ReadAheadSource.h"
#include "molecule/unpacking/XzSource.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether text at p starts with word, in any case.
bool StartsWithNoCase(const char* text, size_t n, size_t p, std::string_view word) {
    if (n - p < word.size()) {
        return false;
    }
    for (size_t k = 0; k < word.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(text[p + k])) != word[k]) {
            return false;
        }
    }
    return true;
}

// A CIF tag at p: "_", a category, ".", an item, as every mmCIF tag is written.
bool IsTagAt(const char* text, size_t n, size_t p) {
    if (p >= n || text[p] != '_') {
        return false;
    }
    for (++p; p < n && !IsBlank(text[p]); ++p) {
        if (text[p] == '.') {
            return true;
        }
    }
    return false;
}

}  // namespace

MoleculeFormat DetectFormat(const char* text, size_t n) {
    size_t p = 0;
    for (;;) {
        while (p < n && IsBlank(text[p])) {
            ++p;
        }
        if (p < n && text[p] == '#') {  // a CIF comment runs to the end of its line
            while (p < n && text[p] != '\n' && text[p] != '\r') {
                ++p;
            }
            continue;
        }
        break;
    }
    if (StartsWithNoCase(text, n, p, "data_")) {
        return MoleculeFormat::kCif;
    }
    if (StartsWithNoCase(text, n, p, "loop_") || IsTagAt(text, n, p)) {
        return MoleculeFormat::kCifWithoutBlock;
    }
    // An atom table further down: no PDB record begins with a CIF tag.
    for (size_t line = 0; line < n;) {
        size_t q = line;
        while (q < n && (text[q] == ' ' || text[q] == '\t')) {
            ++q;
        }
        if (StartsWithNoCase(text, n, q, "_atom_site.")) {
            return MoleculeFormat::kCifWithoutBlock;
        }
        const void* end = std::memchr(text + q, '\n', n - q);
        line = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) + 1 : n;
    }
    return MoleculeFormat::kPdb;
}

bool MoleculeInput::Open(const std::string& path, std::string& error, size_t unpackLimit) {
    if (!file.Open(path, error)) {
        return false;
    }
    std::unique_ptr<CByteSource> source = std::make_unique<CDescriptorSource>(file.Descriptor());
    std::vector<char> head(6);  // the longest magic, xz's
    size_t got = 0;
    if (!ReadFully(*source, head.data(), head.size(), got, error)) {
        return false;
    }
    head.resize(got);
    const bool gzip = CGzipSource::IsGzip(head.data(), head.size());
    const bool xz = CXzSource::IsXz(head.data(), head.size());
    const bool bzip2 = CBzip2Source::IsBzip2(head.data(), head.size());
    packed = gzip || xz || bzip2;
    source = std::make_unique<CReplaySource>(std::move(head), std::move(source));
    // The file's size says nothing of what it may unpack to: padding can make it any size.
    if (gzip) {
        source = std::make_unique<CGzipSource>(std::move(source), unpackLimit);
    } else if (xz) {
        source = std::make_unique<CXzSource>(std::move(source), unpackLimit);
    } else if (bzip2) {
        source = std::make_unique<CBzip2Source>(std::move(source), unpackLimit);
    }
    if (packed) {
        // Unpacking takes about as long as parsing: the two run side by side.
        source = std::make_unique<CReadAheadSource>(std::move(source));
    }
    std::vector<char> sniff(kSniffBytes);
    if (!ReadFully(*source, sniff.data(), sniff.size(), got, error)) {
        return false;
    }
    sniff.resize(got);
    format = DetectFormat(sniff.data(), sniff.size());
    text = std::make_unique<CReplaySource>(std::move(sniff), std::move(source));
    return true;
}
