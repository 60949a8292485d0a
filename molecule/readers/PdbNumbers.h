// The reader's "%i" and "%f" conversions with a fast path for the plain numbers PDB columns
// hold ("  1234", "-12.345"). Anything else goes to the general scanf-like conversions, and the
// fast path gives bit for bit the value they give. Inline, so the three coordinates of a line
// are converted side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pdbnum {

// A float holds every integer below 2^24 exactly, so seven digits and a power of ten up to 10^7
// are both exact, and one IEEE division then rounds exactly like a full decimal conversion.
inline constexpr int kMaxFastDigits = 7;
inline constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
// Nine decimal digits always fit an int32.
inline constexpr int kMaxFastIntDigits = 9;

// The general conversions, from the first character that is not white space.
bool SlowInt(std::string_view text, size_t pos, int32_t& value);
bool SlowFloat(std::string_view text, size_t pos, float& value);

inline bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

inline bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Like scan::Int from the start of text; false when nothing converts (value unchanged).
inline bool Int(std::string_view text, int32_t& value) {
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) {
        ++p;
    }
    size_t q = p;
    const bool negative = q < text.size() && text[q] == '-';
    q += (q < text.size() && (text[q] == '-' || text[q] == '+')) ? 1 : 0;
    // A leading 0 means octal or hex: left to the general conversion.
    if (q < text.size() && text[q] != '0' && IsDigit(text[q])) {
        int32_t magnitude = 0;
        int digits = 0;
        for (; q < text.size() && IsDigit(text[q]) && digits < kMaxFastIntDigits; ++q, ++digits) {
            magnitude = magnitude * 10 + (text[q] - '0');
        }
        if (q == text.size() || !IsDigit(text[q])) {
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    return SlowInt(text, p, value);
}

// Like scan::Float from the start of text; false when nothing converts (value unchanged).
inline bool Float(std::string_view text, float& value) {
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) {
        ++p;
    }
    size_t q = p;
    const bool negative = q < text.size() && text[q] == '-';
    q += (q < text.size() && (text[q] == '-' || text[q] == '+')) ? 1 : 0;
    int32_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    for (; q < text.size() && IsDigit(text[q]); ++q, ++digits) {
        mantissa = digits < kMaxFastDigits ? mantissa * 10 + (text[q] - '0') : mantissa;
    }
    if (q < text.size() && text[q] == '.') {
        for (++q; q < text.size() && IsDigit(text[q]); ++q, ++digits, ++fractionDigits) {
            mantissa = digits < kMaxFastDigits ? mantissa * 10 + (text[q] - '0') : mantissa;
        }
    }
    const bool exponent = q < text.size() && (text[q] == 'e' || text[q] == 'E');
    if (digits > 0 && digits <= kMaxFastDigits && !exponent) {
        const float magnitude = static_cast<float>(mantissa) / kPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    return SlowFloat(text, p, value);
}

// Float, compiled once: for callers that try Coordinate first and meet other forms rarely, so
// that their own code stays small enough to be inlined.
bool OutOfLineFloat(std::string_view text, float& value);

// Width of a coordinate column, written "%8.3f" by nearly every writer.
inline constexpr size_t kCoordinateWidth = 8;

// Float for text that starts with a coordinate column in that form: blanks, an optional "-", one
// to four digits, "." and three digits, ending exactly at the column's end, followed by nothing
// that could continue the number. False for anything else (value unchanged), which then takes
// Float. It gives what Float gives: seven digits over 10^3, then the sign.
inline bool Coordinate(std::string_view text, float& value) {
    if (text.size() < kCoordinateWidth) {
        return false;
    }
    if (text.size() > kCoordinateWidth) {
        const char next = text[kCoordinateWidth];
        if (IsDigit(next) || next == 'e' || next == 'E') {
            return false;
        }
    }
    const char* c = text.data();
    if (c[4] != '.' || !IsDigit(c[5]) || !IsDigit(c[6]) || !IsDigit(c[7])) {
        return false;
    }
    int p = 0;
    while (p < 4 && c[p] == ' ') {
        ++p;
    }
    const bool negative = p < 4 && c[p] == '-';
    p += negative ? 1 : 0;
    if (p == 4) {
        return false;  // no digit before the point: left to Float
    }
    int32_t mantissa = 0;
    for (; p < 4; ++p) {
        if (!IsDigit(c[p])) {
            return false;
        }
        mantissa = mantissa * 10 + (c[p] - '0');
    }
    mantissa = mantissa * 1000 + (c[5] - '0') * 100 + (c[6] - '0') * 10 + (c[7] - '0');
    const float magnitude = static_cast<float>(mantissa) / kPowersOfTen[3];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace pdbnum
