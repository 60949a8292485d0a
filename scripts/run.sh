#!/usr/bin/env bash
# Builds Tessaline and starts it in its run directory. Without arguments it opens the view on a
# sample molecule.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build/run
if [ $# -eq 0 ]; then
    set -- --view PDB/1tii.pdb
fi
exec ./tessaline "$@"
