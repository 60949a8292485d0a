// Every message box of the program is also written to standard error, so that a user at a
// terminal, and a test, read what the box said.
#pragma once

#include <string_view>

// One line "tessaline: CAPTION: TEXT"; the lines of a text of several are joined by ": ".
void EchoMessage(std::string_view caption, std::string_view text);
