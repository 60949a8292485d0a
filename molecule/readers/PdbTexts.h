// The TITLE, COMPND and AUTHOR texts of a PDB file. Their lines are kept as written while the
// file's stretches are read side by side and joined in file order afterwards, when the entry's id
// code from the HEADER line is known: files written since the format moved the text to column 80
// are read to column 80, while old files, whose columns 73-80 hold the id code or a line number,
// are read to column 72 only. A continuation is joined to the text before it with one blank, or
// with none after a hyphen, so a word broken at its hyphen ("ANGIOTENSIN-" "CONVERTING") stays
// one word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PdbText : uint8_t { kTitle, kCompound, kAuthor };

struct PdbTextLine {
    PdbText kind = PdbText::kTitle;
    std::string columns;  // columns 11-80 as written, fewer where the line ends earlier
};

// What one stretch of the file holds of the texts.
struct PdbTextLines {
    std::string idCode;  // columns 63-66 of the first HEADER line that names one
    std::vector<PdbTextLine> lines;

    void Clear();
    // Keeps a TITLE, COMPND or AUTHOR line (its columns 11-80).
    void Add(PdbText kind, std::string_view line);
    // Keeps the id code of a HEADER line unless one is known.
    void AddHeader(std::string_view line);
};

// Whether columns 73-80 of a text line are an old file's line mark: the entry's id code
// (idCode, when known) with blanks or a line number after it, or a line number alone, right
// against column 80.
bool IsOldLineMark(std::string_view columns73to80, std::string_view idCode);

// The text a line adds: columns 11-80, or 11-72 where 73-80 hold a line mark; without blanks
// at either end.
std::string_view PdbTextPiece(std::string_view columns11to80, std::string_view idCode);

// Adds piece to text: after one blank, none after a hyphen or in an empty text.
void AppendPdbTextPiece(std::string& text, std::string_view piece);
