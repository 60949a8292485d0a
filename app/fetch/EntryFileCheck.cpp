// Reading an entry's file the way the readers will, only to see that it is one.
#include "app/fetch/EntryFileCheck.h"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "molecule/readers/MoleculeInput.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The record names a PDB file's lines begin with (columns 1-6, blanks trimmed).
constexpr std::array<std::string_view, 52> kPdbRecords = {
    "HEADER", "OBSLTE", "TITLE",  "SPLIT",  "CAVEAT", "COMPND", "SOURCE", "KEYWDS", "EXPDTA",
    "NUMMDL", "MDLTYP", "AUTHOR", "REVDAT", "SPRSDE", "JRNL",   "REMARK", "DBREF",  "DBREF1",
    "DBREF2", "SEQADV", "SEQRES", "MODRES", "HET",    "HETNAM", "HETSYN", "FORMUL", "HELIX",
    "SHEET",  "TURN",   "SSBOND", "LINK",   "CISPEP", "SITE",   "CRYST1", "ORIGX1", "SCALE1",
    "MTRIX1", "MODEL",  "ATOM",   "ANISOU", "TER",    "HETATM", "ENDMDL", "CONECT", "MASTER",
    "END",    "SIGATM", "SIGUIJ", "USER",   "ORIGX2", "SCALE2", "MTRIX2",
};

bool StartsWithPdbRecord(std::string_view line) {
    std::string_view name = line.substr(0, 6);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t'))
        name.remove_suffix(1);
    for (std::string_view record : kPdbRecords) {
        if (name == record)
            return true;
    }
    return false;
}

bool LooksLikeMarkup(std::string_view text) {
    if (!text.empty() && text.front() == '<')
        return true;
    std::string lower(text.substr(0, 1024));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("<html") != std::string::npos || lower.find("<!doctype") != std::string::npos;
}

// The first line that holds anything, as it can be shown: printable ASCII, cut short; bytes
// that are not text are said to be so.
std::string Opening(std::string_view text) {
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) ++p;
    std::string shown;
    int unprintable = 0;
    for (char c : text.substr(p, 40)) {
        if (c == '\n' || c == '\r')
            break;
        const bool printable = c >= 0x20 && c < 0x7f;
        unprintable += printable ? 0 : 1;
        shown += printable ? c : '?';
    }
    return unprintable > 4 ? "bytes that are not text" : "\"" + shown + "\"";
}

}  // namespace

EntryFileCheck::Verdict JudgeEntryText(const char* text, size_t n) {
    size_t p = 0;
    while (p < n && IsBlank(text[p])) ++p;
    if (p == n)
        return EntryFileCheck::Verdict::kEmpty;
    const std::string_view rest(text + p, n - p);
    if (DetectFormat(text, n) == MoleculeFormat::kCif)
        return EntryFileCheck::Verdict::kEntry;
    if (LooksLikeMarkup(rest))
        return EntryFileCheck::Verdict::kWebPage;
    // PDB text: the first line that holds anything. Leading blanks of a line are kept, since
    // the record name sits in the first columns.
    size_t lineStart = 0;
    while (lineStart < n) {
        size_t end = lineStart;
        while (end < n && text[end] != '\n') ++end;
        const std::string_view line(text + lineStart, end - lineStart);
        bool blank = true;
        for (char c : line) blank = blank && IsBlank(c);
        if (!blank)
            return StartsWithPdbRecord(line) ? EntryFileCheck::Verdict::kEntry
                                             : EntryFileCheck::Verdict::kNotStructure;
        lineStart = end + 1;
    }
    return EntryFileCheck::Verdict::kEmpty;
}

EntryFileCheck CheckEntryFile(const std::string& path) {
    EntryFileCheck check;
    MoleculeInput input;
    std::string error;
    if (!input.Open(path, error)) {
        check.verdict = EntryFileCheck::Verdict::kUnreadable;
        check.reason = input.file.Reason().empty() ? error : input.file.Reason();
        return check;
    }
    check.packed = input.packed;
    if (input.file.Size() == 0) {
        check.verdict = EntryFileCheck::Verdict::kEmpty;
        return check;
    }
    std::vector<char> head(MoleculeInput::kSniffBytes);
    size_t got = 0;
    if (!ReadFully(*input.text, head.data(), head.size(), got, error)) {
        check.verdict = EntryFileCheck::Verdict::kUnreadable;
        check.reason = error;
        return check;
    }
    check.verdict = JudgeEntryText(head.data(), got);
    if (check.verdict == EntryFileCheck::Verdict::kNotStructure)
        check.reason = Opening(std::string_view(head.data(), got));
    if (!check.IsEntry() || !input.packed)
        return check;
    // A compressed file is whole only when its last stream ends where the file does.
    for (;;) {
        if (!input.text->Read(head.data(), head.size(), got, error)) {
            check.verdict = EntryFileCheck::Verdict::kUnreadable;
            check.reason = error;
            return check;
        }
        if (got == 0)
            return check;
    }
}

std::string EntryCheckText(const EntryFileCheck& check) {
    switch (check.verdict) {
        case EntryFileCheck::Verdict::kEntry:
            return "it is an entry";
        case EntryFileCheck::Verdict::kEmpty:
            return "it is empty";
        case EntryFileCheck::Verdict::kWebPage:
            return "it is a web page";
        case EntryFileCheck::Verdict::kNotStructure:
            return "it is not a structure file: it begins " + check.reason;
        case EntryFileCheck::Verdict::kUnreadable:
            return check.reason;
    }
    return check.reason;
}
