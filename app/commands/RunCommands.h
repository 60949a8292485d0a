// The runs started from the command line: --view (the interactive view), --snapshot (a
// scripted run nobody sees, one frame written as a PNG) and --benchmark (a scripted run that
// times its frames). Each builds the run the way the launcher's Start does: the molecule file is
// checked first, the run parameters set, then the main frame's start-up and, at the end, its
// close.
#pragma once

#include "app/setup/CommandLine.h"

// argc and argv go to the Qt application. The file and the snapshot's output are absolute, the
// working directory is the run directory. Exit codes: 0 done, 1 start-up or file failed, 2 a
// usage error.
int RunView(const CommandLine& command, int argc, char** argv);
int RunSnapshot(const CommandLine& command, int argc, char** argv);
int RunBenchmark(const CommandLine& command, int argc, char** argv);
