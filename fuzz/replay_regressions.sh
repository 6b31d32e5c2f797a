#!/usr/bin/env bash
# Runs every saved reproducer in fuzz/regressions/TARGET/ once through its
# target and fails when any of them still crashes.
#
#   fuzz/replay_regressions.sh BUILD_DIR
set -u
cd "$(dirname "$0")/.."
build=${1:?usage: replay_regressions.sh BUILD_DIR}

failed=0
for dir in fuzz/regressions/*/; do
  target=$(basename "$dir")
  for input in "$dir"*; do
    [ -f "$input" ] || continue
    case "$input" in *.md|*.txt) continue ;; esac
    if "$build/fuzz/fuzz_$target" -timeout=10 "$input" >/dev/null 2>&1; then
      echo "passes:  $input"
    else
      echo "crashes: $input"
      failed=1
    fi
  done
done
exit $failed
