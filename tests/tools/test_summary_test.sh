#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end of make test: after a tree whose test failed, and one whose build
# left no results, the skip list and the totals still come, the failure and
# the tree are named, and the status is 1 so that make test and CI fail; a
# tree where all passed is status 0.
#
#   test_summary_test.sh SOURCE_DIR
set -euo pipefail
summary=$1/tools/test-summary
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/plain" "$scratch/asan"
cat > "$scratch/plain/test-results.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="3" failures="1">
	<testcase name="Set.Passes" classname="Set.Passes" time="0.1" status="run">
		<system-out>[       OK ] Set.Passes (1 ms)
</system-out>
	</testcase>
	<testcase name="Set.Fails" classname="Set.Fails" time="0.1" status="fail">
		<failure message="Failed"/>
		<system-out>[  FAILED  ] Set.Fails (1 ms)
</system-out>
	</testcase>
	<testcase name="Screen.NeedsTmux" classname="Screen.NeedsTmux" time="0.1" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>screen_test.cpp:10: Skipped
tmux is missing
[  SKIPPED ] Screen.NeedsTmux (0 ms)
</system-out>
	</testcase>
</testsuite>
XML

fail() { echo "FAIL: $*"; echo "--- output:"; cat "$scratch/out"; exit 1; }

status=0
"$summary" "$scratch/plain/test-results.xml" "$scratch/asan/test-results.xml" > "$scratch/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "status $status after a failed test and a tree without results, not 1"
grep -qx '  .*/plain: Screen.NeedsTmux: tmux is missing' "$scratch/out" || fail "the skip and its reason are not listed"
grep -qx '  .*/plain: Set.Fails' "$scratch/out" || fail "the failed test is not named"
grep -q "No test results in .*/asan" "$scratch/out" || fail "the tree without results is not named"
[ "$(tail -n 1 "$scratch/out")" = "tests: 1 passed, 1 failed, 1 skipped, 1 tree without results" ] ||
  fail "the last line is not the totals"

# Only the passed and the skipped test: all is well.
sed '/name="Set.Fails"/,/<\/testcase>/d' "$scratch/plain/test-results.xml" > "$scratch/asan/test-results.xml"
status=0
"$summary" "$scratch/asan/test-results.xml" > "$scratch/out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "status $status when nothing failed"
[ "$(tail -n 1 "$scratch/out")" = "tests: 1 passed, 0 failed, 1 skipped" ] || fail "the totals of a passing tree"
echo "the summary names failures and missing trees, ends with the totals, and fails when anything failed"
