#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source stands in floors, each using only those below it: text/ at the
# bottom, then items/ (the list of items, the table of items and the
# settings value), then settings/ (the settings file) and form/ (its pages,
# readings and names) side by side, then console/, editor/ and app/.  An
# #include of src/ that points up a floor, or across between settings/ and
# form/, fails here with its file and line.
#
#   include_floors_test.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: include_floors_test.sh SOURCE_DIR}/src"

floor_of() {
  case $1 in
    text) echo 0 ;;
    items) echo 1 ;;
    settings | form) echo 2 ;;
    console) echo 3 ;;
    editor) echo 4 ;;
    app) echo 5 ;;
    *) echo unknown ;;
  esac
}

failed=0
while IFS=: read -r file line text; do
  room=${file%%/*}
  target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]*)\/.*/\1/' <<<"$text")
  [ "$target" = "$room" ] && continue
  from=$(floor_of "$room")
  to=$(floor_of "$target")
  if [ "$from" = unknown ] || [ "$to" = unknown ]; then
    echo "src/$file:$line: $text: $room/ or $target/ has no floor here"
    failed=1
  elif [ "$to" -gt "$from" ]; then
    echo "src/$file:$line: $text: points up, from $room/ to $target/"
    failed=1
  elif [ "$to" -eq "$from" ]; then
    echo "src/$file:$line: $text: points across, from $room/ to $target/"
    failed=1
  fi
done < <(grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' -- */*.h */*.cpp)

if [ "$failed" -ne 0 ]; then
  echo "an include above points up a floor or across between settings/ and form/"
  exit 1
fi
echo "every include of src/ points to its own room or a floor below"
