// The terminal key decoder fed bytes and the times they arrive.
//
// Input: byte 0 holds flags, byte 1 is the terminal's erase byte, the rest
// is read in one of two ways.
//   flag 0x01  the terminal speaks UTF-8 (typed characters are converted to
//              CP932); else it sends Shift-JIS as it is
//   flag 0x02  keys: the rest is a list of whole keys (a letter, a lone
//              Escape, a cursor or editing key's escape sequence, Alt with a
//              letter, a character, a terminal's reply string), each sent
//              in one write, and what each
//              one decodes to is checked key by key; else raw: the rest is
//              pairs of (milliseconds since the pair before, byte), and only
//              the rules that hold for any bytes are checked
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "console/terminal_keys.h"
#include "fuzz_checks.h"

namespace {

using fuzz::require;

const Cp932Codec codec{};

// What the decoder gives at this point, all of it: typed bytes and named
// keys, each one event.
using Events = std::u16string;
Events drain(KeyDecoder& decoder) {
    Events keys;
    while (decoder.has_key()) keys.push_back(static_cast<char16_t>(decoder.next_key()));
    return keys;
}

// A string of bytes as the typed events they are.
Events typed_events(const std::string& bytes) {
    Events events;
    for (char b : bytes) events.push_back(static_cast<char16_t>(static_cast<unsigned char>(b)));
    return events;
}

// Rules for any input: a key is never the 0 byte (the readers would take it
// for the start of an extended key), a double-byte character is handed over
// whole, and nothing is a value no event has.
void check_keys(const Events& keys) {
    std::string typed_bytes;
    for (char16_t key : keys) {
        require(key != 0);
        require(key <= EVENT_REFUSED_CHARACTER);
        if (is_typed(static_cast<KeyEvent>(key))) typed_bytes.push_back(static_cast<char>(key));
        else {
            require(fuzz::whole_characters(reinterpret_cast<const unsigned char*>(typed_bytes.data()), typed_bytes.size()));
            typed_bytes.clear();
        }
    }
    require(fuzz::whole_characters(reinterpret_cast<const unsigned char*>(typed_bytes.data()), typed_bytes.size()));
}

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return next_ >= size_; }
    uint8_t take() { return next_ < size_ ? data_[next_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

void run_raw(KeyDecoder& decoder, Bytes& in) {
    int64_t now = 0;
    while (!in.empty()) {
        const uint8_t delay = in.take();
        const uint8_t byte = in.take();
        if (delay > 0) {
            now += delay;
            decoder.advance(now);
            require(!decoder.holds_escape() || decoder.escape_deadline() > now);
        }
        decoder.feed_byte(byte, now);
        if (decoder.holds_escape()) require(decoder.escape_deadline() == now + KeyDecoder::ESCAPE_GRACE_MS);
        check_keys(drain(decoder));
    }
    decoder.finish();
    require(!decoder.holds_escape());
    check_keys(drain(decoder));
}

// One key as a terminal sends it, and what it must decode to: exactly
// `expected`, or, for an escape sequence, nothing or one of the codes a
// sequence can give.
struct Key {
    std::string bytes;
    Events expected;
    bool sequence = false;
};

char16_t typed(unsigned char byte, unsigned char erase) { return byte == erase ? char16_t{KEY_BACKSPACE} : char16_t{byte}; }

void plain_key(Bytes& in, unsigned char erase, Key& key) {
    unsigned char b = in.take() & 0x7F;
    if (b == 0x1B) b = 'x';  // an Escape has keys of its own below
    key.bytes.push_back(static_cast<char>(b));
    if (b != 0) key.expected.push_back(typed(b, erase));
}

// ESC [, up to 23 parameter bytes, up to 2 intermediates, a final byte.
// "$" is left out of the intermediates: rxvt ends its Shift+key sequences
// with it, so the decoder takes it for a final byte.
void csi_key(Bytes& in, Key& key) {
    key.sequence = true;
    key.bytes = "\x1B[";
    const int parameters = in.take() % 24;
    for (int i = 0; i < parameters; i++) key.bytes.push_back(static_cast<char>(0x30 + in.take() % 16));
    const int intermediates = in.take() % 3;
    for (int i = 0; i < intermediates; i++) {
        char b = static_cast<char>(0x20 + in.take() % 16);
        key.bytes.push_back(b == '$' ? ' ' : b);
    }
    const char final_byte = static_cast<char>(0x40 + in.take() % 63);
    key.bytes.push_back(final_byte);
    const bool bare = parameters == 0 && intermediates == 0;
    // An X10 mouse report carries three raw bytes; the Linux console's F1 to
    // F5 are ESC [ [ and a letter.
    if (bare && final_byte == 'M')
        for (int i = 0; i < 3; i++) key.bytes.push_back(static_cast<char>(in.take()));
    if (bare && final_byte == '[') key.bytes.push_back(static_cast<char>(0x40 + in.take() % 63));
}

void ss3_key(Bytes& in, Key& key) {
    key.sequence = true;
    key.bytes = "\x1BO";
    key.bytes.push_back(static_cast<char>(0x40 + in.take() % 63));
}

// Alt with a printable letter: the Escape, then the letter.
void alt_key(Bytes& in, unsigned char erase, Key& key) {
    unsigned char b = static_cast<unsigned char>(0x20 + in.take() % 95);
    if (b == '[' || b == 'O' || b == ']') b = 'a';
    key.bytes = "\x1B";
    key.bytes.push_back(static_cast<char>(b));
    key.expected = Events{KEY_ESCAPE};
    key.expected.push_back(typed(b, erase));
}

// ESC ], up to 63 bytes of text (printable, or bytes of 0x80 and above),
// and BEL or ST: a reply that is swallowed whole.
void osc_string(Bytes& in, Key& key) {
    key.bytes = "\x1B]";
    const int length = in.take() % 64;
    for (int i = 0; i < length; i++) {
        unsigned char b = in.take();
        if (b < 0x20 || b == 0x7F) b = ';';
        key.bytes.push_back(static_cast<char>(b));
    }
    key.bytes += (in.take() & 1) ? "\x07" : "\x1B\\";
}

void utf8_character(Bytes& in, Key& key) {
    uint32_t code_point = 0x80u + ((static_cast<uint32_t>(in.take()) << 8 | in.take()) % 0xFF80u);
    if (code_point >= 0xD800 && code_point <= 0xDFFF) code_point = 0x3042;  // no surrogates in UTF-8
    unsigned char utf8[3];
    size_t length;
    if (code_point < 0x800) {
        utf8[0] = static_cast<unsigned char>(0xC0 | code_point >> 6);
        utf8[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        length = 2;
    } else {
        utf8[0] = static_cast<unsigned char>(0xE0 | code_point >> 12);
        utf8[1] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
        utf8[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        length = 3;
    }
    key.bytes.assign(reinterpret_cast<const char*>(utf8), length);
    unsigned char cp932[2];
    size_t count = codec.to_cp932(utf8, length, cp932);
    if (count == 1 && is_control_byte(cp932[0])) return;  // a C1 control is no text
    if (count == 0) key.expected = Events{EVENT_REFUSED_CHARACTER};  // no CP932 form: the bell
    else key.expected = typed_events(std::string(reinterpret_cast<const char*>(cp932), count));
}

void sjis_character(Bytes& in, Key& key) {
    unsigned char lead = in.take() | 0x80;
    key.bytes.push_back(static_cast<char>(lead));
    if (is_lead_byte(lead)) {
        unsigned char trail = in.take();
        if (!is_trail_byte(trail)) trail = 0x40;
        key.bytes.push_back(static_cast<char>(trail));
    }
    key.expected = typed_events(key.bytes);
}

Key next_key(Bytes& in, unsigned char erase, bool utf8) {
    Key key;
    switch (in.take() % 7) {
    case 0: plain_key(in, erase, key); break;
    case 1:  // a lone Escape
        key.bytes = "\x1B";
        key.expected = Events{KEY_ESCAPE};
        break;
    case 2: csi_key(in, key); break;
    case 3: ss3_key(in, key); break;
    case 4: alt_key(in, erase, key); break;
    case 5: osc_string(in, key); break;
    default:
        if (utf8) utf8_character(in, key);
        else sjis_character(in, key);
        break;
    }
    return key;
}

// A sequence gives a named key, never a typed byte nor the mark of a
// refused character.
bool sequence_code(char16_t key) { return key >= EVENT_UP && key < EVENT_REFUSED_CHARACTER; }

void run_keys(KeyDecoder& decoder, Bytes& in, unsigned char erase, bool utf8) {
    int64_t now = 0;
    while (!in.empty()) {
        const Key key = next_key(in, erase, utf8);
        decoder.feed(reinterpret_cast<const unsigned char*>(key.bytes.data()), key.bytes.size(), now);
        if (key.bytes == "\x1B") {
            require(decoder.holds_escape());
            now += KeyDecoder::ESCAPE_GRACE_MS;  // nothing follows in time
            decoder.advance(now);
        }
        require(!decoder.holds_escape());
        const Events keys = drain(decoder);
        if (key.sequence) {
            // No byte of the sequence comes through as text.
            require(keys.size() <= 1);
            require(keys.empty() || sequence_code(keys[0]));
        } else {
            require(keys == key.expected);
        }
        now += 1000;  // the next key comes later
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool utf8 = (data[0] & 0x01) != 0;
    const bool whole_keys = (data[0] & 0x02) != 0;
    KeyDecoder decoder(data[1], utf8 ? &codec : nullptr);
    // The erase byte as the decoder takes it: one that would hide break,
    // Enter or Escape (or none) leaves DEL.
    unsigned char erase = data[1];
    if (erase == 0 || erase == KEY_BREAK || erase == KEY_ENTER || erase == KEY_ESCAPE) erase = 0x7F;
    Bytes in(data + 2, size - 2);
    if (whole_keys) run_keys(decoder, in, erase, utf8);
    else run_raw(decoder, in);
    return 0;
}
