// Whether a file is an entry as the readers take it, before it is kept in the cache or opened
// from there: not empty, a structure file by its first bytes (gzip, xz or bzip2, mmCIF's
// "data_", or PDB records), not a web page that a sign-in portal or a proxy sent in the
// entry's place, and, when compressed, whole: its streams read to their end with their
// lengths and checksums right.
#pragma once

#include <string>

struct EntryFileCheck {
    enum class Verdict { kEntry, kEmpty, kWebPage, kNotStructure, kUnreadable };
    Verdict verdict = Verdict::kEntry;
    // gzip, xz or bzip2: its end was checked. Plain text has no end to check.
    bool packed = false;
    // For kUnreadable, the reader's words ("the compressed data ends early: the file is cut
    // short"); for kNotStructure, what the file begins with ("\"Service unavailable\"", or
    // "bytes that are not text").
    std::string reason;

    bool IsEntry() const { return verdict == Verdict::kEntry; }
};

// path is read (through a link, as a reader would) to its end when compressed, else only its
// first bytes.
EntryFileCheck CheckEntryFile(const std::string& path);

// What text (the first bytes, unpacked) is: a structure file, a web page, or something else.
EntryFileCheck::Verdict JudgeEntryText(const char* text, size_t n);

// The verdict in words, for "the cached file ... cannot be read (WHY)".
std::string EntryCheckText(const EntryFileCheck& check);
