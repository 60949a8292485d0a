// The system's own words for why a call failed ("Permission denied", "No space left on
// device"): the second line of a message that says why.
#pragma once

#include <string>

// The text for an errno value; thread-safe.
std::string ErrnoText(int error);
