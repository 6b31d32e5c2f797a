#include "app/listing.h"

#include "app/locale_text.h"
#include "app/messages.h"
#include "text/sjis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace {

// EF BB BF: what an editor on another system may put before the first line
// of a UTF-8 text.
constexpr unsigned char BYTE_ORDER_MARK[] = {0xEF, 0xBB, 0xBF};
constexpr size_t BYTE_ORDER_MARK_LENGTH = sizeof BYTE_ORDER_MARK;
// What a value written in hex follows its name with.
constexpr std::string_view CP932_SUFFIX = ":cp932";
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
// What read_listing_bytes asks the descriptor for at once.
constexpr size_t READ_BLOCK = 16384;
// The header line, but for the version and the encoding's name.
constexpr std::string_view HEADER_START = "# kcfg ";
constexpr std::string_view HEADER_ENCODING = " listing, encoding ";
// What the header calls each ListingEncoding: the names of the IANA
// character sets, which editors and iconv know.
constexpr const char* HEADER_NAMES[] = {"UTF-8", "Shift_JIS"};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a hex digit, or -1.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ascii_lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const char* listing_error_text(ListingError error) {
    switch (error) {
    case LISTING_NO_EQUALS: return gettext("not NAME=VALUE: the line has no '='");
    case LISTING_NO_NAME: return gettext("no name before the '='");
    case LISTING_NAME_TWICE: return gettext("a name given twice");
    case LISTING_NUL: return gettext("a NUL byte, which no setting holds");
    case LISTING_LINE_TOO_LONG: return gettext("a line longer than 4096 bytes, which no listing holds: reading stops here");
    case LISTING_ODD_HEX: return gettext("an odd number of hex digits after :cp932=");
    case LISTING_BAD_HEX: return gettext("something other than hex digits after :cp932=");
    case LISTING_TOO_MANY_NAMES: return gettext("more different names than any listing holds");
    case LISTING_TOO_LARGE: return gettext("more than 1 MiB, which no listing comes near: reading stops here");
    }
    return "";
}
static_assert(LISTING_LINE_MAX == 4096 && LISTING_BYTES_MAX == 1048576, "the words above give the limits");

bool listing_error_stops(ListingError error) { return error == LISTING_LINE_TOO_LONG || error == LISTING_TOO_LARGE; }

std::string format_listing_problem(std::string_view file, const ListingProblem& problem) {
    std::string text(file);
    text += ':' + std::to_string(problem.line) + ": ";
    if (problem.error == LISTING_NAME_TWICE) {
        std::string name(problem.name);
        for (char& c : name)
            if (is_control_byte(static_cast<unsigned char>(c))) c = '?';
        text += formatted(gettext("%s is given twice, first on line %s"), name.c_str(),
                          std::to_string(problem.first_line).c_str());
    } else {
        text += listing_error_text(problem.error);
    }
    return text + '\n';
}

// ---- reading ----

void ListingReader::feed(const char* bytes, size_t length) {
    if (stopped_) return;
    // The whole lines within the limit are told before the stop.
    const bool past_limit = length > LISTING_BYTES_MAX - fed_;
    if (past_limit) length = LISTING_BYTES_MAX - fed_;
    fed_ += length;
    const char* p = bytes;
    const char* end = bytes + length;
    // The mark may come in pieces; bytes that turn out to be no mark are
    // the first line's.
    while (at_start_ && p < end) {
        if (static_cast<unsigned char>(*p) != BYTE_ORDER_MARK[bom_matched_]) {
            at_start_ = false;
            keep(reinterpret_cast<const char*>(BYTE_ORDER_MARK), bom_matched_);
            break;
        }
        p++;
        if (++bom_matched_ == BYTE_ORDER_MARK_LENGTH) at_start_ = false;
    }
    while (p < end && !stopped_) {
        const char* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        keep(p, static_cast<size_t>((line_end ? line_end : end) - p));
        if (!line_end || stopped_) break;
        take_line_end();
        p = line_end + 1;
    }
    if (past_limit && !stopped_) stop(LISTING_TOO_LARGE);
}

void ListingReader::finish() {
    if (stopped_) return;
    if (at_start_) {
        at_start_ = false;
        keep(reinterpret_cast<const char*>(BYTE_ORDER_MARK), bom_matched_);
    }
    if (!line_.empty()) take_line_end();
}

// Keeps a piece of the current line: up to the limit and the CR of a CR LF
// after it, or the reading stops.
void ListingReader::keep(const char* bytes, size_t length) {
    if (line_.size() + length > LISTING_LINE_MAX + 1) return stop(LISTING_LINE_TOO_LONG);
    if (std::memchr(bytes, '\0', length)) nul_ = true;
    line_.append(bytes, length);
}

void ListingReader::take_line_end() {
    std::string_view line(line_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > LISTING_LINE_MAX) return stop(LISTING_LINE_TOO_LONG);
    take_line(line);
    line_.clear();
    nul_ = false;
    number_++;
}

// Blank lines and comments, whatever else they hold.
bool ListingReader::ignored(std::string_view line) const {
    std::string_view text = trim_blanks(line);
    return text.empty() || text.front() == '#';
}

void ListingReader::take_line(std::string_view line) {
    name_.clear();
    if (ignored(line)) return;
    if (nul_) return tell(LISTING_NUL);
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return tell(LISTING_NO_EQUALS);
    for (char c : trim_blanks(line.substr(0, equals))) name_ += ascii_lower(c);
    bool cp932 = name_.size() >= CP932_SUFFIX.size() &&
                 std::string_view(name_).substr(name_.size() - CP932_SUFFIX.size()) == CP932_SUFFIX;
    if (cp932) {
        name_.resize(name_.size() - CP932_SUFFIX.size());
        while (!name_.empty() && is_blank(name_.back())) name_.pop_back();  // "NAME :cp932"
    }
    if (name_.empty()) return tell(LISTING_NO_NAME);
    long first_line = 0;
    // Every line with a name takes it, a line whose value is refused too:
    // a second line for it is still a second.
    if (!first_time(&first_line)) return tell(first_line ? LISTING_NAME_TWICE : LISTING_TOO_MANY_NAMES, first_line);
    take_value(line.substr(equals + 1), cp932);
}

// Whether the current name is new; if it is not, *first_line is the line
// that gave it (0 when there is no room to remember it).
bool ListingReader::first_time(long* first_line) {
    auto found = first_lines_.find(name_);
    if (found != first_lines_.end()) {
        *first_line = found->second;
        return false;
    }
    size_t cost = name_.size() + LISTING_NAME_COST;
    if (names_cost_ + cost > LISTING_NAMES_MAX) return false;
    names_cost_ += cost;
    first_lines_.emplace(name_, number_);
    return true;
}

void ListingReader::take_value(std::string_view value, bool cp932) {
    if (!cp932) return handler_.setting({number_, name_, value, false});
    if (value.size() % 2 != 0) return tell(LISTING_ODD_HEX);
    bytes_.clear();
    for (size_t i = 0; i < value.size(); i += 2) {
        int high = hex_value(value[i]), low = hex_value(value[i + 1]);
        if (high < 0 || low < 0) return tell(LISTING_BAD_HEX);
        bytes_ += static_cast<char>(high * 16 + low);
    }
    // No setting holds one, and a value with one could not be handed on as
    // a C string whole.
    if (bytes_.find('\0') != std::string::npos) return tell(LISTING_NUL);
    handler_.setting({number_, name_, bytes_, true});
}

void ListingReader::tell(ListingError error, long first_line) {
    handler_.problem({number_, error, first_line, name_});
}

// The line is not taken, nor anything after it.
void ListingReader::stop(ListingError error) {
    stopped_ = true;
    name_.clear();
    tell(error);
}

void read_listing(std::string_view text, ListingHandler& handler) {
    ListingReader reader(handler);
    reader.feed(text.data(), text.size());
    reader.finish();
}

int read_listing_bytes(int fd, std::string& text) {
    char block[READ_BLOCK];
    // One byte past the limit, for the reader to tell.
    while (text.size() <= LISTING_BYTES_MAX) {
        ssize_t got = ::read(fd, block, std::min(sizeof block, LISTING_BYTES_MAX + 1 - text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        text.append(block, static_cast<size_t>(got));
    }
    return 0;
}

// ---- encodings ----

ListingEncoding locale_listing_encoding() { return locale_codeset_is_shift_jis() ? LISTING_SHIFT_JIS : LISTING_UTF8; }

std::string listing_header(ListingEncoding encoding) {
    return std::string(HEADER_START) + KCFG_VERSION + std::string(HEADER_ENCODING) + HEADER_NAMES[encoding] + '\n';
}

namespace {

bool is_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

std::string_view without_byte_order_mark(std::string_view text) {
    const std::string_view mark(reinterpret_cast<const char*>(BYTE_ORDER_MARK), BYTE_ORDER_MARK_LENGTH);
    if (text.substr(0, mark.size()) == mark) text.remove_prefix(mark.size());
    return text;
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// UTF-16 without a byte-order mark: ASCII, a NUL beside each byte.
bool ascii_with_nuls(std::string_view text, size_t nul_first) {
    if (text.size() < 4) return false;
    for (size_t i = 0; i < 4; i++) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if ((i % 2 == nul_first) != (b == 0) || b >= 0x80) return false;
    }
    return true;
}

}  // namespace

ListingHeader read_listing_header(std::string_view text) {
    ListingHeader header;
    text = without_byte_order_mark(text);
    std::string_view line = text.substr(0, text.find('\n'));
    const size_t encoding = line.find(HEADER_ENCODING);
    if (line.substr(0, HEADER_START.size()) != HEADER_START || encoding == std::string_view::npos) return header;
    header.present = true;
    // The name ends where a spreadsheet's comma or an editor's blank begins.
    line.remove_prefix(encoding + HEADER_ENCODING.size());
    size_t length = 0;
    while (length < line.size() && is_name_byte(line[length])) length++;
    header.name = line.substr(0, length);
    const std::string name(header.name);
    if (strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0) {
        header.known = true;
    } else if (codeset_is_shift_jis(name.c_str())) {
        header.known = true;
        header.encoding = LISTING_SHIFT_JIS;
    }
    return header;
}

ListingBytes listing_bytes_seen(std::string_view text, ListingEncoding encoding) {
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return LISTING_BYTES_UTF16;
    if (ascii_with_nuls(text, 1)) return LISTING_BYTES_UTF16LE;
    if (ascii_with_nuls(text, 0)) return LISTING_BYTES_UTF16BE;
    // Line by line: a listing with lines of both is not plainly either, and
    // its lines are told one by one.  The reader skips a byte-order mark:
    // it alone changes no value.
    bool utf8 = false, cp932 = false, neither = false;
    for (std::string_view rest = without_byte_order_mark(text); !rest.empty();) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const bool is_utf8 = utf8_beyond_ascii(line), is_cp932 = cp932_not_utf8(line);
        utf8 = utf8 || is_utf8;
        cp932 = cp932 || is_cp932;
        neither = neither || (!is_utf8 && !is_cp932 && !is_ascii(line));
    }
    if (neither || utf8 == cp932) return LISTING_BYTES_AS_READ;
    if (encoding == LISTING_UTF8 && cp932) return LISTING_BYTES_SHIFT_JIS;
    if (encoding == LISTING_SHIFT_JIS && utf8) return LISTING_BYTES_UTF8;
    return LISTING_BYTES_AS_READ;
}

const char* listing_bytes_name(ListingBytes seen) {
    switch (seen) {
    case LISTING_BYTES_AS_READ: return "";
    case LISTING_BYTES_SHIFT_JIS: return "CP932";
    case LISTING_BYTES_UTF8: return "UTF-8";
    case LISTING_BYTES_UTF16: return "UTF-16";
    case LISTING_BYTES_UTF16LE: return "UTF-16LE";
    case LISTING_BYTES_UTF16BE: return "UTF-16BE";
    }
    return "";
}

const char* listing_encoding_name(ListingEncoding encoding) { return encoding == LISTING_SHIFT_JIS ? "CP932" : "UTF-8"; }

// ---- writing ----

bool listing_value_needs_hex(std::string_view cp932, bool exact) {
    // A CR or LF would end the line early, a NUL would end the value.
    return !exact || cp932.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void append_listing_line(std::string& out, std::string_view name, std::string_view cp932,
                         std::string_view locale_text, bool exact) {
    out += name;
    if (listing_value_needs_hex(cp932, exact)) {
        out += CP932_SUFFIX;
        out += '=';
        for (char c : cp932) {
            unsigned char b = static_cast<unsigned char>(c);
            out += HEX_DIGITS[b >> 4];
            out += HEX_DIGITS[b & 0x0F];
        }
    } else {
        out += '=';
        out += locale_text;
    }
    out += '\n';
}
