#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/compare-reference in the suite.
#
#   compare_reference_test.sh --finds-differences SOURCE_DIR KCFG
#       the comparison tells a program that differs from the reference in
#       what the user meets, in each kind of run, and finds none between a
#       program and itself
set -uo pipefail

# Told as GoogleTest tells a skip, so that the summary of make test shows why.
skip() {
  echo "$0:${BASH_LINENO[0]}: Skipped"
  echo "$1"
  echo "[  SKIPPED ] compare_reference"
  exit 77
}
command -v python3 >/dev/null 2>&1 || skip "no python3, which the comparison with the reference is written in"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ "$1" = --finds-differences ] || { echo "usage: $0 --finds-differences SOURCE_DIR KCFG" >&2; exit 2; }
source_dir=$2
kcfg=$(realpath "$3")
compare="$source_dir/tools/compare-reference"
failed=0
# expect RUNS WRAPPER_LINE: a kcfg that runs this one so must be told apart.
expect() {
  local candidate=$work/$1/kcfg
  mkdir -p "$work/$1"
  printf '#!/bin/sh\n%s\n' "$2" > "$candidate"
  chmod 755 "$candidate"
  output=$("$compare" --runs "$1" --cases 6 --jobs 2 --keep "$work/$1/kept" "$kcfg" "$candidate" 2>&1)
  status=$?
  [ -n "${VERBOSE:-}" ] && echo "$output"
  if [ $status -ne 1 ] || ! grep -q "^case [0-9]* differs" <<<"$output"; then
    echo "not told apart in the $1 runs ($2): status $status"
    echo "$output"
    failed=1
  elif [ ! -f "$work/$1/kept"/case-*/case.txt ]; then
    echo "no case saved for the $1 runs"
    failed=1
  fi
}
# Other colours on the screen; standard error on standard output.
for runs in stream pipe pty; do expect "$runs" "NO_COLOR=1 exec '$kcfg' \"\$@\""; done
expect commands "exec '$kcfg' \"\$@\" 2>&1"
# And the same program is the same: the program, and the build directory
# that holds it.
output=$("$compare" --cases 4 --jobs 2 --keep "$work/same" "$kcfg" "$(dirname "$kcfg")" 2>&1) ||
  { echo "the program differs from itself:"; echo "$output"; failed=1; }
# Without a reference there is nothing to compare with.
if "$compare" >/dev/null 2>&1; then
  echo "compare-reference ran without a reference"
  failed=1
fi
exit $failed
