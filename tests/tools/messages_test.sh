#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The messages in Japanese: every refusal of the command line and --help's
# note of the language under LANG=ja_JP.UTF-8 (a locale made here with
# localedef) are Japanese, one also in a Shift-JIS locale; under C.UTF-8 the
# same are English, though the catalogue is there.  And no message lacks
# its translation: po/kcfg.pot holds every text the sources give gettext,
# and po/ja.po translates each, none fuzzy.
#
#   messages_test.sh SOURCE_DIR KCFG LOCALEDIR
set -uo pipefail
source_dir=$1 kcfg=$2 localedir=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for tool in localedef msgfmt msgcmp xgettext iconv; do
  command -v $tool >/dev/null 2>&1 && continue
  echo "$0: Skipped"
  echo "no $tool (Debian: the locales and gettext packages, libc-bin)"
  echo "[  SKIPPED ] messages"
  exit 77
done
locales=$(mktemp -d)
trap 'rm -rf "$locales"' EXIT
# localedef warns of Shift-JIS, which is not ASCII, and fails for that:
# the locale is there all the same.
localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" >/dev/null 2>&1
localedef -i ja_JP -f SHIFT_JIS "$locales/ja_JP.SJIS" >/dev/null 2>&1
if [ ! -f "$locales/ja_JP.UTF-8/LC_CTYPE" ] || [ ! -f "$locales/ja_JP.SJIS/LC_CTYPE" ]; then
  echo "$0: Skipped"
  echo "no Japanese locale: localedef failed (Debian: the locales package has its sources)"
  echo "[  SKIPPED ] messages"
  exit 77
fi

# Standard error of kcfg ARGUMENTS... in LOCALE, from an empty directory.
run() {  # LOCALE ARGUMENTS...
  local locale=$1
  shift
  local where=()
  [ "$locale" = C.UTF-8 ] || where=(LOCPATH="$locales")  # the system's own locale, else the ones made here
  (cd "$locales" && env -u LANGUAGE "${where[@]}" KCFG_LOCALEDIR="$localedir" LC_ALL="$locale" "$kcfg" "$@" 2>&1 >/dev/null)
}
japanese() { printf '%s' "$1" | grep -qP '[\p{Hiragana}\p{Katakana}\p{Han}]'; }

# Every refusal of the command line, one a line; the commands' refusals
# after them.
usage=(
  "--bogus" "-x" "--get" "--help=x" "--l" "--set print.copies" "--marks=bogus" "--get a --get b"
  "--list --get a" "--dry-run --list" "--unchanged-status --list" "--changed --get a" "one two" "--names ."
)
mkdir -p "$locales/settings" "$locales/directory/KUMO.DEF"
: >"$locales/empty.txt"
printf 'print.copies=2,\n' >"$locales/csv.txt"
printf '# kcfg 1.60 listing, encoding EBCDIC\n' >"$locales/ebcdic.txt"
printf 'print.copies\nprint.copies=2\nprint.copies=3\nprint.copie=1\n' >"$locales/bad.txt"
commands=(
  "--get print.copie settings" "--set print.copies=abc settings" "--set print.copies=9999 settings"
  "--set display.data_format=9 settings" "--set display.data_format=nothing settings"
  "--set files.user_dictionary=𝄞 settings" "--set files.user_dictionary=$(printf '%050d' 0) settings"
  "--set display.tab_positions=x settings" "--load nowhere.txt settings" "--load empty.txt settings"
  "--load csv.txt settings" "--load ebcdic.txt settings" "--load bad.txt settings" "nowhere/at/all"
  "--dry-run --set print.copies=x settings" "--list directory"
)
for arguments in "${usage[@]}" "${commands[@]}"; do
  # shellcheck disable=SC2086 # the words of the arguments
  ja=$(run ja_JP.UTF-8 $arguments)
  # shellcheck disable=SC2086
  en=$(run C.UTF-8 $arguments)
  [ -n "$ja" ] || fail "kcfg $arguments: nothing said"
  # A line that begins with a tab lists names or choices.
  while IFS= read -r line; do
    [ "${line:0:1}" = $'\t' ] || japanese "$line" || fail "kcfg $arguments under ja_JP.UTF-8: not Japanese: $line"
  done <<<"$ja"
  # The choices and a character refused are quoted as they are.
  printf '%s' "$en" | grep -qP '[^\x00-\x7f]' && ! [[ $arguments == *data_format* || $arguments == *𝄞* ]] &&
    fail "kcfg $arguments under C.UTF-8: not English: $en"
  [ "${en:0:6}" = "kcfg: " ] || fail "kcfg $arguments under C.UTF-8: $en"
done
for arguments in "${usage[@]}"; do
  # shellcheck disable=SC2086
  [ "$(run C.UTF-8 $arguments | tail -1)" = "Try 'kcfg --help' for more information." ] ||
    fail "kcfg $arguments under C.UTF-8: no pointer to --help"
done
closed=$(cd "$locales" && LOCPATH="$locales" KCFG_LOCALEDIR="$localedir" LC_ALL=ja_JP.UTF-8 "$kcfg" --list 2>&1 >&-)
japanese "$closed" || fail "standard output closed: not Japanese: $closed"
full=$(cd "$locales" && LOCPATH="$locales" KCFG_LOCALEDIR="$localedir" LC_ALL=ja_JP.UTF-8 "$kcfg" --help 2>&1 >/dev/full)
japanese "$full" || fail "a full standard output: not Japanese: $full"
help=$(cd "$locales" && LOCPATH="$locales" KCFG_LOCALEDIR="$localedir" LC_ALL=ja_JP.UTF-8 "$kcfg" --help)
# Every line in Japanese but the commands it shows (the usage's, the
# examples) and the address for bug reports.
while IFS= read -r line; do
  [ -z "$line" ] || japanese "$line" || [[ $line == *"kcfg "* ]] || fail "--help under ja_JP.UTF-8: not Japanese: $line"
done <<<"$help"
# In the Shift-JIS locale's own encoding, not in the catalogue's UTF-8.
raw=$(run ja_JP.SJIS --marks=braille)
sjis=$(printf '%s' "$raw" | iconv -f SHIFT_JIS -t UTF-8) || fail "--marks=braille under ja_JP.SJIS: not Shift-JIS"
japanese "$sjis" || fail "--marks=braille under ja_JP.SJIS: not Japanese: $sjis"

# The catalogue: current, whole and without fuzzy entries.
fresh=$(mktemp)
"$source_dir/tools/make-pot" "$source_dir" | grep -v '^"POT-Creation-Date: ' >"$fresh"
grep -v '^"POT-Creation-Date: ' "$source_dir/po/kcfg.pot" | diff -u - "$fresh" ||
  fail "po/kcfg.pot is not current: tools/make-pot $source_dir > po/kcfg.pot, then msgmerge -U po/ja.po po/kcfg.pot"
rm -f "$fresh"
# A Shift-JIS locale is given the translations in its encoding: a
# character that Shift-JIS lacks (a full-width tilde) would lose the message.
grep -E '^(msgstr|")' "$source_dir/po/ja.po" | iconv -f UTF-8 -t SHIFT_JIS >/dev/null ||
  fail "po/ja.po has a character that Shift-JIS lacks"
msgcmp "$source_dir/po/ja.po" "$source_dir/po/kcfg.pot" || fail "po/ja.po lacks texts of po/kcfg.pot"
statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$source_dir/po/ja.po" 2>&1)
case $statistics in
  *fuzzy* | *untranslated*) fail "po/ja.po: $statistics" ;;
esac

[ $failed -eq 0 ] && echo "every message in Japanese"
exit $failed
