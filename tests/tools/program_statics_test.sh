#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's state lives in objects that are handed to whoever needs
# them (the settings, the editor, a settings file, a read's listener), so
# that nothing is left over from one use to the next and two files can be
# open at once.  The only writable objects of static storage are the
# terminal layer's, which a signal handler or the at-exit restore must
# reach without being handed anything.  This lists every writable object
# (.data and .bss) in the program's own objects and fails on any other.
#
#   program_statics_test.sh OBJECT_OR_ARCHIVE...
set -euo pipefail

# Each with the reason it cannot be handed around:
#   saved                  the terminal's modes, descriptors and the
#                          self-pipe: what the signal handlers restore or
#                          write to, which take no argument
#   previous_actions       the signals' dispositions found at the start,
#   previous_terminating   put back when the terminal is left, also by the
#   terminating_installed  at-exit hook, which takes no argument
#   port                   the terminal's port, whose held output the
#                          at-exit hook flushes before the screen is left
#   exit_hook              whether the at-exit hook is in: atexit has no
#                          undo, so it is added once per process
allowed='
terminal.cpp.o _ZN12_GLOBAL__N_15savedE
terminal.cpp.o _ZN12_GLOBAL__N_116previous_actionsE
terminal.cpp.o _ZN12_GLOBAL__N_120previous_terminatingE
terminal.cpp.o _ZN12_GLOBAL__N_121terminating_installedE
terminal.cpp.o _ZN12_GLOBAL__N_14portE
terminal.cpp.o _ZZ14terminal_startiiE9exit_hook
'

command -v objdump >/dev/null 2>&1 || {
  echo "$0: Skipped"
  echo "no objdump, which lists the objects' symbols"
  echo "[  SKIPPED ] program_statics"
  exit 77
}

# "member.o symbol" for every object in a writable data section; what the
# compiler makes for itself (the personality routine's reference, the
# sanitizers' records) is left out.
writable() {
  objdump -t "$@" | awk '
    /^In archive / { next }
    / file format / { member = $1; sub(/:$/, "", member); sub(/.*\//, "", member); next }
    $3 == "O" || $2 == "O" {
      section = ($3 == "O") ? $4 : $3
      if (section !~ /^\.(data|bss|tdata|tbss)/ || section ~ /^\.data\.rel\.ro/) next
      name = $NF
      if (name ~ /^(DW\.ref\.|__odr_asan|___asan|__asan|\.L)/) next
      print member, name
    }' | sort -u
}

found=$(writable "$@")
[ -n "$found" ] || { echo "$0: no objects read from $*" >&2; exit 1; }
unexpected=$(comm -23 <(printf '%s\n' "$found") <(printf '%s\n' "$allowed" | sed '/^$/d' | sort -u))
if [ -n "$unexpected" ]; then
  echo "writable objects of static storage outside the terminal layer's list:"
  printf '%s\n' "$unexpected" | while read -r member name; do
    echo "  $member $(echo "$name" | c++filt 2>/dev/null || echo "$name")"
  done
  echo "hand the state to whoever needs it, in an object (see the list in $0)"
  exit 1
fi
echo "$(printf '%s\n' "$found" | wc -l) writable objects of static storage, all the terminal layer's:"
printf '%s\n' "$found" | c++filt 2>/dev/null || printf '%s\n' "$found"
