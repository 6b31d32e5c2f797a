#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/compare-reference in the suite.
#
#   compare_reference_test.sh SOURCE_DIR KCFG REFERENCE_KCFG CASES [WITHOUT]
#       a few cases: this tree's kcfg against the reference build that
#       make compare-reference leaves, when there is one, without what the
#       program changed on purpose since (compare-reference --without)
#   compare_reference_test.sh --finds-differences SOURCE_DIR KCFG
#       the comparison tells a program that differs from the reference in
#       what the user meets, in each kind of run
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

if [ "$1" = --finds-differences ]; then
  source_dir=$2
  kcfg=$(realpath "$3")
  compare="$source_dir/tools/compare_reference/compare.py"
  failed=0
  # expect RUNS WRAPPER_LINE: a kcfg that runs this one so must be told apart.
  expect() {
    local candidate=$work/$1/kcfg
    mkdir -p "$work/$1"
    printf '#!/bin/sh\n%s\n' "$2" > "$candidate"
    chmod 755 "$candidate"
    output=$(python3 "$compare" --reference "$kcfg" --candidate "$candidate" --runs "$1" --cases 6 --jobs 2 \
      --keep "$work/$1/kept" 2>&1)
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
  # And the same program is the same.
  output=$(python3 "$compare" --reference "$kcfg" --candidate "$kcfg" --cases 4 --jobs 2 --keep "$work/same" 2>&1) ||
    { echo "the program differs from itself:"; echo "$output"; failed=1; }
  exit $failed
fi

source_dir=$1
candidate=$2
reference=$3
cases=$4
without=${5:-}
[ -x "$reference" ] || skip "no reference build at $reference (make compare-reference builds one)"
python3 "$source_dir/tools/compare_reference/compare.py" --reference "$reference" --candidate "$candidate" \
  --cases "$cases" --jobs 2 --without "$without" --keep "$work"
status=$?
if [ $status -ne 0 ]; then
  # What was saved, shown here, as the directory goes with the test.
  for file in "$work"/*/case.txt "$work"/*/keys.txt "$work"/*/*/screen.txt; do
    [ -f "$file" ] && { echo "== $file"; cat "$file"; }
  done
fi
exit $status
