// What the benchmarks feed kcfg: settings files of many kinds of lines, and
// the key scripts of a session.  Everything is made from a fixed pseudo-random
// sequence, so every run reads and types the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// A small, fast generator (xorshift64*); the same start gives the same bytes.
class Random {
public:
    explicit Random(uint64_t start) : state_(start ? start : 1) {}
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    // 0 to n - 1.
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }

private:
    uint64_t state_;
};

// The kinds of line in the mixed settings file.
enum LineKind {
    LINE_SECTION,  // "*0  Option" ... "*5 ...", so every section reader gets its lines
    LINE_OPTION,   // an option line of letters
    LINE_COLOR,    // "0  07 : 編集画面 ..."
    LINE_PRINT,    // "3   8 : 左マージン"
    LINE_TAB,      // "    8 16 24 32 40"
    LINE_FKEY,     // F4   "辞書  "   dic.exe /m
    LINE_HELP,     // "1     kumo1.hlp"
    LINE_COMMENT,  // ";;   0x: normal ..."
    LINE_BLANK,
    LINE_LONG,  // 2 to 8 KiB of text without a line end
    LINE_JUNK,  // binary bytes: NUL, CR, 0x1A, lead bytes without trail ...
    LINE_KIND_COUNT,
};
const char* line_kind_name(int kind);

// Appends one line of the given kind (with its CR LF, junk ends in LF).
void append_line(std::string& out, LineKind kind, Random& random);

// Appends about `bytes` bytes of the mixed file: every kind of line, in
// proportions like a much-edited KUMO.DEF with debris in it.
void append_mixed_text(std::string& out, size_t bytes, Random& random);

// Appends about `bytes` bytes of long lines (1 to 64 KiB) and binary junk.
void append_long_and_junk_text(std::string& out, size_t bytes, Random& random);

// Appends the section 0 marker and about `bytes` bytes of long text lines
// (2 to 8 KiB, as LINE_LONG, without "*", so that no piece of a line is a
// section marker) after it.
void append_option_text(std::string& out, size_t bytes, Random& random);

// Writes a file of exactly `bytes` bytes of that kind: a few MiB are made once
// and written again and again, so that even 1 GiB is written in seconds.
// False when the file cannot be written.
// FILE_OPTION_TEXT is the worst case for the reader: section 0 and nothing
// but long lines of random text, every byte of whose first 256 goes through
// the option letters.  FILE_COLOUR_LINES is section 1 and nothing but short
// colour lines, each area given again and again: nearly every line is
// overridden by a later one.
enum FileKind { FILE_MIXED, FILE_LONG_AND_JUNK, FILE_OPTION_TEXT, FILE_COLOUR_LINES };
bool write_settings_file_of_size(const std::string& path, FileKind kind, size_t bytes);

// Key bytes as kcfg reads them from a pipe.
constexpr char KEY_DOWN_BYTE = 24;  // Ctrl+X
constexpr char KEY_RIGHT_BYTE = 4;  // Ctrl+D
constexpr char KEY_ENTER_BYTE = 13;
constexpr char KEY_BREAK_BYTE = 3;  // Ctrl+C

// The keys of the screen-output measures, and the index of each measured key:
// three Downs (item 3 to 4, 4 to 5, 5 to 6), Right on item 6, Downs to the
// navigation row of page 0, Enter there (to page 1).
struct ScreenScript {
    std::string keys;
    size_t move_key;         // item 5 to item 6 on page 0
    size_t step_key;         // Right on item 6
    size_t page_change_key;  // Enter on item 21: page 0 to page 1
};
ScreenScript screen_script();

// A whole session for the start-to-exit measure: down through every item
// of the five pages (a page changes on Down from its last row), a few choice
// steps on the way, and Ctrl+C at the end.
std::string session_keys();

}  // namespace bench
