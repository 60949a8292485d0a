// REMARK 350 into assemblies.
#include "molecule/readers/PdbAssemblies.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "molecule/AssemblyExpression.h"

namespace {

// Turns the remark's lines into assemblies in one pass. ReadPdbAssemblies cuts out each line's
// text and keeps one Reading open from a BIOMOLECULE line until the next one or the end. Chain
// lines open or extend the Reading's last part, and BIOMT rows fill that part's operators, so a
// part has to exist before its rows. Problems are noted through Fail while reading goes on, and
// Finish turns the Reading into the assembly that is returned.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The text after a label such as "BIOMOLECULE:", or false when the line's text does not start
// with it.
bool After(std::string_view text, std::string_view label, std::string_view& rest) {
    // substr shortens itself to the text there is, so a line shorter than the label simply
    // compares unequal.
    if (text.substr(0, label.size()) != label) {
        return false;
    }
    rest = Trim(text.substr(label.size()));
    return true;
}

// The words are views into text. Runs of separators give no empty words: "A, B,,C" split at commas
// and blanks gives A, B and C.
std::vector<std::string_view> Words(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> words;
    size_t p = 0;
    while (p < text.size()) {
        const size_t start = text.find_first_not_of(separators, p);
        if (start == std::string_view::npos) {
            break;
        }
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        words.push_back(text.substr(start, end - start));
        p = end;
    }
    return words;
}

bool Number(std::string_view text, double& value) {
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word has to be used up, so "1.0x" is refused rather than read as 1.
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// One biomolecule while its lines are read.
struct Reading {
    Assembly assembly;
    std::string authorWord;
    std::string softwareWord;
    // The part's operators by BIOMT serial, with the rows seen of each.
    std::vector<std::pair<std::string, unsigned>> rowsSeen;
    bool inChains = false;  // the last chain line ended with a comma: the next may go on

    void Fail(const std::string& why) {
        // The first reason is kept; later ones are often only its consequences.
        if (assembly.error.empty()) {
            assembly.error = why;
        }
    }

    // Checks the last part once no more lines can belong to it: before the next part opens, and in
    // Finish.
    void CloseLastPart() {
        if (assembly.parts.empty()) {
            return;
        }
        const AssemblyPart& part = assembly.parts.back();
        if (part.chains.empty()) {
            Fail("APPLY THE FOLLOWING TO CHAINS names no chains");
        } else if (part.transforms.empty()) {
            std::string chains;
            for (const std::string& c : part.chains) {
                chains += (chains.empty() ? "" : ", ") + c;
            }
            Fail("chains " + chains + " have no BIOMT lines");
        }
        for (const auto& [serial, rows] : rowsSeen) {
            // Each row seen sets one bit, so a complete operator has 1 + 2 + 4 = 7. With 5, rows 1
            // and 3 were seen and the message names BIOMT2, the lowest one missing.
            if (rows != 7) {
                Fail("operator " + serial + " lacks its BIOMT" +
                     std::to_string((rows & 1) == 0   ? 1
                                    : (rows & 2) == 0 ? 2
                                                      : 3) +
                     " line");
            }
        }
        // Serials are matched within one part, so the next part may start again at 1.
        rowsSeen.clear();
    }

    // Needs an open part. The continuation case in ReadPdbAssemblies relies on inChains, which is
    // set only here and so implies that one exists.
    void AddChains(std::string_view list) {
        for (std::string_view c : Words(list, ", \t\r")) {
            assembly.parts.back().chains.emplace_back(c);
        }
        inChains = !list.empty() && list.back() == ',';
    }

    void AddRow(std::string_view text) {
        // "BIOMTr  serial  m1 m2 m3  t"
        const std::vector<std::string_view> w = Words(text, " \t\r");
        // The caller has checked that this character is '1' to '3', so row is 0 to 2.
        const int row = text[5] - '1';
        if (assembly.parts.empty()) {
            Fail("a BIOMT line comes before APPLY THE FOLLOWING TO CHAINS");
            return;
        }
        double v[4] = {};
        if (w.size() < 6 || !Number(w[2], v[0]) || !Number(w[3], v[1]) || !Number(w[4], v[2]) ||
            !Number(w[5], v[3])) {
            Fail("the line '" + std::string(Trim(text)) + "' does not hold four numbers");
            return;
        }
        for (double x : v) {
            // from_chars also reads "inf" and "nan" as numbers, so they have to be turned away
            // here.
            if (!std::isfinite(x)) {
                Fail("operator " + std::string(w[1]) + " has a matrix that is not finite");
                return;
            }
        }
        AssemblyPart& part = assembly.parts.back();
        const std::string serial(w[1]);
        size_t k = 0;
        // rowsSeen and the part's transforms grow together, so k is the operator's place in both.
        // Rows may therefore come in any order, even mixed between operators.
        while (k < rowsSeen.size() && rowsSeen[k].first != serial) {
            ++k;
        }
        if (k == rowsSeen.size()) {
            // Only a new serial is held to the limit; rows of operators already begun are still
            // taken.
            if (part.transforms.size() >= kMaxAssemblyCopies) {
                Fail("more than " + std::to_string(kMaxAssemblyCopies) + " operators");
                return;
            }
            rowsSeen.emplace_back(serial, 0);
            part.transforms.emplace_back();
        }
        const unsigned bit = 1u << row;
        if ((rowsSeen[k].second & bit) != 0) {
            Fail("operator " + serial + " has its BIOMT" + std::to_string(row + 1) + " line twice");
            return;
        }
        rowsSeen[k].second |= bit;
        // The row's fourth number goes into column 3: a BIOMT2 line fills m[1][0] to m[1][3].
        for (int c = 0; c < 4; ++c) {
            part.transforms[k].m[row][c] = v[c];
        }
    }

    // Moves the assembly out, so the Reading must be replaced or dropped afterwards. The last part
    // is closed first because its faults decide whether the parts are kept.
    Assembly Finish() {
        CloseLastPart();
        if (assembly.parts.empty()) {
            Fail("no APPLY THE FOLLOWING TO CHAINS line follows BIOMOLECULE: " + assembly.id);
        }
        // The author's word wins over the software's, and is put in lower case: "DIMERIC" becomes
        // "dimeric". Both may be missing, which leaves details empty.
        assembly.details = Lower(!authorWord.empty() ? authorWord : softwareWord);
        if (!assembly.error.empty()) {
            assembly.parts.clear();  // a half-read definition is never built
        }
        return std::move(assembly);
    }
};

}  // namespace

std::vector<Assembly> ReadPdbAssemblies(std::string_view lines) {
    std::vector<Assembly> out;
    std::optional<Reading> current;
    size_t total = 0;
    size_t p = 0;
    while (p < lines.size()) {
        // A last line without its '\n' is still read, as npos is cut down to the size of the text.
        const size_t end = std::min(lines.find('\n', p), lines.size());
        // Columns 73-80 of an old file hold its id code and line number, not the remark's text.
        const std::string_view line = lines.substr(p, std::min<size_t>(end - p, 72));
        p = end + 1;
        // "REMARK 350 " then the text from column 12.
        const std::string_view text = Trim(line.size() > 11 ? line.substr(11) : std::string_view());
        std::string_view rest;
        if (After(text, "BIOMOLECULE:", rest)) {
            // The next BIOMOLECULE line is what ends the one before; the last is finished after
            // the loop.
            if (current) {
                out.push_back(current->Finish());
            }
            current.emplace();
            current->assembly.id = std::string(rest);
            continue;
        }
        if (!current) {
            continue;  // the remark's preamble
        }
        Reading& r = *current;
        if (After(text, "AUTHOR DETERMINED BIOLOGICAL UNIT:", rest)) {
            r.authorWord = rest;
        } else if (After(text, "SOFTWARE DETERMINED QUATERNARY STRUCTURE:", rest)) {
            r.softwareWord = rest;
        } else if (After(text, "APPLY THE FOLLOWING TO CHAINS:", rest)) {
            // Must come before the new part is added, since it looks at the last part and clears
            // the serials that would otherwise point into the new part's empty transforms.
            r.CloseLastPart();
            r.assembly.parts.emplace_back();
            r.AddChains(rest);
        } else if (After(text, "AND CHAINS:", rest)) {
            if (r.assembly.parts.empty()) {
                r.Fail("AND CHAINS comes before APPLY THE FOLLOWING TO CHAINS");
            } else {
                r.AddChains(rest);
            }
        } else if (text.size() > 6 && text.substr(0, 5) == "BIOMT" && text[5] >= '1' &&
                   text[5] <= '3') {
            r.inChains = false;
            // total runs over all biomolecules of the file, so a row adds only the change it makes
            // to Copies().
            const size_t before = r.assembly.Copies();
            r.AddRow(text);
            total += r.assembly.Copies() - before;
            if (total > kMaxAssemblyCopies * 10) {
                r.Fail("the file's assemblies together have more than " +
                       std::to_string(kMaxAssemblyCopies * 10) + " operators");
                // Leaves the loop over the lines. The current biomolecule is still finished below
                // with its error, the earlier ones stay as they are, and later ones are not read.
                break;
            }
        } else if (r.inChains && !text.empty() && text.find(':') == std::string_view::npos) {
            // A chain list continued without its "AND CHAINS:" label.
            r.AddChains(text);
        } else {
            // Any other line ends the chain list, so text further down cannot be taken for chain
            // names.
            r.inChains = false;
        }
    }
    if (current) {
        out.push_back(current->Finish());
    }
    return out;
}
