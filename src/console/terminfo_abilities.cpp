#include "console/terminfo_abilities.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Last: term.h defines a macro for every capability name (clear_screen,
// columns, lines, ...), which would rename the program's own functions.
#include <term.h>

namespace {

// How an entry's bytes are held against kcfg's.
enum Match : uint8_t {
    MATCH_EXACT,     // one of the forms, nothing more
    MATCH_PREFIX,    // begins with one of them (xterm's smcup goes on to save the title)
    MATCH_CONTAINS,  // holds one of them (sgr0 often also selects the first character set)
};

struct StringRule {
    const char* name;
    // Parameters to evaluate the string with: a sample row 5, column 10
    // (0-based 4 and 9), a count of 3, colour 3 or 0.  parameters = 0: the
    // string is taken as it is.
    int parameters;
    int first, second;
    Match match;
    const char* forms[3];  // what kcfg sends for the sample, nullptr ending the list
};

// In TerminfoString's order.
constexpr StringRule kStringRules[TERMINFO_STRING_COUNT] = {
    {"cup", 2, 4, 9, MATCH_EXACT, {"\x1B[5;10H"}},
    {"hpa", 1, 9, 0, MATCH_EXACT, {"\x1B[10G"}},
    {"vpa", 1, 4, 0, MATCH_EXACT, {"\x1B[5d"}},
    {"cuu", 1, 3, 0, MATCH_EXACT, {"\x1B[3A"}},
    {"cud", 1, 3, 0, MATCH_EXACT, {"\x1B[3B"}},
    {"cuf", 1, 3, 0, MATCH_EXACT, {"\x1B[3C"}},
    {"cub", 1, 3, 0, MATCH_EXACT, {"\x1B[3D"}},
    {"cud1", 0, 0, 0, MATCH_EXACT, {"\n"}},
    {"cub1", 0, 0, 0, MATCH_EXACT, {"\b"}},
    {"cr", 0, 0, 0, MATCH_EXACT, {"\r"}},
    {"el", 0, 0, 0, MATCH_EXACT, {"\x1B[K"}},
    // kcfg erases with ESC [ 2 J; the cursor home and the erase below it
    // clear the same screen, and say that the terminal takes the erase.
    {"clear", 0, 0, 0, MATCH_EXACT, {"\x1B[H\x1B[2J", "\x1B[H\x1B[J", "\x1B[2J"}},
    // An older alternate screen (ESC 7 ESC [ ? 47 h) does not take xterm's
    // mode 1049, which kcfg sends.
    {"smcup", 0, 0, 0, MATCH_PREFIX, {"\x1B[?1049h"}},
    {"rmcup", 0, 0, 0, MATCH_PREFIX, {"\x1B[?1049l"}},
    {"sgr0", 0, 0, 0, MATCH_CONTAINS, {"\x1B[m", "\x1B[0m", "\x1B[0;"}},
    {"rev", 0, 0, 0, MATCH_EXACT, {"\x1B[7m"}},
    {"blink", 0, 0, 0, MATCH_EXACT, {"\x1B[5m"}},
    {"smul", 0, 0, 0, MATCH_EXACT, {"\x1B[4m"}},
    // kcfg sends the eight colours as 30-37 and 40-47, which a terminal that
    // names them in its 256-colour form (rxvt-unicode) takes as well.
    {"setaf", 1, 3, 0, MATCH_EXACT, {"\x1B[33m", "\x1B[38;5;3m"}},
    {"setab", 1, 0, 0, MATCH_EXACT, {"\x1B[40m", "\x1B[48;5;0m"}},
};

// The % sequences that take numbers off tiparm's stack and push numbers
// back, or give a byte: a literal %, %c, %i (both parameters from 1), the
// arithmetic, logic and comparisons, and the if-then-else of %? %t %e %;.
constexpr char kNumberOperators[] = "%ci+-*/m&|^=<>AO!~?te;";

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }
constexpr const char* kKeyNames[TERMINFO_KEY_COUNT] = {"khome", "kend", "kpp", "knp"};

// Padding, $<5>, $<2*/>: the time the terminal wants before the next byte,
// which kcfg never spends.
size_t without_padding(const char* value, char* out, size_t room) {
    size_t length = 0;
    for (const char* p = value; *p != '\0';) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr && std::strspn(p + 2, "0123456789.*/") == static_cast<size_t>(end - p - 2)) {
                p = end + 1;
                continue;
            }
        }
        if (length + 1 >= room) break;
        out[length++] = *p++;
    }
    out[length] = '\0';
    return length;
}

// Whether tiparm can evaluate `value` with `parameters` numbers and nothing
// else.  tiparm takes the string's word for what it was passed: %s and %l
// read a string argument, and %p3 a third argument, from wherever the
// caller's arguments end, which an entry with "cuu=\E[%p1%sA" turns into a
// wild pointer.  So every % sequence must be one that works on numbers
// only, its numbers of a size no terminal needs exceeded by none; anything
// else (a sequence of some other library, a stray % at the end) is not
// evaluated at all.
bool evaluates_with_numbers(const char* value, int parameters) {
    auto digits = [](const char*& p, int most) {
        int n = 0;
        while (is_digit_byte(*p) && n <= most) p++, n++;
        return n <= most;
    };
    for (const char* p = value; *p != '\0';) {
        if (*p++ != '%') continue;
        const char c = *p++;
        if (c == '\0') return false;
        if (std::strchr(kNumberOperators, c) != nullptr) continue;
        switch (c) {
        case 'p':  // push parameter 1 to 9
            if (*p < '1' || *p > '0' + parameters) return false;
            p++;
            continue;
        case 'P':  // set or get a variable, a-z or A-Z
        case 'g':
            if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) return false;
            p++;
            continue;
        case '\'':  // a character constant, %'c'
            if (p[0] == '\0' || p[1] != '\'') return false;
            p += 2;
            continue;
        case '{':  // a number constant, %{nn}
            if (!digits(p, 9) || *p != '}') return false;
            p++;
            continue;
        default: break;
        }
        // printf's form: %[:][flags][width[.precision]]conversion, of a
        // number; the ':' lets a '-' or '+' flag follow instead of being
        // the operator.
        p--;
        if (*p == ':') p++;
        while (*p != '\0' && std::strchr("-+# ", *p) != nullptr) p++;
        if (!digits(p, 3)) return false;
        if (*p == '.' && !digits(++p, 3)) return false;
        if (*p == '\0' || std::strchr("doxX", *p) == nullptr) return false;
        p++;
    }
    return true;
}

bool matches(Match match, const char* bytes, const char* form) {
    switch (match) {
    case MATCH_EXACT: return std::strcmp(bytes, form) == 0;
    case MATCH_PREFIX: return std::strncmp(bytes, form, std::strlen(form)) == 0;
    case MATCH_CONTAINS: return std::strstr(bytes, form) != nullptr;
    }
    return false;
}

constexpr const char* kUseNames[USE_COUNT] = {
    "cursor address", "column address", "row address", "cursor up",      "cursor down",      "cursor right",
    "cursor left",    "line feed",      "backspace",   "carriage return", "erase line",      "erase screen",
    "colours",        "background erase", "reverse",   "blink",           "underline",       "alternate screen",
};

// A use that stands on one string of the entry, and the row of the
// painter's table that it fills (ABILITY_COUNT: none, or a row always kept).
struct PlainUse {
    TerminalUse use;
    TerminfoString string;
    TerminalAbility row;
};
constexpr PlainUse kPlainUses[] = {
    // The painter cannot do without the cursor address.
    {USE_CURSOR_ADDRESS, TERMINFO_CUP, ABILITY_COUNT},
    {USE_COLUMN_ADDRESS, TERMINFO_HPA, COLUMN_ADDRESS},
    {USE_ROW_ADDRESS, TERMINFO_VPA, ROW_ADDRESS},
    {USE_CURSOR_UP, TERMINFO_CUU, CURSOR_UP},
    {USE_CURSOR_DOWN, TERMINFO_CUD, CURSOR_DOWN},
    {USE_CURSOR_RIGHT, TERMINFO_CUF, CURSOR_RIGHT},
    {USE_CURSOR_LEFT, TERMINFO_CUB, CURSOR_LEFT},
    {USE_LINE_FEED, TERMINFO_CUD1, LINE_FEED},
    {USE_BACKSPACE, TERMINFO_CUB1, BACKSPACE},
    {USE_CARRIAGE_RETURN, TERMINFO_CR, CARRIAGE_RETURN},
    {USE_ERASE_LINE, TERMINFO_EL, ERASE_LINE},
    {USE_ERASE_SCREEN, TERMINFO_CLEAR, ABILITY_COUNT},
};

// A use that stands on one string of the entry besides others.
struct StringUse {
    TerminalUse use;
    TerminfoString string;
};

// Every attribute kcfg sends starts from "attributes off" (ESC [ 0 ; ...),
// so each of them needs sgr0 besides its own.
constexpr StringUse kAttributeUses[] = {
    {USE_REVERSE, TERMINFO_REV},
    {USE_BLINK, TERMINFO_BLINK},
    {USE_UNDERLINE, TERMINFO_SMUL},
};

// The Linux console's entries lack smcup, yet the console takes mode 1049
// and gives the screen back at the end.
bool is_linux_console(const char* term) {
    return term != nullptr && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0);
}

// The library's reading of a capability: tigetstr gives (char*) -1 for a
// name that is no string capability, which is missing here too.
const char* entry_string(const char* name) {
    char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// What kcfg needs of the library's current terminal.
void read_abilities(TerminfoEntry& entry) {
    int colours = tigetnum("colors");
    entry.colours = colours > 0 ? colours : 0;
    entry.background_erase = tigetflag("bce") > 0;
    for (int s = 0; s < TERMINFO_STRING_COUNT; ++s) {
        auto string = static_cast<TerminfoString>(s);
        entry.strings[s] = classify_terminfo_string(string, entry_string(kStringRules[s].name));
    }
    for (int k = 0; k < TERMINFO_KEY_COUNT; ++k) keep_terminfo_key(entry_string(kKeyNames[k]), entry.keys[k]);
}

}  // namespace

const char* terminfo_name(TerminfoString string) {
    return string < TERMINFO_STRING_COUNT ? kStringRules[string].name : "?";
}

const char* terminfo_key_name(TerminfoKey key) { return key < TERMINFO_KEY_COUNT ? kKeyNames[key] : "?"; }

void keep_terminfo_key(const char* value, char (&out)[TERMINFO_KEY_MAX]) {
    out[0] = '\0';
    if (value == nullptr || std::strlen(value) >= TERMINFO_KEY_MAX) return;
    std::strcpy(out, value);
}

const char* terminal_use_name(TerminalUse use) { return use < USE_COUNT ? kUseNames[use] : "?"; }

EntryAbility classify_terminfo_string(TerminfoString string, const char* value) {
    if (value == nullptr || string >= TERMINFO_STRING_COUNT) return ABILITY_MISSING;
    const StringRule& rule = kStringRules[string];
    // tiparm formats into the library's own buffer: copied out at once.
    const char* evaluated = value;
    if (rule.parameters > 0 && !evaluates_with_numbers(value, rule.parameters)) return ABILITY_OTHER_BYTES;
    if (rule.parameters == 1) evaluated = tiparm(value, rule.first);
    if (rule.parameters == 2) evaluated = tiparm(value, rule.first, rule.second);
    if (evaluated == nullptr) return ABILITY_OTHER_BYTES;
    char bytes[64];
    without_padding(evaluated, bytes, sizeof bytes);
    for (const char* form : rule.forms) {
        if (form == nullptr) break;
        if (matches(rule.match, bytes, form)) return ABILITY_AS_SENT;
    }
    return ABILITY_OTHER_BYTES;
}

TerminfoEntry read_terminfo_entry(const char* term) {
    TerminfoEntry entry;
    if (term == nullptr || term[0] == '\0') return entry;
    // setupterm makes the entry the library's current terminal, asks the
    // descriptor for its modes and size, and would print and exit on a
    // failure without `status`: it is given a descriptor that is no
    // terminal, and the terminal it had before is put back afterwards.
    int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    TERMINAL* before = cur_term;
    int status = 0;
    // `status` 1: found; 0: no such entry, or only a generic one; -1: no
    // database.  A hardcopy terminal is refused with 1, its entry read and
    // left as the current terminal all the same.
    int result = setupterm(term, descriptor, &status);
    if (descriptor >= 0) close(descriptor);
    TERMINAL* mine = cur_term == before ? nullptr : cur_term;
    if (result == 0 && status == 1 && mine != nullptr) {
        entry.found = true;
        read_abilities(entry);
    }
    set_curterm(before);
    if (mine != nullptr) del_curterm(mine);
    return entry;
}

TerminalDecision xterm_decision() {
    TerminalDecision decision;
    for (bool& use : decision.uses) use = true;
    return decision;
}

TerminalDecision decide_terminal_uses(const TerminfoEntry& entry, const char* term) {
    if (!entry.found) return xterm_decision();
    TerminalDecision decision;
    decision.entry_found = true;
    auto as_sent = [&entry](TerminfoString string) { return entry.strings[string] == ABILITY_AS_SENT; };
    for (const PlainUse& plain : kPlainUses) decision.uses[plain.use] = as_sent(plain.string);
    bool attributes_off = as_sent(TERMINFO_SGR0);
    for (const StringUse& attribute : kAttributeUses)
        decision.uses[attribute.use] = attributes_off && as_sent(attribute.string);
    bool colours = attributes_off && entry.colours >= 8 && as_sent(TERMINFO_SETAF) && as_sent(TERMINFO_SETAB);
    decision.uses[USE_COLOURS] = colours;
    // Without colours an erased cell shows the terminal's background, which
    // is then the form's too.
    decision.uses[USE_BACKGROUND_ERASE] = entry.background_erase || !colours;
    decision.uses[USE_ALTERNATE_SCREEN] =
        (as_sent(TERMINFO_SMCUP) && as_sent(TERMINFO_RMCUP)) || is_linux_console(term);
    return decision;
}

TerminalAbilities painter_abilities(const TerminalDecision& decision) {
    TerminalAbilities abilities = XTERM_ABILITIES;
    for (const PlainUse& plain : kPlainUses)
        if (plain.row != ABILITY_COUNT && !decision.uses[plain.use])
            abilities.sequences[plain.row] = ControlSequence{nullptr, 0};
    abilities.colour = decision.uses[USE_COLOURS];
    abilities.background_erase = decision.uses[USE_BACKGROUND_ERASE];
    return abilities;
}
