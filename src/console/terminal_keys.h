// Turns the bytes a terminal sends for keys into the bytes the key readers
// expect (console.h): cursor keys become the direct cursor codes KEY_RIGHT to
// KEY_DOWN, Delete KEY_DELETE, Insert KEY_MODE_SWITCH, the erase key
// KEY_BACKSPACE, typed UTF-8 its CP932 bytes, F1 a KEY_NONE marked as the help
// key (take_help); every other escape sequence is swallowed whole, and so is
// an operating system command string (ESC ] ... BEL or ESC \), the form of a
// terminal's replies about its colours and title.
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

    void feed(const unsigned char* bytes, size_t count, int64_t now);
    void feed_byte(unsigned char byte, int64_t now);
    // Time has passed with nothing read: an Escape whose grace time is over
    // becomes the Escape key.
    void advance(int64_t now);
    // The input has ended: a held Escape is the Escape key, anything else
    // unfinished is dropped.
    void finish();

    bool has_key() const { return count_ != 0; }
    // The next decoded byte; has_key() must be true.
    unsigned char next_key();
    // True once after next_key() gave an Escape that stands alone (its grace
    // time ran out, or another Escape followed it): the keys decoded after it
    // were typed after it, and must not count as waiting behind it, or the
    // readers would take an Escape and a quick arrow key as one pair and drop
    // both.
    bool take_alone();
    // True once after next_key() gave the help key (F1), whose byte is
    // KEY_NONE, the code the readers take for no key at all.
    bool take_help();
    // True once after next_key() gave the mark of a typed character that
    // CP932 has no form for (a KEY_NONE too): the reader rings the bell.
    bool take_refused();
    // An Escape is held back until escape_deadline() or the next byte.
    bool holds_escape() const { return state_ == ESCAPE || state_ == OSC_ESCAPE; }
    int64_t escape_deadline() const { return deadline_; }

private:
    enum State : uint8_t { GROUND, ESCAPE, CSI, SS3, LINUX_FKEY, MOUSE, OSC, OSC_ESCAPE };
    void ground(unsigned char byte, int64_t now);
    void escape(unsigned char byte, int64_t now);
    void sequence(unsigned char byte, int64_t now);
    void csi_final(unsigned char final_byte);
    void ss3_final(unsigned char final_byte);
    void abandon_sequence(unsigned char byte, int64_t now);
    void osc_string(unsigned char byte, int64_t now);
    bool character_byte(unsigned char byte);
    void character_complete();
    int first_parameter() const;
    void push(unsigned char byte, bool alone = false, bool help = false, bool refused = false);
    void push_help();

    unsigned char erase_byte_;
    const Cp932Codec* codec_;
    State state_ = GROUND;
    int64_t deadline_ = 0;
    // The escape sequence being read.
    char params_[16];
    int param_length_ = 0;
    int sequence_length_ = 0;
    bool intermediate_ = false;
    int mouse_bytes_left_ = 0;
    // The typed character being assembled (UTF-8, or a Shift-JIS lead byte).
    unsigned char char_[4];
    int char_length_ = 0;
    int char_needed_ = 0;
    // Alt with a non-ASCII character means nothing: the character is dropped.
    bool drop_character_ = false;
    // Decoded bytes waiting to be read.
    unsigned char queue_[QUEUE_SIZE];
    bool alone_[QUEUE_SIZE];
    bool help_[QUEUE_SIZE];
    bool refused_[QUEUE_SIZE];
    bool last_alone_ = false;
    bool last_help_ = false;
    bool last_refused_ = false;
    size_t head_ = 0;
    size_t count_ = 0;
};
