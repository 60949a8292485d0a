// Comment removal, key recognition and value conversion for the configuration files.
#include "config/KeyedLine.h"

#include "config/ScanfConversions.h"

namespace keyed {
namespace {

// Position after the line's first word (normally the key itself), or npos for a blank line.
size_t AfterFirstWord(std::string_view text) {
    size_t pos = 0;
    std::string_view first;
    // Word stops after 79 characters, so a longer first word leaves its tail to be read as the
    // first value.
    return scan::Word(text, pos, first) ? pos : std::string_view::npos;
}

}  // namespace

std::string_view StripComment(std::string_view line) {
    // The cut falls at whichever mark comes first, even inside a value: "TEX a/b.bmp" keeps only
    // "TEX a". The result is a view into line and lives no longer than its text.
    const size_t cut = line.find_first_of("/;");
    return cut == std::string_view::npos ? line : line.substr(0, cut);
}

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

int FindKey(std::string_view text, std::span<const std::string_view> keys) {
    int index = 0;
    for (std::string_view key : keys) {
        // This is a substring test, so a key that is part of another must stand after it in keys:
        // with "COLOR" before "COLOR2", the text "COLOR2 1" yields the index of "COLOR".
        if (text.find(key) != std::string_view::npos) {
            return index;
        }
        ++index;
    }
    return -1;
}

bool WordValue(std::string_view text, std::string& word) {
    size_t pos = AfterFirstWord(text);
    std::string_view value;
    if (pos == std::string_view::npos || !scan::Word(text, pos, value)) {
        return false;
    }
    word.assign(value);
    return true;
}

bool ColorValue(std::string_view text, uint32_t& color) {
    size_t pos = AfterFirstWord(text);
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    // All three go into locals first, so a line that breaks off after two numbers leaves color
    // alone. "KEY 255 128 0" gives 0xFF8000; a leading zero means octal, so 010 counts as 8.
    if (pos == std::string_view::npos || !scan::Int(text, pos, r) || !scan::Int(text, pos, g) ||
        !scan::Int(text, pos, b)) {
        return false;
    }
    // Unsigned before the shifts, so a negative component gives its two's-complement bits.
    color = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
            static_cast<uint32_t>(b);
    return true;
}

bool RealValue(std::string_view text, float& value) {
    size_t pos = AfterFirstWord(text);
    return pos != std::string_view::npos && scan::Float(text, pos, value);
}

int RealValues(std::string_view text, float& a, float& b, float& c) {
    size_t pos = AfterFirstWord(text);
    if (pos == std::string_view::npos) {
        return 0;
    }
    int stored = 0;
    for (float* target : {&a, &b, &c}) {
        // A failed conversion leaves pos where it was, so going on would only retry the same text.
        // "KEY 1 2 x" sets a and b, keeps c and returns 2.
        if (!scan::Float(text, pos, *target)) {
            break;
        }
        ++stored;
    }
    return stored;
}

}  // namespace keyed
