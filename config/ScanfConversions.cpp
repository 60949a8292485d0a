// Locale-independent scanf-style conversions on bounded text.
#include "config/ScanfConversions.h"

#include <charconv>
#include <limits>

namespace scan {
namespace {

// Past this neither the exponent of a real nor its count of digits can change whether the value
// overflows or underflows a float.
constexpr int kExponentClamp = 100000;

size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of c as a digit of the given base, or -1.
int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') {
        d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
    }
    return d < base ? d : -1;
}

}  // namespace

bool Int(std::string_view text, size_t& pos, int32_t& value) {
    size_t p = SkipSpace(text, pos);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !IsDigit(text[p])) {
        return false;
    }
    int base = 10;
    if (text[p] == '0') {
        base = 8;
        ++p;  // the leading 0 is a digit of its own: "0", "08" and "0x" all read 0
        if (p < text.size() && (text[p] == 'x' || text[p] == 'X')) {
            base = 16;
            ++p;  // like scanf, which cannot put "x" back, "0x" alone is taken whole
        }
    }
    // Accumulated as a magnitude in 64 bits and held at just above the int32 range, so any
    // number of digits is read without overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (int d = 0; p < text.size() && (d = DigitValue(text[p], base)) >= 0; ++p) {
        magnitude = magnitude * base + d;
        if (magnitude > kLimit) {
            magnitude = kLimit;
        }
    }
    if (negative) {
        value = static_cast<int32_t>(-magnitude);  // -kLimit is exactly INT32_MIN
    } else {
        value = static_cast<int32_t>(magnitude < kLimit ? magnitude : kLimit - 1);
    }
    pos = p;
    return true;
}

bool Float(std::string_view text, size_t& pos, float& value) {
    size_t p = SkipSpace(text, pos);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const size_t mantissaPos = p;
    // Where the first significant digit stands relative to the decimal point, to tell an
    // overflow from an underflow when the value does not fit a float.
    int significantIntDigits = 0;
    int leadingFractionZeros = 0;
    bool seenSignificant = false;
    size_t digits = 0;
    for (; p < text.size() && IsDigit(text[p]); ++p, ++digits) {
        seenSignificant = seenSignificant || text[p] != '0';
        if (seenSignificant && significantIntDigits < kExponentClamp) {
            ++significantIntDigits;
        }
    }
    if (p < text.size() && text[p] == '.') {
        ++p;
        for (; p < text.size() && IsDigit(text[p]); ++p, ++digits) {
            seenSignificant = seenSignificant || text[p] != '0';
            if (!seenSignificant && leadingFractionZeros < kExponentClamp) {
                ++leadingFractionZeros;
            }
        }
    }
    if (digits == 0) {
        return false;
    }
    int exponent = 0;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        // The exponent counts only when it has digits; "1e" reads 1 and leaves the "e".
        size_t q = p + 1;
        bool negativeExponent = false;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) {
            negativeExponent = text[q] == '-';
            ++q;
        }
        if (q < text.size() && IsDigit(text[q])) {
            for (; q < text.size() && IsDigit(text[q]); ++q) {
                exponent = exponent * 10 + (text[q] - '0');
                if (exponent > kExponentClamp) {
                    exponent = kExponentClamp;
                }
            }
            exponent = negativeExponent ? -exponent : exponent;
            p = q;
        }
    }
    // from_chars takes no "+", so the sign is put on afterwards.
    float magnitude = 0.0f;
    const char* first = text.data() + mantissaPos;
    const char* last = text.data() + p;
    const auto result = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the float range the value is held at the largest float; below it, zero.
        const int scale =
            (significantIntDigits > 0 ? significantIntDigits : -leadingFractionZeros) + exponent;
        magnitude = scale > 0 ? std::numeric_limits<float>::max() : 0.0f;
    } else if (result.ec != std::errc() || result.ptr != last) {
        return false;  // cannot happen for the text checked above
    }
    value = negative ? -magnitude : magnitude;
    pos = p;
    return true;
}

bool Word(std::string_view text, size_t& pos, std::string_view& word, size_t maxLength) {
    size_t p = SkipSpace(text, pos);
    if (p >= text.size() || maxLength == 0) {
        return false;
    }
    const size_t start = p;
    while (p < text.size() && !IsSpace(text[p]) && p - start < maxLength) {
        ++p;
    }
    word = text.substr(start, p - start);
    pos = p;
    return true;
}

}  // namespace scan
