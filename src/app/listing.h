// A listing of the settings, one NAME=VALUE line for each, as kcfg --list
// prints it and as a listing file applies it to another machine: the
// reader that takes such a listing apart, line by line, and the writer of
// one line.  Neither knows the settings: the reader yields names and values
// with their line numbers, and its caller looks the names up and checks the
// values.
//
// A line is NAME=VALUE, the value in the listing's encoding and everything
// after the first '=', blanks kept.  The first line, a comment, names the
// encoding, which is the locale's where the listing was made:
// "# kcfg 1.60 listing, encoding UTF-8" (or Shift_JIS); a listing without
// it is in the encoding of the locale that reads it.  A value that the locale's encoding
// cannot carry exactly (a byte with no character, or a character with a
// second CP932 form that the way back would choose) is written as its CP932
// bytes in hex instead: NAME:cp932=HEX, for example
// display.x:cp932=8790.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// The longest line, without its line end: many times the longest line a
// listing of the settings holds (a value of 64 CP932 bytes in hex and its
// name), so that only a file that is no listing meets it.  A longer line
// ends the reading.
constexpr size_t LISTING_LINE_MAX = 4096;
// The most a listing may be: a listing of every setting is a few KiB.  An
// input that goes on (`yes`, /dev/zero, the wrong file) is read up to here
// and no further, so that it cannot hold a command up for ever.
constexpr size_t LISTING_BYTES_MAX = size_t{1024} * 1024;
// What the reader may spend on remembering the different names it has read,
// to find a name given twice: each name costs its bytes and
// LISTING_NAME_COST for its entry, and a listing of every setting takes a
// few KiB of the whole.
constexpr size_t LISTING_NAME_COST = 64;
constexpr size_t LISTING_NAMES_MAX = size_t{256} * 1024;

// One setting of the listing.  The views are valid during the call only.
struct ListingSetting {
    long line;               // from 1
    std::string_view name;   // its ASCII letters in lower case, without ":cp932" and blanks
    std::string_view value;  // the text after '=' as it stands, or the bytes the hex gave
    bool cp932;              // value holds CP932 bytes (the NAME:cp932=HEX form)
};

enum ListingError {
    LISTING_NO_EQUALS = 1,   // a line that is neither NAME=VALUE, blank nor a comment
    LISTING_NO_NAME,         // nothing before the '='
    LISTING_NAME_TWICE,      // a name that an earlier line gave (first_line)
    LISTING_NUL,             // a NUL byte, in the line or in the bytes its hex gives
    LISTING_LINE_TOO_LONG,   // more than LISTING_LINE_MAX bytes: the reading stops
    LISTING_ODD_HEX,         // hex of an odd number of digits
    LISTING_BAD_HEX,         // something other than 0-9, A-F and a-f in the hex
    LISTING_TOO_MANY_NAMES,  // more different names than LISTING_NAMES_MAX holds
    LISTING_TOO_LARGE,       // more than LISTING_BYTES_MAX bytes: the reading stops
};
// Whether the error ends the reading: nothing after it is looked at.
bool listing_error_stops(ListingError error);
// What the error is, in words, for a line of the form "FILE:LINE: words".
const char* listing_error_text(ListingError error);

struct ListingProblem {
    long line;
    ListingError error;
    long first_line;        // LISTING_NAME_TWICE: the line that gave the name first; else 0
    std::string_view name;  // the name as read (lower case), when the line has one
};

// "FILE:LINE: words\n" for the problem, the name given twice among them;
// a control byte of a name is shown as "?".
std::string format_listing_problem(std::string_view file, const ListingProblem& problem);

// Told of every setting and every problem, in the order of the lines.
class ListingHandler {
public:
    virtual void setting(const ListingSetting& setting) = 0;
    virtual void problem(const ListingProblem& problem) = 0;

protected:
    ~ListingHandler() = default;
};

// Reads a listing fed in pieces of any size (the whole text, a line, a
// byte): a UTF-8 byte-order mark at the start is skipped; lines end with LF
// or CR LF; blank lines (blanks and tabs at most) and lines whose first
// byte after blanks is '#' are ignored, whatever they hold; the blanks
// around a name are dropped.  A line that has a problem gives no setting;
// the lines after it are read on, but for a line longer than
// LISTING_LINE_MAX and bytes past LISTING_BYTES_MAX, which end the reading:
// that is the last problem told, and whatever is fed after it is passed
// over.  It keeps one line and the names seen, so that a listing takes the
// same memory whatever its length.
class ListingReader {
public:
    explicit ListingReader(ListingHandler& handler) : handler_(handler) {}
    void feed(const char* bytes, size_t length);
    // The last line, when it has no line end.  Call once, at the end.
    void finish();
    // Whether the reading has ended early: more is not worth feeding.
    bool stopped() const { return stopped_; }

private:
    void keep(const char* bytes, size_t length);
    void take_line_end();
    bool ignored(std::string_view line) const;
    void take_line(std::string_view line);
    bool first_time(long* first_line);
    void take_value(std::string_view value, bool cp932);
    void tell(ListingError error, long first_line = 0);
    void stop(ListingError error);

    ListingHandler& handler_;
    std::string line_;        // the current line so far, at most LISTING_LINE_MAX bytes and a CR
    bool nul_ = false;        // the current line holds a NUL
    size_t fed_ = 0;          // bytes fed so far, at most LISTING_BYTES_MAX
    bool stopped_ = false;    // a problem has ended the reading
    size_t bom_matched_ = 0;  // bytes of a byte-order mark seen at the start
    bool at_start_ = true;    // nothing but a byte-order mark's first bytes read yet
    long number_ = 1;         // of the current line
    std::unordered_map<std::string, long> first_lines_;  // name: the line that gave it
    size_t names_cost_ = 0;   // of the names in first_lines_
    std::string name_;        // the current line's name in lower case
    std::string bytes_;       // the bytes of the current line's hex
};

// Reads a whole listing in memory.
void read_listing(std::string_view text, ListingHandler& handler);
// Reads the bytes of a listing from a descriptor (a file, or a pipe on
// standard input) into text, to its end or to the first byte past
// LISTING_BYTES_MAX, which the reader then tells: 0, or the errno value of
// a read that failed, with the bytes before it in text.  Read whole, a
// listing's encoding is told once for all its lines.
int read_listing_bytes(int fd, std::string& text);

// ---- encodings ----

enum ListingEncoding {
    LISTING_UTF8,
    LISTING_SHIFT_JIS,  // CP932 bytes as they are
};
// The locale's encoding (after setlocale): Shift-JIS in a Shift-JIS
// locale, UTF-8 in any other, as every text is shown and taken.
ListingEncoding locale_listing_encoding();
// The first line of a listing, with its LF, in ASCII:
// "# kcfg VERSION listing, encoding UTF-8" or "..., encoding Shift_JIS".
std::string listing_header(ListingEncoding encoding);

// What the first line of a listing (after a UTF-8 byte-order mark) says of
// its encoding.
struct ListingHeader {
    bool present = false;     // the line is a listing's header
    bool known = false;       // ... naming an encoding that kcfg reads
    ListingEncoding encoding = LISTING_UTF8;
    std::string_view name;    // the encoding as the header names it
};
ListingHeader read_listing_header(std::string_view text);

// The encoding that a listing read in `encoding` plainly is instead, when
// its bytes say so; its reading would otherwise refuse each line, or take
// each as other characters.
enum ListingBytes {
    LISTING_BYTES_AS_READ = 0,  // nothing says they are not
    LISTING_BYTES_SHIFT_JIS,    // valid Shift-JIS, not UTF-8 (read as UTF-8)
    LISTING_BYTES_UTF8,         // valid UTF-8 beyond ASCII (read as Shift-JIS)
    LISTING_BYTES_UTF16,        // a UTF-16 byte-order mark
    LISTING_BYTES_UTF16LE,      // ASCII with a NUL after each byte
    LISTING_BYTES_UTF16BE,      // ... before each byte
};
ListingBytes listing_bytes_seen(std::string_view text, ListingEncoding encoding);
// The encoding as iconv names it ("CP932", "UTF-8", "UTF-16LE" ...).
const char* listing_bytes_name(ListingBytes seen);
const char* listing_encoding_name(ListingEncoding encoding);

// Appends the listing line for one setting, with its LF: NAME=TEXT when the
// locale's text of the value gives back its CP932 bytes exactly (`exact`,
// from the caller's conversion) and a reader takes it back whole (no CR, LF
// or NUL), else NAME:cp932=HEX of the CP932 bytes (upper-case digits).
void append_listing_line(std::string& out, std::string_view name, std::string_view cp932,
                         std::string_view locale_text, bool exact);
// Whether the value goes in hex: what append_listing_line chooses.
bool listing_value_needs_hex(std::string_view cp932, bool exact);
