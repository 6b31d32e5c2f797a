#include "cp932_literals/literals.h"

#include "text/cp932.h"
#include "text/utf8.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || is_digit(c); }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Converter {
public:
    Converter(const std::string& source, std::string& copy) : in_(source), out_(copy) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool run();
    const std::string& error() const { return error_; }

private:
    enum Quote : char { STRING = '"', CHARACTER = '\'' };

    bool fail(const char* what);
    bool at(const char* text) const { return in_.compare(i_, std::strlen(text), text) == 0; }
    char next(size_t ahead = 0) const { return i_ + ahead < in_.size() ? in_[i_ + ahead] : '\0'; }
    void copy_byte();
    void copy_until(const char* end);
    void copy_number();
    bool literal(Quote quote, bool convert);
    bool raw_literal(bool convert);
    bool to_cp932(std::string& bytes);
    void put_escapes(const std::string& bytes, bool octal);

    const std::string& in_;
    std::string& out_;
    size_t i_ = 0;
    int line_ = 1;
    std::string error_;
};

bool Converter::fail(const char* what) {
    error_ = std::to_string(line_) + ": error: " + what;
    return false;
}

void Converter::copy_byte() {
    if (in_[i_] == '\n') line_++;
    out_ += in_[i_++];
}

// Copies up to and with `end`, or to the end of the text.
void Converter::copy_until(const char* end) {
    while (i_ < in_.size() && !at(end)) copy_byte();
    for (size_t k = 0; k < std::strlen(end) && i_ < in_.size(); k++) copy_byte();
}

// A preprocessing number: digits, letters, dots, an exponent's sign, and the
// ' that separates digits (1'000), which starts no character literal.
void Converter::copy_number() {
    while (i_ < in_.size()) {
        char c = in_[i_];
        bool exponent = (c == 'e' || c == 'E' || c == 'p' || c == 'P') && (next(1) == '+' || next(1) == '-');
        if (exponent) {
            copy_byte();
            copy_byte();
        } else if (is_identifier_char(c) || c == '.' || (c == '\'' && is_identifier_char(next(1)))) {
            copy_byte();
        } else {
            return;
        }
    }
}

// The UTF-8 character at the read position as CP932 bytes.
bool Converter::to_cp932(std::string& bytes) {
    // Called for the bytes from 0x80 on: a length below 2 starts nothing.
    size_t length = static_cast<size_t>(utf8_sequence_length(static_cast<unsigned char>(in_[i_])));
    if (length < 2 || i_ + length > in_.size()) return fail("a byte that starts no UTF-8 character");
    for (size_t k = 1; k < length; k++)
        if ((static_cast<unsigned char>(in_[i_ + k]) & 0xC0) != 0x80) return fail("a broken UTF-8 character");
    // The program's own table, so that the build needs no converter of the
    // C library.
    unsigned char cp932[2];
    const size_t n = Cp932Codec{}.to_cp932(reinterpret_cast<const unsigned char*>(in_.data() + i_), length, cp932);
    if (n == 0) return fail(("\"" + in_.substr(i_, length) + "\" has no CP932 bytes").c_str());
    bytes.assign(reinterpret_cast<const char*>(cp932), n);
    i_ += length;
    return true;
}

void Converter::put_escapes(const std::string& bytes, bool octal) {
    for (char byte : bytes) {
        char escape[8];
        unsigned value = static_cast<unsigned char>(byte);
        std::snprintf(escape, sizeof escape, octal ? "\\%03o" : "\\x%02X", value);
        out_ += escape;
    }
}

// An ordinary or prefixed literal from its opening quote on.  A line end
// inside it ends it as it is: the compiler has its say about that, and the
// text of a skipped #if block need not be C++.
bool Converter::literal(Quote quote, bool convert) {
    copy_byte();
    while (i_ < in_.size() && in_[i_] != '\n') {
        char c = in_[i_];
        if (c == quote) {
            copy_byte();
            return true;
        }
        if (c == '\\') {
            copy_byte();
            if (i_ < in_.size() && static_cast<unsigned char>(in_[i_]) >= 0x80)
                return fail("a backslash in front of a non-ASCII character");
            if (i_ < in_.size()) copy_byte();
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80 || !convert) {
            copy_byte();
            continue;
        }
        std::string bytes;
        if (!to_cp932(bytes)) return false;
        bool digit_follows = is_hex_digit(next());
        // A character literal cannot be split; three octal digits end by
        // themselves.
        put_escapes(bytes, quote == CHARACTER && digit_follows);
        if (quote == STRING && digit_follows) out_ += "\" \"";
    }
    return true;
}

// R"delimiter( ... )delimiter", from the quote on.  Escapes mean nothing in
// it, so a non-ASCII character closes it, follows as an ordinary string of
// escapes, and a raw string with the same delimiter goes on.
bool Converter::raw_literal(bool convert) {
    size_t open = in_.find('(', i_);
    if (open == std::string::npos || open - i_ > 17) return fail("a raw string without its delimiter");
    const std::string delimiter = in_.substr(i_ + 1, open - i_ - 1);
    const std::string close = ")" + delimiter + "\"";
    while (i_ <= open) copy_byte();
    while (i_ < in_.size() && !at(close.c_str())) {
        if (static_cast<unsigned char>(in_[i_]) < 0x80 || !convert) {
            copy_byte();
            continue;
        }
        out_ += close + " \"";
        while (i_ < in_.size() && static_cast<unsigned char>(in_[i_]) >= 0x80) {
            std::string bytes;
            if (!to_cp932(bytes)) return false;
            put_escapes(bytes, false);
        }
        out_ += "\" R\"" + delimiter + "(";
    }
    if (i_ >= in_.size()) return fail("a raw string that does not end");
    copy_until(close.c_str());
    return true;
}

bool Converter::run() {
    // A byte order mark would stand after the #line directive.
    if (at("\xEF\xBB\xBF")) i_ = 3;
    while (i_ < in_.size()) {
        char c = in_[i_];
        if (at("//")) {
            copy_until("\n");
        } else if (at("/*")) {
            copy_until("*/");
        } else if (c == '"' || c == '\'') {
            if (!literal(static_cast<Quote>(c), true)) return false;
        } else if (is_digit(c) || (c == '.' && is_digit(next(1)))) {
            copy_number();
        } else if (is_identifier_start(c)) {
            size_t start = i_;
            while (i_ < in_.size() && is_identifier_char(in_[i_])) copy_byte();
            const std::string word = in_.substr(start, i_ - start);
            char quote = next();
            bool encoded = word == "u8" || word == "u" || word == "U" || word == "L";
            bool raw = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (quote == '"' && raw && !raw_literal(word == "R")) return false;
            if ((quote == '"' || quote == '\'') && encoded && !literal(static_cast<Quote>(quote), false))
                return false;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            return fail("a non-ASCII character outside string literals and comments");
        } else {
            copy_byte();
        }
    }
    return true;
}

// The path as a string literal of the #line directive.
std::string quoted(const std::string& path) {
    std::string text = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"') text += '\\';
        text += c;
    }
    return text + "\"";
}

}  // namespace

bool cp932_literals(const std::string& source, const std::string& original_path, std::string& copy,
                    std::string& error) {
    copy = "#line 1 " + quoted(original_path) + "\n";
    Converter converter(source, copy);
    if (converter.run()) return true;
    error = converter.error();
    return false;
}
