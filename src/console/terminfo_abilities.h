// What the terminal named by TERM can be sent, from its terminfo entry, and
// which of kcfg's bytes that allows.
//
// kcfg speaks one dialect, the ECMA-48 sequences of xterm and the Linux
// console (escapes.h).  The entry does not change those bytes; it only says
// which of them the terminal takes.  An ability counts as there when the
// entry's string for it gives the very bytes kcfg sends (its padding, the
// $<n> delays, taken off: kcfg never waits for a terminal), as there in other
// bytes when the entry has it but in another dialect (kcfg then does without
// it), or as missing.
//
// Two steps, so that the rules can be tested without a terminal database:
//   read_terminfo_entry  asks the system's terminfo library, once, at start;
//   decide_terminal_uses the rules, a pure function of the entry and TERM.
//
// At start, where the output is a terminal:
//     const char* term = std::getenv("TERM");
//     TerminalDecision decision = decide_terminal_uses(read_terminfo_entry(term), term);
// When the output is not a terminal (keys and screen through pipes) the bytes
// stay today's whatever TERM says: the entry is not read, and the decision is
// xterm_decision().
//
//     painter.open(codec, style, sink, context, painter_abilities(decision));
//
// How painter_abilities fills the painter's table (TerminalAbilities) from a
// decision, and what each use changes in the bytes.  A decision with every
// use on gives XTERM_ABILITIES exactly, today's bytes.
//   USE_CURSOR_ADDRESS    CURSOR_ADDRESS, ESC [ r ; c H: the one move that
//                         reaches every cell, which the painter cannot do
//                         without, so the table keeps it.  An entry without it
//                         (TERM=dumb) cannot show the form; the terminal layer
//                         decides what then.
//   USE_COLUMN_ADDRESS    COLUMN_ADDRESS, ESC [ c G; left out, a move along
//                         a row is a relative move or ESC [ r ; c H.
//   USE_ROW_ADDRESS       ROW_ADDRESS, ESC [ r d; left out likewise.
//   USE_CURSOR_UP ... _LEFT   CURSOR_UP/DOWN/RIGHT/LEFT, ESC [ n A/B/C/D.
//   USE_LINE_FEED         LINE_FEED, LF (still only where the output keeps
//                         the column); USE_BACKSPACE BACKSPACE, BS;
//                         USE_CARRIAGE_RETURN CARRIAGE_RETURN, CR.
//   USE_ERASE_LINE        ERASE_LINE, ESC [ K; left out, the rest of a row
//                         is written as blanks.
//   USE_COLOURS           `colour`: off, the form is painted as under
//                         NO_COLOR (reverse video, blinking, the marks), in
//                         the terminal's own colours.
//   USE_BACKGROUND_ERASE  `background_erase`: off (an entry without bce, with
//                         colours: GNU screen, tmux), every blank of the form
//                         is written in the form's colour instead of erased,
//                         so the form stays one black rectangle.  Without
//                         colours an erase shows the terminal's own
//                         background, which is the form's, so it stays on.
//   USE_ERASE_SCREEN      ESC [ 2 J, which the painter sends when it draws
//                         everything (the table has no row for it yet); off,
//                         the rows are erased one by one or written as blanks.
//   USE_REVERSE, USE_BLINK, USE_UNDERLINE   the parameters 7, 5 and 4 of the
//                         attribute sequence (terminal_output.h), which the
//                         table has no row for yet; a terminal without one is
//                         sent the others alone.
//   USE_ALTERNATE_SCREEN  the terminal layer, not the painter: ESC [ ? 1049 h
//                         before the form and ESC [ ? 1049 l at every way out.
//                         Off, the run ends as the DOS program's did: row 24
//                         erased, the cursor at column 1 of row 23, the last
//                         page left on the screen.
// Every use on is today's set: xterm, xterm-256color, the Linux console and
// VTE's terminals (TERM=xterm-256color) get it from their entries, and a TERM
// that is unset, empty, generic ("unknown") or not in the database gets it
// because nothing is known against it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/terminal_abilities.h"

// The entry's strings kcfg looks at, by their terminfo names.
enum TerminfoString : uint8_t {
    TERMINFO_CUP,    // cursor to row, column
    TERMINFO_HPA,    // cursor to a column of its row
    TERMINFO_VPA,    // cursor to a row, in its column
    TERMINFO_CUU,    // up n rows
    TERMINFO_CUD,    // down n rows
    TERMINFO_CUF,    // right n columns
    TERMINFO_CUB,    // left n columns
    TERMINFO_CUD1,   // down one row: LF
    TERMINFO_CUB1,   // left one column: BS
    TERMINFO_CR,     // to column 1: CR
    TERMINFO_EL,     // erase to the end of the row
    TERMINFO_CLEAR,  // erase the whole screen
    TERMINFO_SMCUP,  // to the alternate screen
    TERMINFO_RMCUP,  // back from it
    TERMINFO_SGR0,   // attributes off
    TERMINFO_REV,    // reverse video
    TERMINFO_BLINK,  // blinking
    TERMINFO_SMUL,   // underline
    TERMINFO_SETAF,  // foreground colour
    TERMINFO_SETAB,  // background colour
    TERMINFO_STRING_COUNT
};

// The keys kcfg reads from the entry, by their terminfo names: the sequence
// the terminal sends for each (the terminal layer teaches them to its key
// decoder).
enum TerminfoKey : uint8_t {
    TERMINFO_KHOME,  // Home
    TERMINFO_KEND,   // End
    TERMINFO_KPP,    // Page Up
    TERMINFO_KNP,    // Page Down
    TERMINFO_KEY_COUNT
};
// A key's sequence and its NUL; a longer one is no key kcfg can read, and
// is left out.
constexpr size_t TERMINFO_KEY_MAX = 16;

// The terminfo name of each key ("khome").
const char* terminfo_key_name(TerminfoKey key);

// The terminfo name of each string ("cup"), for tigetstr and for messages.
const char* terminfo_name(TerminfoString string);

enum EntryAbility : uint8_t {
    ABILITY_MISSING,      // the entry lacks it
    ABILITY_AS_SENT,      // the entry's bytes are kcfg's
    ABILITY_OTHER_BYTES,  // the entry has it, in bytes kcfg does not send
};

// What an entry says, as far as kcfg cares.
struct TerminfoEntry {
    bool found = false;  // the database has an entry for TERM
    int colours = 0;     // colors: how many the terminal shows (0: none said)
    bool background_erase = false;  // bce: an erase takes the background in force
    EntryAbility strings[TERMINFO_STRING_COUNT] = {};
    // The keys' sequences as the entry gives them; "" where it has none.
    char keys[TERMINFO_KEY_COUNT][TERMINFO_KEY_MAX] = {};
};

// A key's sequence (nullptr: missing) kept in `out` as it is, or "" when it
// does not fit.
void keep_terminfo_key(const char* value, char (&out)[TERMINFO_KEY_MAX]);

// Sorts one string of an entry (nullptr: missing) into the three kinds,
// evaluating a string with parameters at a sample move.  A string that
// would have the library read more than those numbers (%s, %l, a %p beyond
// them) or that holds a % sequence kcfg does not know is not evaluated: it
// is ABILITY_OTHER_BYTES.
EntryAbility classify_terminfo_string(TerminfoString string, const char* value);

// Reads the entry for `term` (nullptr or "": none is looked for) from the
// terminfo database.  The library's own current terminal is left as it was
// found, and its copy of the entry freed.  Not for the key path: it reads
// files.
TerminfoEntry read_terminfo_entry(const char* term);

// What kcfg does with a terminal.
enum TerminalUse : uint8_t {
    USE_CURSOR_ADDRESS,
    USE_COLUMN_ADDRESS,
    USE_ROW_ADDRESS,
    USE_CURSOR_UP,
    USE_CURSOR_DOWN,
    USE_CURSOR_RIGHT,
    USE_CURSOR_LEFT,
    USE_LINE_FEED,
    USE_BACKSPACE,
    USE_CARRIAGE_RETURN,
    USE_ERASE_LINE,
    USE_ERASE_SCREEN,
    USE_COLOURS,
    USE_BACKGROUND_ERASE,
    USE_REVERSE,
    USE_BLINK,
    USE_UNDERLINE,
    USE_ALTERNATE_SCREEN,
    USE_COUNT
};

// A readable name of each use ("column address"), for messages.
const char* terminal_use_name(TerminalUse use);

struct TerminalDecision {
    bool entry_found = false;  // false: today's set, for want of an entry
    bool uses[USE_COUNT] = {};
};

// Today's set: every use on.
TerminalDecision xterm_decision();

// The rules: what kcfg sends a terminal with `entry`, whose TERM is `term`
// (nullptr when unset).
TerminalDecision decide_terminal_uses(const TerminfoEntry& entry, const char* term);

// The painter's table for a decision: XTERM_ABILITIES without what the
// decision leaves out (the cursor address always kept).
TerminalAbilities painter_abilities(const TerminalDecision& decision);
