#!/usr/bin/env bash
# Checks that every tracked C and C++ source is laid out as .clang-format says, with the
# clang-format that scripts/setup.sh installs (another major version lays some lines out
# differently). With --fix it rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run -Werror)
if [ "${1:-}" = "--fix" ]; then mode=(-i); fi
echo "format: $(clang-format --version)"
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format "${mode[@]}"
echo "format: every source follows .clang-format"
