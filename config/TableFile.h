// The shared shape of "Atoms.ini" and "AminoAcids.ini": entries of keyed lines, each closed by
// a line holding "}".
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Calls apply(text, slot) for every line of the file, text being the line without its comment
// and in upper case, slot the entry the line belongs to; a line holding "}" closes its entry
// after apply. Lines after capacity entries have been closed are ignored. closed receives the
// number of closed entries (at most capacity). False when the file cannot be opened or a read
// fails; the entries read before stay applied.
bool ReadTableFile(const std::string& path, int capacity,
                   const std::function<void(std::string_view text, int slot)>& apply, int& closed);
