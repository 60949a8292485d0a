#!/usr/bin/env bash
# Builds Tessaline and runs the whole test suite; the OpenGL tests need an X server, so the
# suite runs under a virtual one (Mesa's software OpenGL).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
scripts/check-format.sh
jobs=$(nproc 2>/dev/null || echo 2)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export XDG_CONFIG_HOME="$runtime/config"
export QT_QPA_PLATFORM=xcb
# A test that fails is run once more before the run counts it: on a loaded machine the shared
# virtual X server now and then refuses a program's connection. The first failure stays in the
# output, and a test that really fails fails twice.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$jobs" \
    --repeat until-pass:2
