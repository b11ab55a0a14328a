#!/usr/bin/env bash
# Every C++ file of ours follows the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests tools bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files formatted"
