#!/usr/bin/env bash
# Fails when a C++ file (tracked, or new and not ignored) differs from what the project's
# .clang-format makes of it, and names the files; `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$report"; then
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$report" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /' >&2
    echo "run scripts/check-format.sh --fix" >&2
    exit 1
fi
