// How the launcher starts a run of the 3D view (LauncherRuns in the program, a recorder in
// tests). Whoever provides it makes the view's window from the run parameters and, when that
// window closes, brings the launcher back with CLauncherDlg::Restore. The result says whether
// the run started.
#pragma once

#include <functional>

using RunStarter = std::function<bool()>;
