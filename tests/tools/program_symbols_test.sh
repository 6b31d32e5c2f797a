#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What only the tests, the fuzzers and the benchmarks call lives in
# tests/support/: the program's own objects define none of it.  Fails with
# the object and the symbol of any that one of them defines.
#
#   program_symbols_test.sh OBJECT_OR_ARCHIVE...
set -euo pipefail

# The classes and functions of tests/support/.
only_tests='ScreenModel|ScriptedPort|OutputConverter|current_choice\(|put_cursor_position\(|clean_line\(|read_settings_file\(|row_bytes\('

command -v nm >/dev/null 2>&1 || {
  echo "$0: Skipped"
  echo "no nm, which lists the objects' symbols"
  echo "[  SKIPPED ] program_symbols"
  exit 77
}

found=$(nm -C --defined-only -A "$@" 2>/dev/null | grep -E "[[:space:]][TtWwVvDdBbRr][[:space:]].*($only_tests)" || true)
if [ -n "$found" ]; then
  echo "the program's objects define what only the tests use (tests/support/):"
  echo "$found"
  exit 1
fi
echo "the program's objects define nothing of tests/support/"
