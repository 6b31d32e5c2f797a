#!/bin/sh
# SPDX-License-Identifier: MIT
# Counts kcfg's instructions (callgrind) over a run of single keys on a
# pseudo-terminal: kcfg runs in tmux (80 x 25, TERM=xterm-256color, UTF-8)
# on a copy of examples/KUMO.DEF, each key is sent once the screen shows the
# answer to the one before, and Ctrl+C ends the run.  Prints the total and
# the painter's share; the callgrind file is left in OUT for
# callgrind_annotate.
#
#   bench/pty_keys_callgrind.sh [KCFG [OUT]]
set -eu
KCFG=${1:-build/kcfg}
OUT=${2:-/tmp/kcfg-pty-keys.callgrind}
SESSION=kcfg-callgrind-$$
DIR=$(mktemp -d)
trap 'tmux kill-session -t "$SESSION" 2>/dev/null || true; rm -rf "$DIR"' EXIT
cp examples/KUMO.DEF "$DIR/KUMO.DEF"

screen() { { tmux capture-pane -p -e -t "$SESSION"; tmux display -p -t "$SESSION" "#{cursor_x},#{cursor_y}"; } 2>/dev/null | cksum; }
# Waits (20 s at most) until the screen differs from $1.
wait_change() {
    i=0
    while [ "$(screen)" = "$1" ]; do
        i=$((i + 1))
        [ $i -lt 400 ] || { echo "no answer to a key after $n keys" >&2; exit 1; }
        sleep 0.05
    done
}

tmux new-session -d -s "$SESSION" -x 80 -y 25 \
    "TERM=xterm-256color LC_ALL=C.UTF-8 valgrind --tool=callgrind --callgrind-out-file=$OUT $KCFG $DIR/; touch $DIR/done; sleep 30"
wait_change "$(printf '' | cksum)"
# Until the form is drawn (its title line holds the path).
i=0
until tmux capture-pane -p -t "$SESSION" | grep -q KUMO; do
    i=$((i + 1)); [ $i -lt 400 ] || { echo "no form" >&2; exit 1; }; sleep 0.05
done
# Down through page 0 with a choice stepped on the way, as a user moves.
n=0
for key in Down Down Down Right Right Left Down Down Down Down Down Right Down Down Down Down Down Down \
           Up Up Up Left Down Down Down Down Down Down; do
    before=$(screen)
    tmux send-keys -t "$SESSION" "$key"
    wait_change "$before"
    n=$((n + 1))
done
tmux send-keys -t "$SESSION" C-c
i=0
until [ -e "$DIR/done" ]; do
    i=$((i + 1)); [ $i -lt 400 ] || { echo "kcfg did not end" >&2; exit 1; }; sleep 0.05
done
callgrind_annotate --inclusive=yes "$OUT" 2>/dev/null |
    grep -E 'PROGRAM TOTALS|ScreenPainter::(paint|walk|order_cost|choose_order|cost_of)' | head -8
