// Reads CIF text with gemmi's CIF grammar and hands each data item to a handler as it is found,
// so a large file is never held whole: a value is seen once, while it is still in the read
// buffer. Save frames (dictionaries' definitions) are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CByteSource;

// One value as it stands, without its quotes or text-field semicolons.
struct CifValue {
    std::string_view text;
    bool null = false;  // "?" (unknown) or "." (not applicable), unquoted
};

class CCifHandler {
public:
    virtual ~CCifHandler() = default;
    // A data block begins; false stops the read before it (nothing after it is parsed).
    virtual bool OnBlock(std::string_view name) = 0;
    // A tag with its single value.
    virtual void OnItem(std::string_view tag, const CifValue& value) = 0;
    virtual void OnLoopStart() = 0;
    virtual void OnLoopTag(std::string_view tag) = 0;
    // The next value of the loop, in row order; column counts from 0.
    virtual void OnLoopValue(size_t column, const CifValue& value) = 0;
    virtual void OnLoopEnd() = 0;
};

// The longest single value (or tag, or block name) the reader takes; a longer one fails the
// read. Blank lines and comments between them may run to any length.
constexpr size_t kMaxCifValueBytes = size_t{16} << 20;

// False with error (naming the line where it can) when the text is not CIF, a loop ends inside
// a row, a tag has no value, a value is too long, or the source fails. A handler may throw
// CifError to stop the read with its own message, which then names the line of the value or
// tag it was handed.
bool ParseCif(CByteSource& source, CCifHandler& handler, std::string& error);

struct CifError {
    std::string message;
};
