// Turns the bytes a terminal sends for keys into the keys the key readers
// take (KeyEvent, console.h): the sequences of the cursor keys, Insert,
// Delete, Home, End, Page Up, Page Down and F1 become those keys by name;
// typed UTF-8 becomes its CP932 bytes, and the erase key KEY_BACKSPACE's byte
// (Ctrl+H); every other byte is itself.  Any other escape sequence is
// swallowed whole, and so is an operating system command string (ESC ] ...
// BEL or ESC \), the form of a terminal's replies about its colours and
// title.
//
// The sequences it knows by itself are those terminals send today, whatever
// TERM says (keys from a pipe get the same): besides, a terminal's own
// sequences for keys may be taught (learn_key), from its terminfo entry.
//
// A pure object: it is fed bytes and the time they were read, and keeps no
// descriptor, so the rules (the lone Escape above all) can be checked without
// a terminal.  Times are milliseconds on any steady clock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/console.h"

class Cp932Codec;

class KeyDecoder {
public:
    // How long an Escape waits for the rest of a sequence before it counts as
    // the Escape key itself.  Terminals send a key's sequence in one write,
    // so its bytes arrive together; a person cannot type that fast.
    static constexpr int64_t ESCAPE_GRACE_MS = 25;
    // An escape sequence longer than this is garbage, not a key: it is
    // dropped and decoding starts afresh.
    static constexpr int MAX_SEQUENCE = 32;
    static constexpr size_t QUEUE_SIZE = 128;

    // `erase_byte`: what the terminal's erase (Backspace) key sends.
    // `codec`: converts typed UTF-8 to CP932; nullptr when the terminal
    // already sends Shift-JIS, which then passes unchanged.
    explicit KeyDecoder(unsigned char erase_byte = KEY_DELETE, const Cp932Codec* codec = nullptr);
    void reset();
    // The sequence a terminal sends for a key, as its terminfo entry gives
    // it (ESC first): decoded as that key where the sequence means nothing
    // by itself.  One that this decoder cannot tell apart (not ESC [ or ESC O
    // and a final byte, or too long), or more than LEARNED_MAX, is left out.
    static constexpr int LEARNED_MAX = 4;
    static constexpr size_t LEARNED_LENGTH = 16;  // with its NUL, and the Escape
    bool learn_key(KeyEvent key, const char* sequence);

    void feed(const unsigned char* bytes, size_t count, int64_t now);
    void feed_byte(unsigned char byte, int64_t now);
    // Time has passed with nothing read: an Escape whose grace time is over
    // becomes the Escape key.
    void advance(int64_t now);
    // The input has ended: a held Escape is the Escape key, anything else
    // unfinished is dropped.
    void finish();

    bool has_key() const { return count_ != 0; }
    // The next decoded key; has_key() must be true.
    KeyEvent next_key();
    // True once after next_key() gave an Escape that stands alone (its grace
    // time ran out, or another Escape followed it): the keys decoded after it
    // were typed after it, and must not count as waiting behind it, or the
    // readers would take an Escape and a quick arrow key as one pair and drop
    // both.
    bool take_alone();
    // An Escape is held back until escape_deadline() or the next byte.
    bool holds_escape() const { return state_ == ESCAPE || state_ == OSC_ESCAPE; }
    int64_t escape_deadline() const { return deadline_; }

private:
    enum State : uint8_t { GROUND, ESCAPE, CSI, SS3, LINUX_FKEY, MOUSE, OSC, OSC_ESCAPE };
    void ground(unsigned char byte, int64_t now);
    void escape(unsigned char byte, int64_t now);
    void sequence(unsigned char byte, int64_t now);
    void sequence_final(unsigned char final_byte);
    KeyEvent csi_key(unsigned char final_byte) const;
    KeyEvent learned_key() const;
    void abandon_sequence(unsigned char byte, int64_t now);
    void osc_string(unsigned char byte, int64_t now);
    bool character_byte(unsigned char byte);
    void character_complete();
    int first_parameter() const;
    void push(KeyEvent key, bool alone = false);
    void push_byte(unsigned char byte) { push(typed(byte)); }

    unsigned char erase_byte_;
    const Cp932Codec* codec_;
    State state_ = GROUND;
    int64_t deadline_ = 0;
    // The escape sequence being read.
    char params_[16];
    int param_length_ = 0;
    int sequence_length_ = 0;
    bool intermediate_ = false;
    // Its bytes after the Escape, as far as a learned one could be as long.
    char sequence_[LEARNED_LENGTH];
    size_t sequence_kept_ = 0;
    struct Learned {
        KeyEvent key;
        char sequence[LEARNED_LENGTH];  // after the Escape
    };
    Learned learned_[LEARNED_MAX];
    int learned_count_ = 0;
    int mouse_bytes_left_ = 0;
    // The typed character being assembled (UTF-8, or a Shift-JIS lead byte).
    unsigned char char_[4];
    int char_length_ = 0;
    int char_needed_ = 0;
    // Alt with a non-ASCII character means nothing: the character is dropped.
    bool drop_character_ = false;
    // Decoded keys waiting to be read.
    KeyEvent queue_[QUEUE_SIZE];
    bool alone_[QUEUE_SIZE];
    bool last_alone_ = false;
    size_t head_ = 0;
    size_t count_ = 0;
};
