#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/doc-check finds what it is there to find: a sentence of 26 words, an
# average of 15 words or more, a link to a missing file or heading, and a
# moved sentence that no document holds; and passes documents without them,
# code blocks and a link inside `code` left alone.
#
#   doc_check_test.sh SOURCE_DIR
set -euo pipefail
check=$1/tools/doc-check
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "doc_check_test: $*" >&2; exit 1; }
mkdir -p "$scratch/docs"

words() { local n=$1 out=; for ((i = 1; i <= n; i++)); do out+="w$i "; done; printf '%s' "${out% }"; }

# Sentences: 25 words pass, 26 fail; a long line of code does not count.
printf '# Title\n\n%s.\nShort one. Another one here.\n\n    %s\n' "$(words 25)" "$(words 40)" > "$scratch/ok.md"
"$check" sentences "$scratch/ok.md" > "$scratch/out" || fail "25 words refused: $(cat "$scratch/out")"
grep -q 'the longest 25 words' "$scratch/out" || fail "no figures: $(cat "$scratch/out")"
printf '%s.\nShort one. Another one. A third one. A fourth one.\n' "$(words 26)" > "$scratch/long.md"
! "$check" sentences "$scratch/long.md" > "$scratch/out" || fail "26 words taken"
grep -q 'a sentence of 26 words' "$scratch/out" || fail "not told: $(cat "$scratch/out")"
# A table cell is a sentence of its own; an average of 15 fails.
printf '| %s |\n|---|\n| %s |\n' "$(words 15)" "$(words 15)" > "$scratch/average.md"
! "$check" sentences "$scratch/average.md" > "$scratch/out" || fail "an average of 15 taken"
grep -q 'on average (under 15 wanted)' "$scratch/out" || fail "not told: $(cat "$scratch/out")"

# Links: a file and a heading that exist pass; a missing one of each fails.
printf '# Keys\n\n## Keys from a script\n\nBack to the [README](../README.md).\n' > "$scratch/docs/keys.md"
printf '# R\n\nSee [keys](docs/keys.md#keys-from-a-script), [web](https://example.org) and `[x](none.md)`.\n' > "$scratch/README.md"
"$check" links "$scratch/README.md" "$scratch/docs/keys.md" > "$scratch/out" || fail "good links refused: $(cat "$scratch/out")"
printf 'See [keys](docs/keys.md#no-such-heading) and [gone](docs/gone.md).\n' > "$scratch/README.md"
! "$check" links "$scratch/README.md" > "$scratch/out" || fail "broken links taken"
grep -q 'no heading #no-such-heading' "$scratch/out" || fail "heading not told: $(cat "$scratch/out")"
grep -q 'no such file' "$scratch/out" || fail "file not told: $(cat "$scratch/out")"

# Moved sentences: found across line breaks and with another link target.
printf '# comment\nThe text [moved]() here.\n' > "$scratch/sentences.txt"
printf 'The text\n[moved](docs/keys.md) here.\n' > "$scratch/new.md"
"$check" moved "$scratch/sentences.txt" "$scratch/new.md" > "$scratch/out" || fail "moved text not found: $(cat "$scratch/out")"
printf 'The text was dropped.\n' > "$scratch/new.md"
! "$check" moved "$scratch/sentences.txt" "$scratch/new.md" > "$scratch/out" || fail "a lost sentence taken"
grep -q 'in none of the documents: The text \[moved\]() here.' "$scratch/out" || fail "not told: $(cat "$scratch/out")"
echo "doc-check finds every fault tried"
