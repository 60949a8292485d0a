// The three scanf conversions the text files are read with ("%i", "%f", "%s"), done on a bounded
// std::string_view: they never read past its end, never allocate and ignore the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scan {

// The longest word the configuration readers take, like scanf "%79s".
constexpr size_t kMaxWordLength = 79;

// Skips white space from pos, then reads an integer like scanf "%i": optional sign, decimal
// digits, octal after a leading 0, hexadecimal after 0x/0X. On success advances pos past the
// number and returns true; otherwise returns false with pos and value unchanged. Values outside
// int32 saturate.
bool Int(std::string_view text, size_t& pos, int32_t& value);

// The same for scanf "%f": optional sign, digits, optional '.', digits, optional exponent.
// No inf/nan, no hex floats. Locale-independent.
bool Float(std::string_view text, size_t& pos, float& value);

// Skips white space, then takes at most maxLength non-white-space characters like scanf "%79s"
// (a longer word leaves its rest for the next conversion). False when nothing is left.
bool Word(std::string_view text, size_t& pos, std::string_view& word,
          size_t maxLength = kMaxWordLength);

// White space as the C locale's isspace: space, \t, \n, \v, \f, \r.
constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace scan
