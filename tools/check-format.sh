#!/usr/bin/env bash
# Checks that every C++ file in the repository is as clang-format (.clang-format) writes it.
# `tools/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/tarvolin-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/tarvolin-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /' >&2
  rm -f /tmp/tarvolin-format.$$
  echo "format them with: tools/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/tarvolin-format.$$
echo "format: ${#files[@]} files as clang-format writes them"
