#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A few cases of tools/compare-reference: this tree's kcfg against the
# reference build that make compare-reference leaves, when there is one.
#
#   compare_reference_test.sh SOURCE_DIR KCFG REFERENCE_KCFG CASES
set -uo pipefail
source_dir=$1
candidate=$2
reference=$3
cases=$4

# Told as GoogleTest tells a skip, so that the summary of make test shows why.
skip() {
  echo "$0:${BASH_LINENO[0]}: Skipped"
  echo "$1"
  echo "[  SKIPPED ] compare_reference"
  exit 77
}

command -v python3 >/dev/null 2>&1 || skip "no python3, which the comparison with the reference is written in"
[ -x "$reference" ] || skip "no reference build at $reference (make compare-reference builds one)"
keep=$(mktemp -d)
trap 'rm -rf "$keep"' EXIT
python3 "$source_dir/tools/compare_reference/compare.py" --reference "$reference" --candidate "$candidate" \
  --cases "$cases" --jobs 2 --keep "$keep"
status=$?
if [ $status -ne 0 ]; then
  # What was saved, shown here, as the directory goes with the test.
  for file in "$keep"/*/case.txt "$keep"/*/keys.txt "$keep"/*/*/screen.txt; do
    [ -f "$file" ] && { echo "== $file"; cat "$file"; }
  done
fi
exit $status
