// Line marks, pieces and joins of the PDB texts.
#include "molecule/readers/PdbTexts.h"

#include <algorithm>

#include "config/ScanfConversions.h"

namespace {

// Columns are counted from 1; columns 11-80 of a line are 70 characters.
constexpr size_t kTextColumn = 11;
constexpr size_t kTextWidth = 70;
// Columns 73-80 of a line, within its columns 11-80.
constexpr size_t kMarkOffset = 73 - kTextColumn;
constexpr size_t kMarkWidth = 8;
constexpr size_t kIdCodeColumn = 63;
constexpr size_t kIdCodeWidth = 4;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && scan::IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && scan::IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

void PdbTextLines::Clear() {
    idCode.clear();
    lines.clear();
}

void PdbTextLines::Add(PdbText kind, std::string_view line) {
    const std::string_view columns =
        line.size() >= kTextColumn ? line.substr(kTextColumn - 1, kTextWidth) : std::string_view();
    lines.push_back({kind, std::string(columns)});
}

void PdbTextLines::AddHeader(std::string_view line) {
    if (!idCode.empty() || line.size() < kIdCodeColumn) {
        return;
    }
    idCode = Trim(line.substr(kIdCodeColumn - 1, kIdCodeWidth));
}

bool IsOldLineMark(std::string_view mark, std::string_view idCode) {
    if (!idCode.empty() && mark.substr(0, idCode.size()) == idCode) {
        // The id code, then blanks and perhaps the line's number.
        const std::string_view rest = Trim(mark.substr(idCode.size()));
        return AllDigits(rest);
    }
    // A number alone stands right-aligned, as old files number their lines.
    const std::string_view number = Trim(mark);
    return !number.empty() && mark.size() == kMarkWidth && IsDigit(mark.back()) &&
           AllDigits(number);
}

std::string_view PdbTextPiece(std::string_view columns, std::string_view idCode) {
    const std::string_view mark =
        columns.size() > kMarkOffset ? columns.substr(kMarkOffset, kMarkWidth) : std::string_view();
    if (IsOldLineMark(mark, idCode)) {
        columns = columns.substr(0, kMarkOffset);
    }
    return Trim(columns);
}

void AppendPdbTextPiece(std::string& text, std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    if (!text.empty() && text.back() != '-') {
        text += ' ';
    }
    text += piece;
}
