#!/usr/bin/env bash
# Formats the project's own C++ sources with the pinned clang-format; with --check, fails on any drift instead.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    "$formatter" --dry-run --Werror "${files[@]}"
    echo "format: ${#files[@]} files as .clang-format describes"
else
    "$formatter" -i "${files[@]}"
fi
