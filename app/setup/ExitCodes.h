// The program's exit codes, the same for every command.
#pragma once

constexpr int kExitOk = 0;
// The file could not be read, or the run could not start.
constexpr int kExitFailed = 1;
// The command line was not understood (the usage text has been printed).
constexpr int kExitUsage = 2;
