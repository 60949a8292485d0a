// The keyed lines of the three configuration files: comment removal, key recognition and the
// values after the key, read the way the files have always been read ("%s %i %i %i", "%s %f",
// "%s %s": the first word is skipped whatever it is, the values follow).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace keyed {

// The text of a line before its first "/" or ";": both start a comment in all three files.
std::string_view StripComment(std::string_view line);

// ASCII upper case, whatever the process locale; other bytes are kept as they are.
std::string ToUpper(std::string_view text);

// The index of the first key, in the order given, that occurs anywhere in text; -1 for none.
int FindKey(std::string_view text, std::span<const std::string_view> keys);

// One word after the first ("%s %s"); false and word unchanged when there is none.
bool WordValue(std::string_view text, std::string& word);

// Three integers after the first word ("%s %i %i %i"), packed as (r << 16) | (g << 8) | b on
// the full 32-bit values, so a component above 255 spills into the next byte. False and color
// unchanged unless all three convert.
bool ColorValue(std::string_view text, uint32_t& color);

// One real after the first word ("%s %f"); false and value unchanged when it does not convert.
bool RealValue(std::string_view text, float& value);

// Up to three reals after the first word ("%s %f %f %f"): like scanf, each one that converts is
// stored and the first that does not ends the line. Returns how many were stored.
int RealValues(std::string_view text, float& a, float& b, float& c);

}  // namespace keyed
