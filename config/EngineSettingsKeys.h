// The keys of "Engine.ini". One table gives each key its name, the field it fills, the kind of
// value it holds (which fixes how the value is read and written) and its default; putting the
// defaults in place, reading a line and writing the file all walk that table in its order.
#pragma once

#include <string>
#include <string_view>

class EngineSettings;

namespace engine_keys {

// Every key's default; version is not a key and is left as it is.
void SetDefaults(EngineSettings& settings);

// One line of the file, its comment already cut off: the first key of the table found anywhere
// in text takes its values from the line; a line without a key changes nothing.
void ReadLine(std::string_view text, EngineSettings& settings);

// "KEY value...\n" for every key, in the table's order, printed like "%i", "%f" and "%s" in the
// C locale whatever the process locale.
std::string WriteLines(const EngineSettings& settings);

}  // namespace engine_keys
