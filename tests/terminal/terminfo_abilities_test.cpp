// What kcfg makes of a terminal's terminfo entry: how each string of an
// entry is sorted, the rules from an entry to the bytes used, and the
// entries of this machine's database.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "../settings/temp_dir.h"
#include "console/terminfo_abilities.h"

// Last: its capability macros would rename names above.
#include <term.h>

namespace {

// The uses that differ between two decisions, by name.
std::string differences(const TerminalDecision& got, const TerminalDecision& expected) {
    // An empty result means the two agree, so callers compare it with "" and a failure prints the
    // names that differ. The suffix gives the state in `got`: a use expected on but found off
    // reads as its name and " (off)". entry_found is not compared here, so tests that care about
    // it check it themselves.
    std::string names;
    for (int u = 0; u < USE_COUNT; ++u) {
        if (got.uses[u] == expected.uses[u]) continue;
        names += names.empty() ? "" : ", ";
        names += terminal_use_name(static_cast<TerminalUse>(u));
        names += got.uses[u] ? " (on)" : " (off)";
    }
    return names;
}

// Today's set with the uses in `off` turned off.
TerminalDecision all_but(std::initializer_list<TerminalUse> off) {
    // entry_found is set because an expectation built here stands for a terminal whose entry was
    // read; the OwnDatabase test compares that flag as well as the uses. With an empty list, the
    // uses are exactly those of xterm_decision().
    TerminalDecision decision = xterm_decision();
    decision.entry_found = true;
    for (TerminalUse use : off) decision.uses[use] = false;
    return decision;
}

struct StringCase {
    TerminfoString string;
    const char* value;  // as the entry holds it, nullptr: missing
    EntryAbility expected;
};

const StringCase kStringCases[] = {
    {TERMINFO_CUP, "\x1B[%i%p1%d;%p2%dH", ABILITY_AS_SENT},
    // vt100's delays are never waited for.
    {TERMINFO_CUP, "\x1B[%i%p1%d;%p2%dH$<5>", ABILITY_AS_SENT},
    {TERMINFO_CUF, "\x1B[%p1%dC$<2*/>", ABILITY_AS_SENT},
    // vt52's cursor address is a byte for the row and one for the column.
    {TERMINFO_CUP, "\x1BY%p1%' '%+%c%p2%' '%+%c", ABILITY_OTHER_BYTES},
    {TERMINFO_CUP, nullptr, ABILITY_MISSING},
    // Row and column counted from 0, where kcfg sends them from 1.
    {TERMINFO_CUP, "\x1B[%p1%d;%p2%dH", ABILITY_OTHER_BYTES},
    {TERMINFO_HPA, "\x1B[%i%p1%dG", ABILITY_AS_SENT},
    {TERMINFO_HPA, "\x1B[%i%p1%d`", ABILITY_OTHER_BYTES},  // the FreeBSD console's
    {TERMINFO_VPA, "\x1B[%i%p1%dd", ABILITY_AS_SENT},
    {TERMINFO_CUU, "\x1B[%p1%dA", ABILITY_AS_SENT},
    {TERMINFO_CUD, "\x1B[%p1%dB", ABILITY_AS_SENT},
    {TERMINFO_CUB, "\x1B[%p1%dD", ABILITY_AS_SENT},
    {TERMINFO_CUD1, "\n", ABILITY_AS_SENT},
    {TERMINFO_CUD1, "\x1B[B", ABILITY_OTHER_BYTES},
    {TERMINFO_CUB1, "\b", ABILITY_AS_SENT},
    {TERMINFO_CUB1, "\x1B[D", ABILITY_OTHER_BYTES},
    {TERMINFO_CR, "\r", ABILITY_AS_SENT},
    {TERMINFO_EL, "\x1B[K$<3>", ABILITY_AS_SENT},
    {TERMINFO_EL, "\x1BK", ABILITY_OTHER_BYTES},
    {TERMINFO_CLEAR, "\x1B[H\x1B[2J", ABILITY_AS_SENT},
    {TERMINFO_CLEAR, "\x1B[H\x1B[J$<50>", ABILITY_AS_SENT},
    {TERMINFO_CLEAR, "\x1B" "c", ABILITY_OTHER_BYTES},  // a reset, not an erase
    {TERMINFO_CLEAR, "\f", ABILITY_OTHER_BYTES},
    {TERMINFO_SMCUP, "\x1B[?1049h", ABILITY_AS_SENT},
    {TERMINFO_SMCUP, "\x1B[?1049h\x1B[22;0;0t", ABILITY_AS_SENT},
    {TERMINFO_SMCUP, "\x1B" "7\x1B[?47h", ABILITY_OTHER_BYTES},
    {TERMINFO_RMCUP, "\x1B[?1049l\x1B[23;0;0t", ABILITY_AS_SENT},
    {TERMINFO_RMCUP, "\x1B[2J\x1B[?47l\x1B" "8", ABILITY_OTHER_BYTES},
    {TERMINFO_SGR0, "\x1B(B\x1B[m", ABILITY_AS_SENT},
    {TERMINFO_SGR0, "\x1B[m\x0F", ABILITY_AS_SENT},
    {TERMINFO_SGR0, "\x1B[0;10m", ABILITY_AS_SENT},
    {TERMINFO_SGR0, "\x1B[0m", ABILITY_AS_SENT},
    {TERMINFO_SGR0, "\x1BG0", ABILITY_OTHER_BYTES},
    {TERMINFO_REV, "\x1B[7m$<2>", ABILITY_AS_SENT},
    {TERMINFO_BLINK, "\x1B[5m", ABILITY_AS_SENT},
    {TERMINFO_SMUL, "\x1B[4m", ABILITY_AS_SENT},
    {TERMINFO_SMUL, "\x1B[1m", ABILITY_OTHER_BYTES},  // shown as bold, not as kcfg's 4
    {TERMINFO_SETAF, "\x1B[3%p1%dm", ABILITY_AS_SENT},
    {TERMINFO_SETAF, "\x1B[38;5;%p1%dm", ABILITY_AS_SENT},
    {TERMINFO_SETAF, "\x1B[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", ABILITY_AS_SENT},
    {TERMINFO_SETAB, "\x1B[4%p1%dm", ABILITY_AS_SENT},
    {TERMINFO_SETAB, "\x1B[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m", ABILITY_AS_SENT},
    // printf's forms of a number are evaluated.
    {TERMINFO_CUU, "\x1B[%p1%:-1dA", ABILITY_AS_SENT},
    {TERMINFO_CUU, "\x1B[%p1%.1dA", ABILITY_AS_SENT},
    {TERMINFO_CUU, "\x1B[%p1%{1}%*%PA%gA%dA", ABILITY_AS_SENT},
    // What would make tiparm read an argument that was never passed, or
    // that the library may read otherwise, is not evaluated: it is the
    // entry's own bytes, which kcfg does without.
    {TERMINFO_CUU, "\x1B[%p1%sA", ABILITY_OTHER_BYTES},  // a string argument
    {TERMINFO_CUU, "\x1B[%p1%lA", ABILITY_OTHER_BYTES},  // a string's length
    {TERMINFO_CUU, "\x1B[%p2%dA", ABILITY_OTHER_BYTES},  // beyond the one passed
    {TERMINFO_CUP, "\x1B[%i%p1%d;%p3%dH", ABILITY_OTHER_BYTES},
    {TERMINFO_CUP, "\x1B[%i%p9%d;%p2%dH", ABILITY_OTHER_BYTES},
    {TERMINFO_CUU, "\x1B[%p0%dA", ABILITY_OTHER_BYTES},
    {TERMINFO_CUU, "\x1B[%p1%zA", ABILITY_OTHER_BYTES},  // a sequence of no terminfo library
    {TERMINFO_CUU, "\x1B[%p1%dA%", ABILITY_OTHER_BYTES},  // a % at the very end
    {TERMINFO_CUU, "\x1B[%p1%P", ABILITY_OTHER_BYTES},
    {TERMINFO_CUU, "\x1B[%'", ABILITY_OTHER_BYTES},
    {TERMINFO_CUU, "\x1B[%{3A", ABILITY_OTHER_BYTES},
    {TERMINFO_CUU, "\x1B[%{1234567890}%dA", ABILITY_OTHER_BYTES},  // past any int
    {TERMINFO_CUU, "\x1B[%p1%99999dA", ABILITY_OTHER_BYTES},      // a field no terminal needs
    {TERMINFO_CUU, "\x1B[%p1%5.99999dA", ABILITY_OTHER_BYTES},
    {TERMINFO_SETAF, "\x1B[3%p1%sm", ABILITY_OTHER_BYTES},
    // Strings without parameters are compared, never evaluated.
    {TERMINFO_EL, "\x1B[%sK", ABILITY_OTHER_BYTES},
};

TEST(TerminfoStrings, EachStringIsHeldAgainstTheBytesKcfgSends) {
    for (const StringCase& c : kStringCases) {
        // PrintToString escapes the control bytes, so a failure message shows the string instead
        // of acting on the terminal the tests run in. A null value is replaced first, to tell a
        // missing string from an empty one.
        EXPECT_EQ(static_cast<int>(classify_terminfo_string(c.string, c.value)), static_cast<int>(c.expected))
            << terminfo_name(c.string) << " = " << testing::PrintToString(c.value ? c.value : "(missing)");
    }
}

// An entry of the xterm kind, every string as kcfg sends it.
TerminfoEntry xterm_like() {
    // The baseline for the rule cases: everything is present, so a use that goes off in a case can
    // only come from what that case changes.
    TerminfoEntry entry;
    entry.found = true;
    entry.colours = 8;
    entry.background_erase = true;
    // By reference, so that the entry's own strings are set and not copies of them.
    for (EntryAbility& string : entry.strings) string = ABILITY_AS_SENT;
    return entry;
}

// One departure from xterm_like and the decision it must lead to. The strings are changed one by
// one, but colours and background_erase are overwritten in every case, so each row has to state
// both.
struct RuleCase {
    const char* name;
    // The name matters as well as the entry: without smcup, "linux" and "linux-16color" keep the
    // alternate screen, while "linuxish" and "t" lose it.
    const char* term;
    // Changes to xterm_like: strings set to a kind, colours, bce.
    std::initializer_list<std::pair<TerminfoString, EntryAbility>> strings;
    int colours;
    bool background_erase;
    TerminalDecision expected;
};

// Some rules build on the result of others. With 8 colours and no bce, USE_BACKGROUND_ERASE goes
// off; with 0 colours and no bce it stays on. The row without setab has 8 colours and no bce, yet
// background erase stays: the missing string has already turned colours off, so the colour
// decision must come before the one on erasing. A missing sgr0 likewise takes colours, reverse,
// blink and underline with it, since nothing could end them.
const RuleCase kRuleCases[] = {
    {"xterm's kind", "xterm", {}, 8, true, all_but({})},
    {"without column moves, only the cursor address", "t",
     {{TERMINFO_HPA, ABILITY_MISSING}, {TERMINFO_VPA, ABILITY_OTHER_BYTES}}, 8, true,
     all_but({USE_COLUMN_ADDRESS, USE_ROW_ADDRESS})},
    {"each relative move alone", "t", {{TERMINFO_CUU, ABILITY_MISSING}, {TERMINFO_CUB1, ABILITY_OTHER_BYTES}}, 8,
     true, all_but({USE_CURSOR_UP, USE_BACKSPACE})},
    {"no cursor address: the form cannot be drawn", "t", {{TERMINFO_CUP, ABILITY_OTHER_BYTES}}, 8, true,
     all_but({USE_CURSOR_ADDRESS})},
    {"no bce with colours: blanks written", "screen", {}, 8, false, all_but({USE_BACKGROUND_ERASE})},
    {"no bce and no colours: erasing shows the right background", "t", {}, 0, false, all_but({USE_COLOURS})},
    {"fewer than eight colours", "t", {}, 2, true, all_but({USE_COLOURS})},
    {"a foreground without a background colour", "t", {{TERMINFO_SETAB, ABILITY_MISSING}}, 8, false,
     all_but({USE_COLOURS})},
    {"no attributes off: no attributes", "t", {{TERMINFO_SGR0, ABILITY_MISSING}}, 8, true,
     all_but({USE_COLOURS, USE_REVERSE, USE_BLINK, USE_UNDERLINE})},
    {"no underline", "t", {{TERMINFO_SMUL, ABILITY_MISSING}}, 8, true, all_but({USE_UNDERLINE})},
    {"no smcup", "t", {{TERMINFO_SMCUP, ABILITY_MISSING}}, 8, true, all_but({USE_ALTERNATE_SCREEN})},
    {"an alternate screen kcfg cannot leave", "t", {{TERMINFO_RMCUP, ABILITY_MISSING}}, 8, true,
     all_but({USE_ALTERNATE_SCREEN})},
    {"an older alternate screen", "t", {{TERMINFO_SMCUP, ABILITY_OTHER_BYTES}, {TERMINFO_RMCUP, ABILITY_OTHER_BYTES}},
     8, true, all_but({USE_ALTERNATE_SCREEN})},
    {"the Linux console without smcup", "linux", {{TERMINFO_SMCUP, ABILITY_MISSING}, {TERMINFO_RMCUP, ABILITY_MISSING}},
     8, true, all_but({})},
    {"a Linux console variant", "linux-16color", {{TERMINFO_SMCUP, ABILITY_MISSING}}, 8, true, all_but({})},
    {"a name that only begins like it", "linuxish", {{TERMINFO_SMCUP, ABILITY_MISSING}}, 8, true,
     all_but({USE_ALTERNATE_SCREEN})},
    {"no erase", "t", {{TERMINFO_EL, ABILITY_MISSING}, {TERMINFO_CLEAR, ABILITY_OTHER_BYTES}}, 8, true,
     all_but({USE_ERASE_LINE, USE_ERASE_SCREEN})},
};

TEST(TerminfoRules, EachAbilityDecidesItsOwnUse) {
    for (const RuleCase& c : kRuleCases) {
        TerminfoEntry entry = xterm_like();
        // The enumerator itself is the index into the entry's strings; strings the case does not
        // name stay ABILITY_AS_SENT.
        for (const auto& [string, kind] : c.strings) entry.strings[string] = kind;
        entry.colours = c.colours;
        entry.background_erase = c.background_erase;
        TerminalDecision decision = decide_terminal_uses(entry, c.term);
        // Checked apart from the uses, because differences() does not look at this flag.
        EXPECT_TRUE(decision.entry_found) << c.name;
        EXPECT_EQ(differences(decision, c.expected), "") << c.name;
    }
}

TEST(TerminfoRules, WithoutAnEntryTodaysSet) {
    // A default entry counts as not found. "vt100" and "linux" are among the names to show that a
    // name alone changes nothing: even vt100, which loses colours when its entry is read, gets the
    // full set here.
    TerminfoEntry none;
    // The cast gives all elements one type; a bare nullptr beside string literals would leave the
    // list's element type undeducible.
    for (const char* term : {static_cast<const char*>(nullptr), "", "vt100", "linux"}) {
        TerminalDecision decision = decide_terminal_uses(none, term);
        EXPECT_FALSE(decision.entry_found);
        EXPECT_EQ(differences(decision, xterm_decision()), "") << (term ? term : "(unset)");
    }
}

// A terminal name and the decision its entry must give. It serves both the machine's own database
// and the one that OwnDatabase compiles.
struct MachineCase {
    const char* term;
    TerminalDecision expected;
};

// What this machine's entries give.  dumb keeps the uses that nothing
// wrong can come of: a line feed, a carriage return, and erasing where
// nothing is coloured.
const MachineCase kMachineCases[] = {
    {"xterm-256color", all_but({})},
    {"xterm", all_but({})},
    {"linux", all_but({})},
    {"vt100", all_but({USE_COLUMN_ADDRESS, USE_ROW_ADDRESS, USE_COLOURS, USE_ALTERNATE_SCREEN})},
    {"screen", all_but({USE_BACKGROUND_ERASE})},
    {"tmux-256color", all_but({USE_BACKGROUND_ERASE})},
    {"dumb", all_but({USE_CURSOR_ADDRESS, USE_COLUMN_ADDRESS, USE_ROW_ADDRESS, USE_CURSOR_UP, USE_CURSOR_DOWN,
                      USE_CURSOR_RIGHT, USE_CURSOR_LEFT, USE_BACKSPACE, USE_ERASE_LINE, USE_ERASE_SCREEN,
                      USE_COLOURS, USE_REVERSE, USE_BLINK, USE_UNDERLINE, USE_ALTERNATE_SCREEN})},
};

TEST(TerminfoDatabase, TheEntriesOfThisMachine) {
    // Names without an entry are gathered and not skipped at once: GTEST_SKIP returns from the
    // test, and the entries after the first missing one would go unchecked. With screen and dumb
    // absent, the text becomes "screen, dumb".
    std::string missing;
    for (const MachineCase& c : kMachineCases) {
        TerminfoEntry entry = read_terminfo_entry(c.term);
        if (!entry.found) {
            missing += missing.empty() ? c.term : std::string(", ") + c.term;
            continue;
        }
        TerminalDecision decision = decide_terminal_uses(entry, c.term);
        EXPECT_TRUE(decision.entry_found) << c.term;
        EXPECT_EQ(differences(decision, c.expected), "") << c.term;
    }
    if (!missing.empty())
        GTEST_SKIP() << "this machine's terminfo database has no entry for " << missing
                     << " (ncurses-base and ncurses-term hold them)";
}

// The keys' sequences of this machine's entries, as the decoder is taught
// them: rxvt's Home and End are its own; a vt100 has none.
TEST(TerminfoDatabase, TheKeysOfThisMachinesEntries) {
    struct KeysCase {
        const char* term;
        const char* keys[TERMINFO_KEY_COUNT];  // khome, kend, kpp, knp
    };
    const KeysCase cases[] = {
        {"xterm-256color", {"\x1BOH", "\x1BOF", "\x1B[5~", "\x1B[6~"}},
        {"screen", {"\x1B[1~", "\x1B[4~", "\x1B[5~", "\x1B[6~"}},
        {"rxvt", {"\x1B[7~", "\x1B[8~", "\x1B[5~", "\x1B[6~"}},
        {"vt100", {"", "", "", ""}},
    };
    std::string missing;
    for (const KeysCase& c : cases) {
        TerminfoEntry entry = read_terminfo_entry(c.term);
        if (!entry.found) {
            missing += missing.empty() ? c.term : std::string(", ") + c.term;
            continue;
        }
        for (int k = 0; k < TERMINFO_KEY_COUNT; k++)
            EXPECT_STREQ(entry.keys[k], c.keys[k]) << c.term << " " << terminfo_key_name(static_cast<TerminfoKey>(k));
    }
    if (!missing.empty())
        GTEST_SKIP() << "this machine's terminfo database has no entry for " << missing
                     << " (ncurses-base and ncurses-term hold them)";
}

TEST(TerminfoStrings, AKeyTooLongForAnyKeyIsLeftOut) {
    char kept[TERMINFO_KEY_MAX];
    keep_terminfo_key("\x1B[7~", kept);
    EXPECT_STREQ(kept, "\x1B[7~");
    keep_terminfo_key(std::string(TERMINFO_KEY_MAX, 'x').c_str(), kept);
    EXPECT_STREQ(kept, "");
    keep_terminfo_key(nullptr, kept);
    EXPECT_STREQ(kept, "");
}

// VTE's terminals (GNOME Terminal and its kin) say TERM=xterm-256color and
// set VTE_VERSION; nothing but TERM is read.
TEST(TerminfoDatabase, VteTerminalsGetTodaysSet) {
    const char* before = std::getenv("VTE_VERSION");
    // Copied before setenv, which may change or free the text that getenv pointed to. Afterwards
    // `before` only tells whether the variable was set.
    std::string kept = before ? before : "";
    setenv("VTE_VERSION", "7600", 1);
    TerminfoEntry entry = read_terminfo_entry("xterm-256color");
    // The environment is put back before the skip below can return, so that later tests in the
    // same process do not see the test's value.
    if (before) setenv("VTE_VERSION", kept.c_str(), 1);
    else unsetenv("VTE_VERSION");
    if (!entry.found) GTEST_SKIP() << "this machine's terminfo database has no entry for xterm-256color";
    EXPECT_EQ(differences(decide_terminal_uses(entry, "xterm-256color"), xterm_decision()), "");
}

TEST(TerminfoDatabase, ATermWithoutAnEntryOrNoneGetsTodaysSet) {
    // The null case asks for more than it seems to: setupterm takes a null name as the
    // environment's TERM, whereas read_terminfo_entry must report no entry for it, whatever TERM
    // holds.
    for (const char* term : {"kcfg-no-such-terminal", "", static_cast<const char*>(nullptr)}) {
        TerminfoEntry entry = read_terminfo_entry(term);
        EXPECT_FALSE(entry.found) << (term ? term : "(unset)");
        TerminalDecision decision = decide_terminal_uses(entry, term);
        EXPECT_FALSE(decision.entry_found);
        EXPECT_EQ(differences(decision, xterm_decision()), "") << (term ? term : "(unset)");
    }
}

// The library's current terminal is not left set by a reading, found or
// not, and a reading after another is not coloured by it.
TEST(TerminfoDatabase, TheLibraryIsLeftAsItWasFound) {
    TERMINAL* before = cur_term;
    TerminfoEntry first = read_terminfo_entry("dumb");
    EXPECT_EQ(cur_term, before);
    // A failed reading between two good ones: anything it left behind would show as a difference
    // between `first` and `again`.
    read_terminfo_entry("kcfg-no-such-terminal");
    EXPECT_EQ(cur_term, before);
    TerminfoEntry again = read_terminfo_entry("dumb");
    EXPECT_EQ(cur_term, before);
    // Only the comparison of contents needs the entry; the cur_term checks above hold on a machine
    // without it too, so the skip comes after them.
    if (!first.found) GTEST_SKIP() << "this machine's terminfo database has no entry for dumb";
    EXPECT_EQ(again.colours, first.colours);
    for (int s = 0; s < TERMINFO_STRING_COUNT; ++s)
        EXPECT_EQ(static_cast<int>(again.strings[s]), static_cast<int>(first.strings[s]))
            << terminfo_name(static_cast<TerminfoString>(s));
}

// The painter's table, row by row: which sequences it has (with their
// bytes, which are always today's), whether colours and background erase.
std::string table_of(const TerminalAbilities& abilities) {
    // The table becomes text so that one EXPECT_EQ compares it whole and a failure shows the
    // differing place. A removed sequence, with a null lead and a final byte of 0, gives "- "; a
    // final byte of 0 is left out, so no NUL enters the string. The vt100 case ends in "no-colour
    // bce".
    std::string table;
    for (const ControlSequence& sequence : abilities.sequences) {
        table += sequence.lead == nullptr ? std::string("-") : testing::PrintToString(sequence.lead);
        table += sequence.final_byte != 0 ? std::string(1, sequence.final_byte) : std::string();
        table += ' ';
    }
    table += abilities.colour ? "colour " : "no-colour ";
    table += abilities.background_erase ? "bce" : "no-bce";
    return table;
}

struct TableCase {
    const char* name;
    TerminalDecision decision;
    TerminalAbilities expected;
};

TerminalAbilities xterm_without(std::initializer_list<TerminalAbility> lacking, bool colour, bool background_erase) {
    // A copy, so the shared XTERM_ABILITIES stays whole for the other cases. Removed sequences
    // take the form that table_of prints as "-".
    TerminalAbilities abilities = XTERM_ABILITIES;
    for (TerminalAbility ability : lacking) abilities.sequences[ability] = ControlSequence{nullptr, 0};
    abilities.colour = colour;
    abilities.background_erase = background_erase;
    return abilities;
}

// The vt100 decision also turns off USE_ALTERNATE_SCREEN, but the expected table lacks only the
// two address moves and colour: that use has no effect on the painter's table.
TEST(TerminfoRules, ThePaintersTableFromADecision) {
    const TableCase cases[] = {
        {"today's set", xterm_decision(), XTERM_ABILITIES},
        {"vt100's", all_but({USE_COLUMN_ADDRESS, USE_ROW_ADDRESS, USE_COLOURS, USE_ALTERNATE_SCREEN}),
         xterm_without({COLUMN_ADDRESS, ROW_ADDRESS}, false, true)},
        {"screen's", all_but({USE_BACKGROUND_ERASE}), xterm_without({}, true, false)},
        {"each move and erase", all_but({USE_CURSOR_UP, USE_CURSOR_DOWN, USE_CURSOR_RIGHT, USE_CURSOR_LEFT, USE_LINE_FEED,
                                         USE_BACKSPACE, USE_CARRIAGE_RETURN, USE_ERASE_LINE}),
         xterm_without({CURSOR_UP, CURSOR_DOWN, CURSOR_RIGHT, CURSOR_LEFT, LINE_FEED, BACKSPACE, CARRIAGE_RETURN,
                        ERASE_LINE},
                       true, true)},
        // The painter cannot do without the cursor address: it stays.
        {"no cursor address", all_but({USE_CURSOR_ADDRESS}), XTERM_ABILITIES},
    };
    for (const TableCase& c : cases) EXPECT_EQ(table_of(painter_abilities(c.decision)), table_of(c.expected)) << c.name;
}

// Entries written for the tests, compiled by tic into a database of their
// own.
const char kOwnEntries[] =
    "kcfg-hardcopy|a printing terminal,\n"
    "\thc, cols#80, cr=\\r, cud1=\\n,\n"
    "kcfg-vt52|a terminal of another dialect,\n"
    "\tcols#80, lines#24, clear=\\EH\\EJ, cup=\\EY%p1%' '%+%c%p2%' '%+%c,\n"
    "\tcuu1=\\EA, cud1=\\n, cub1=^H, cr=\\r, el=\\EK,\n"
    "kcfg-delays|kcfg's moves with delays and an older alternate screen,\n"
    "\tbce, cols#80, lines#24, colors#8,\n"
    "\tcup=\\E[%i%p1%d;%p2%dH$<5>, hpa=\\E[%i%p1%dG$<2>, vpa=\\E[%i%p1%dd,\n"
    "\tcuu=\\E[%p1%dA, cud=\\E[%p1%dB, cuf=\\E[%p1%dC, cub=\\E[%p1%dD,\n"
    "\tcud1=\\n, cub1=^H, cr=\\r, el=\\E[K$<3>, clear=\\E[H\\E[J$<50>,\n"
    "\tsmcup=\\E7\\E[?47h, rmcup=\\E[2J\\E[?47l\\E8,\n"
    "\tsgr0=\\E[m, rev=\\E[7m, blink=\\E[5m, smul=\\E[4m,\n"
    "\tsetaf=\\E[3%p1%dm, setab=\\E[4%p1%dm,\n";

// Points TERMINFO, where ncurses looks first, at a directory holding only the compiled test
// entries, and puts the variable back afterwards. The old value is saved before anything can skip,
// because TearDown runs even when SetUp has skipped the test.
class OwnDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const char* kept = std::getenv("TERMINFO");
        // Kept apart from the text, since a variable set to an empty string and one not set at all
        // must be restored differently.
        had_terminfo_ = kept != nullptr;
        if (kept) kept_terminfo_ = kept;
        write_file(directory_ / "entries", kOwnEntries);
        std::string command = "tic -o " + directory_.path() + " " + (directory_ / "entries") + " 2>&1";
        // A non-zero result covers both a missing tic and one that rejects the entries; TERMINFO
        // is not yet changed at this point.
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "tic (ncurses-bin) could not compile the test's entries";
        setenv("TERMINFO", directory_.path().c_str(), 1);
    }
    void TearDown() override {
        if (had_terminfo_) setenv("TERMINFO", kept_terminfo_.c_str(), 1);
        else unsetenv("TERMINFO");
    }

private:
    // A member, so it is destroyed only after TearDown has run and TERMINFO no longer names it.
    TempDir directory_;
    bool had_terminfo_ = false;
    std::string kept_terminfo_;
};

// kcfg-vt52 keeps line feed, backspace and carriage return, because its cud1, cub1 and cr are the
// very bytes kcfg sends, while its missing cud turns USE_CURSOR_DOWN off. It also keeps background
// erase without bce, as it has no colours. In kcfg-delays the $<5> and similar delays cost
// nothing; only the ?47 alternate screen is refused.
TEST_F(OwnDatabase, AHardcopyTerminalAnotherDialectAndDelays) {
    const MachineCase cases[] = {
        // The library refuses a hardcopy terminal: as if it had no entry.
        {"kcfg-hardcopy", xterm_decision()},
        {"kcfg-vt52", all_but({USE_CURSOR_ADDRESS, USE_COLUMN_ADDRESS, USE_ROW_ADDRESS, USE_CURSOR_UP,
                               USE_CURSOR_DOWN, USE_CURSOR_RIGHT, USE_CURSOR_LEFT, USE_ERASE_LINE, USE_ERASE_SCREEN,
                               USE_COLOURS, USE_REVERSE, USE_BLINK, USE_UNDERLINE, USE_ALTERNATE_SCREEN})},
        {"kcfg-delays", all_but({USE_ALTERNATE_SCREEN})},
    };
    TERMINAL* before = cur_term;
    for (const MachineCase& c : cases) {
        TerminfoEntry entry = read_terminfo_entry(c.term);
        EXPECT_EQ(cur_term, before) << c.term;
        TerminalDecision decision = decide_terminal_uses(entry, c.term);
        EXPECT_EQ(decision.entry_found, c.expected.entry_found) << c.term;
        EXPECT_EQ(differences(decision, c.expected), "") << c.term;
    }
}

// A terminal the library had before a reading is still its current one,
// whole, afterwards.
TEST(TerminfoDatabase, ATerminalSetUpBeforeStaysSetUp) {
    // setupterm wants a descriptor; /dev/null makes the test independent of whether standard
    // output is a terminal.
    int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    TERMINAL* before = cur_term;
    int status = 0;
    // With a status pointer given, setupterm returns its error; with a null one it would print a
    // message and end the whole test program.
    int result = setupterm("xterm-256color", descriptor, &status);
    // Closed before the check, so that the skip leaves no descriptor open.
    close(descriptor);
    if (result != 0 || status != 1) GTEST_SKIP() << "this machine's terminfo database has no entry for xterm-256color";
    TERMINAL* set_up = cur_term;
    for (const char* term : {"dumb", "kcfg-no-such-terminal", "vt100"}) {
        read_terminfo_entry(term);
        EXPECT_EQ(cur_term, set_up) << term;
        // The pointer alone would not show that the contents survived. vt100 has no colour count,
        // so if its data had taken the place of xterm-256color's, this would not be 256.
        EXPECT_EQ(tigetnum("colors"), 256) << term;
    }
    // The earlier terminal is made current before the other is freed, so that cur_term never
    // refers to freed memory and later tests find it as it was.
    set_curterm(before);
    del_curterm(set_up);
}

}  // namespace
