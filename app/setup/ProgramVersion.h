// The program's version, as the About box and "tessaline --version" give it.
#pragma once

inline constexpr const char* kProgramVersion = "1.5";
