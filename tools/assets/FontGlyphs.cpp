// The glyph designs: 5 pixels wide, 7 rows above the base line and one descender row, placed in
// the cell one pixel in from its left and top edge so that neighbouring glyphs keep a gap.
#include "tools/assets/FontGlyphs.h"

#include <iterator>
#include <string_view>

namespace {

// Keeps a pixel font as text drawings in two tables and paints it onto one sheet of equal cells,
// numbered row by row from kFirstGlyphCode. MakeCharsetImage walks the cells and asks GlyphPixel
// about each design pixel; GlyphPixel gets the drawing from GlyphDesign and reads one character of
// it. A glyph's place in its table is its character code, so the order of the rows matters as much
// as their shapes. The tables are checked while compiling, which lets the lookup index into them
// without checking their form again. A code with no design gives a blank cell rather than an
// error.
constexpr int kGlyphWidth = 5;
// Counts the descender row, so y runs from 0 to 7 even for designs that stop after seven rows.
constexpr int kGlyphHeight = 8;
constexpr int kGlyphLeft = 1;
constexpr int kGlyphTop = 1;
constexpr Rgb kInk{240, 240, 240};

// Codes 32 to 126; each row five of '#' (ink) or '.', rows separated by one space; a glyph with
// seven rows has an empty descender.
constexpr std::string_view kGlyphs[] = {
    "..... ..... ..... ..... ..... ..... .....",        // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",        // !
    ".#.#. .#.#. .#.#. ..... ..... ..... .....",        // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",        // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",        // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",        // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",        // &
    "..#.. ..#.. .#... ..... ..... ..... .....",        // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",        // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",        // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",        // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",        // +
    "..... ..... ..... ..... ..... .##.. .##.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... .....",        // -
    "..... ..... ..... ..... ..... .##.. .##..",        // .
    "..... ....# ...#. ..#.. .#... #.... .....",        // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",        // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",        // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",        // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",        // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",        // 4
    "##### #.... ####. ....# ....# #...# .###.",        // 5
    "..##. .#... #.... ####. #...# #...# .###.",        // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",        // 7
    ".###. #...# #...# .###. #...# #...# .###.",        // 8
    ".###. #...# #...# .#### ....# ...#. .##..",        // 9
    "..... .##.. .##.. ..... .##.. .##.. .....",        // :
    "..... .##.. .##.. ..... .##.. .##.. .#...",        // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",        // <
    "..... ..... ##### ..... ##### ..... .....",        // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",        // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",        // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",        // @
    ".###. #...# #...# ##### #...# #...# #...#",        // A
    "####. #...# #...# ####. #...# #...# ####.",        // B
    ".###. #...# #.... #.... #.... #...# .###.",        // C
    "###.. #..#. #...# #...# #...# #..#. ###..",        // D
    "##### #.... #.... ####. #.... #.... #####",        // E
    "##### #.... #.... ####. #.... #.... #....",        // F
    ".###. #...# #.... #.### #...# #...# .####",        // G
    "#...# #...# #...# ##### #...# #...# #...#",        // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",        // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",        // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",        // K
    "#.... #.... #.... #.... #.... #.... #####",        // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",        // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",        // N
    ".###. #...# #...# #...# #...# #...# .###.",        // O
    "####. #...# #...# ####. #.... #.... #....",        // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",        // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",        // R
    ".#### #.... #.... .###. ....# ....# ####.",        // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",        // T
    "#...# #...# #...# #...# #...# #...# .###.",        // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",        // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",        // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",        // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",        // Y
    "##### ....# ...#. ..#.. .#... #.... #####",        // Z
    ".###. .#... .#... .#... .#... .#... .###.",        // [
    "..... #.... .#... ..#.. ...#. ....# .....",        // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",        // ]
    "..#.. .#.#. #...# ..... ..... ..... .....",        // ^
    "..... ..... ..... ..... ..... ..... ..... #####",  // _
    ".#... ..#.. ...#. ..... ..... ..... .....",        // `
};
// These 26 codes have no drawings of their own; they are the gap between the two tables.
constexpr int kFirstLowerCase = 'a';
constexpr int kLastLowerCase = 'z';
// Entry 0 is the code right after 'z', 123, and the four entries reach 126.
constexpr std::string_view kGlyphsAfterLowerCase[] = {
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",  // }
    "..... ..... .#... #.#.# ...#. ..... .....",  // ~
};
constexpr int kDesignedBeforeLowerCase = static_cast<int>(std::size(kGlyphs));
// Ties the table's length to its codes: 32 + 65 designs = 97, which is 'a'. A row added or dropped
// would shift each later glyph to a wrong code, and the build stops here instead.
static_assert(kFirstGlyphCode + kDesignedBeforeLowerCase == kFirstLowerCase);

// Seven or eight rows of five pixels, one space between rows: a mistyped design fails the build.
constexpr bool WellFormed(std::string_view design) {
    // Five pixels and the space after them: row y starts at character 6 * y.
    constexpr size_t kRowStride = kGlyphWidth + 1;
    // The last row has no space after it, hence the minus one: 41 characters for seven rows, 47
    // for eight. A partly drawn descender row has a length in between and is refused.
    if (design.size() != 7 * kRowStride - 1 && design.size() != 8 * kRowStride - 1)
        return false;
    for (size_t i = 0; i < design.size(); ++i) {
        // True at i = 5, 11, 17 and so on, the sixth character of each row.
        const bool separator = i % kRowStride == kGlyphWidth;
        const char c = design[i];
        if (separator ? c != ' ' : (c != '#' && c != '.'))
            return false;
    }
    return true;
}
constexpr bool AllWellFormed() {
    for (std::string_view design : kGlyphs) {
        if (!WellFormed(design))
            return false;
    }
    for (std::string_view design : kGlyphsAfterLowerCase) {
        if (!WellFormed(design))
            return false;
    }
    return true;
}
static_assert(AllWellFormed(), "every glyph is rows of five pixels");

// The texts are upper-cased before they are printed, so lower case shares the capitals' shapes.
std::string_view GlyphDesign(int code) {
    // Has to come before the lookups: an unfolded 'g' (103) lies past the first table and before
    // the second, and would come out blank. Folded, it is 71 and finds 'G' at index 39.
    if (code >= kFirstLowerCase && code <= kLastLowerCase)
        code -= 'a' - 'A';
    if (code >= kFirstGlyphCode && code < kFirstLowerCase)
        return kGlyphs[code - kFirstGlyphCode];
    // '{' (123) gives 0 and '~' (126) gives 3. A code below the first table gives a negative
    // number, which the next test turns away before it is used as an index.
    const int after = code - (kLastLowerCase + 1);
    if (after >= 0 && after < static_cast<int>(std::size(kGlyphsAfterLowerCase))) {
        return kGlyphsAfterLowerCase[after];
    }
    // An empty design has no character at any position, so GlyphPixel reports no ink for it.
    return {};
}

}  // namespace

// Coordinates are relative to the design, not to the cell with its margin. Any code may be passed.
bool GlyphPixel(int code, int x, int y) {
    // The column must be checked before the two coordinates are merged into one position: x = 6 in
    // row 0 would otherwise read the first pixel of row 1.
    if (x < 0 || x >= kGlyphWidth || y < 0 || y >= kGlyphHeight)
        return false;
    const std::string_view design = GlyphDesign(code);
    const size_t at = static_cast<size_t>(y * (kGlyphWidth + 1) + x);
    // The size test supplies the missing descender: row 7 starts at 42, past the end of a
    // 41-character design, but inside the 47 characters of '_'.
    return at < design.size() && design[at] == '#';
}

RgbImage MakeCharsetImage() {
    RgbImage sheet(kGlyphCellsPerRow * kGlyphCellWidth, kGlyphRows * kGlyphCellHeight);
    const int cells = kGlyphCellsPerRow * kGlyphRows;
    for (int cell = 0; cell < cells; ++cell) {
        // Cells fill a row from left to right before the next begins: cell kGlyphCellsPerRow is
        // the first of the second row, and its design starts at x = 1, one pixel below that row's
        // top.
        const int left = (cell % kGlyphCellsPerRow) * kGlyphCellWidth + kGlyphLeft;
        const int top = (cell / kGlyphCellsPerRow) * kGlyphCellHeight + kGlyphTop;
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                // Only ink is written; other pixels keep the colour the new image started with.
                // Cells past code 126 get no ink at all.
                if (GlyphPixel(kFirstGlyphCode + cell, x, y))
                    sheet.Set(left + x, top + y, kInk);
            }
        }
    }
    return sheet;
}
