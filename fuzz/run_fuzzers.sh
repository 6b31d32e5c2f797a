#!/usr/bin/env bash
# Runs fuzz targets for a bounded time each and fails when one of them finds
# a crash, a hang, a leak, a sanitizer report or a broken rule.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
#
# TARGET is a name such as settings_reader (the program is
# BUILD_DIR/fuzz/fuzz_settings_reader); without one, every target runs.  Each
# target works in BUILD_DIR/fuzz-work/TARGET: the starting inputs of
# fuzz/corpus/TARGET are copied into its corpus there, which keeps what
# earlier runs found and grows, while the repository's corpus stays as it
# is.  A crashing input is saved in BUILD_DIR/fuzz-work/TARGET/artifacts.
set -u
cd "$(dirname "$0")/.."

build=${1:?usage: run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(settings_reader settings_file option_line shift_line text_field key_decoder output_converter saved_edits
    terminfo_string)
fi

failed=()
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "fuzz/corpus/$target/." "$work/corpus/"
  echo "fuzz_$target: ${seconds}s"
  # -timeout: one input that runs for 10 s is a hang.
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$work/log" | sed 's/^stat::/  /'
  else
    failed+=("$target")
    tail -n 40 "$work/log"
    echo "fuzz_$target FAILED: input in $work/artifacts/, log in $work/log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "no fuzz target failed"
