#include "console/terminal_keys.h"

#include <cstring>

#include "console/console.h"
#include "console/escapes.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "text/sjis.h"

// What termios has in place of a key that is switched off.
constexpr unsigned char KEY_DISABLED = 0;

static unsigned char usable_erase_byte(unsigned char erase_byte) {
    // A disabled erase key, or one that would hide break, Enter or Escape,
    // leaves the usual DEL.
    if (erase_byte == KEY_DISABLED || erase_byte == KEY_BREAK || erase_byte == KEY_ENTER || erase_byte == KEY_ESCAPE)
        return KEY_DELETE;
    return erase_byte;
}

KeyDecoder::KeyDecoder(unsigned char erase_byte, const Cp932Codec* codec)
    : erase_byte_(usable_erase_byte(erase_byte)), codec_(codec) {
    reset();
}

void KeyDecoder::reset() {
    state_ = GROUND;
    deadline_ = 0;
    param_length_ = 0;
    sequence_length_ = 0;
    intermediate_ = false;
    mouse_bytes_left_ = 0;
    sequence_kept_ = 0;
    last_alone_ = false;
    char_length_ = 0;
    char_needed_ = 0;
    drop_character_ = false;
    head_ = 0;
    count_ = 0;
}

bool KeyDecoder::learn_key(KeyEvent key, const char* sequence) {
    if (sequence == nullptr || learned_count_ == LEARNED_MAX) return false;
    size_t length = std::strlen(sequence);
    // ESC, the introducer, at least a final byte, and room for all of it.
    if (length < 3 || length >= LEARNED_LENGTH || static_cast<unsigned char>(sequence[0]) != ESC_BYTE) return false;
    const unsigned char introducer = static_cast<unsigned char>(sequence[1]);
    if (introducer != CSI_INTRODUCER && introducer != 'O') return false;
    for (size_t i = 2; i + 1 < length; i++) {
        unsigned char byte = static_cast<unsigned char>(sequence[i]);
        if (!is_csi_parameter_byte(byte) && !is_csi_intermediate_byte(byte)) return false;
    }
    if (!is_csi_final_byte(static_cast<unsigned char>(sequence[length - 1]))) return false;
    Learned& learned = learned_[learned_count_++];
    learned.key = key;
    std::memcpy(learned.sequence, sequence + 1, length);  // its NUL too
    return true;
}

void KeyDecoder::push(KeyEvent key, bool alone) {
    if (count_ == QUEUE_SIZE) return;  // the caller reads far less than this at a time
    size_t at = (head_ + count_) % QUEUE_SIZE;
    queue_[at] = key;
    alone_[at] = alone;
    count_++;
}

KeyEvent KeyDecoder::next_key() {
    KeyEvent key = queue_[head_];
    last_alone_ = alone_[head_];
    head_ = (head_ + 1) % QUEUE_SIZE;
    count_--;
    return key;
}

bool KeyDecoder::take_alone() {
    bool alone = last_alone_;
    last_alone_ = false;
    return alone;
}

void KeyDecoder::feed(const unsigned char* bytes, size_t count, int64_t now) {
    for (size_t i = 0; i < count; i++) feed_byte(bytes[i], now);
}

void KeyDecoder::feed_byte(unsigned char byte, int64_t now) {
    switch (state_) {
    case GROUND: ground(byte, now); break;
    case ESCAPE: escape(byte, now); break;
    case CSI:
    case SS3: sequence(byte, now); break;
    case LINUX_FKEY:
        // The Linux console's F1 to F5: ESC [ [ and one letter.
        if (is_csi_final_byte(byte)) {
            state_ = GROUND;
            if (byte == 'A') push(EVENT_F1);
        } else {
            abandon_sequence(byte, now);
        }
        break;
    case MOUSE:
        if (--mouse_bytes_left_ == 0) state_ = GROUND;
        break;
    case OSC:
    case OSC_ESCAPE: osc_string(byte, now); break;
    }
}

void KeyDecoder::advance(int64_t now) {
    // An Escape after an unfinished string is the Escape key as well.
    if (holds_escape() && now >= deadline_) {
        push(typed(KEY_ESCAPE), true);
        state_ = GROUND;
    }
}

void KeyDecoder::finish() {
    if (holds_escape()) push(typed(KEY_ESCAPE), true);
    state_ = GROUND;
    char_length_ = 0;
    char_needed_ = 0;
    drop_character_ = false;
}

void KeyDecoder::ground(unsigned char byte, int64_t now) {
    if (char_needed_ > 0 && character_byte(byte)) return;
    if (byte == EXTENDED_KEY_PREFIX) return;  // Ctrl+Space: the readers would take it for one
    if (byte == ESC_BYTE) {
        state_ = ESCAPE;
        deadline_ = now + ESCAPE_GRACE_MS;
        drop_character_ = false;
        return;
    }
    if (byte < 0x80) {
        drop_character_ = false;
        push_byte(byte == erase_byte_ ? static_cast<unsigned char>(KEY_BACKSPACE) : byte);
        return;
    }
    char_[0] = byte;
    char_length_ = 1;
    if (codec_) {
        int length = utf8_sequence_length(byte);
        if (length < 2) {  // cannot start a UTF-8 character: dropped
            char_length_ = 0;
            drop_character_ = false;
            return;
        }
        char_needed_ = length - 1;
    } else if (is_lead_byte(byte)) {
        char_needed_ = 1;
    } else {
        character_complete();  // half-width katakana and other single bytes
    }
}

// Adds a byte to the character being assembled; false when it cannot belong
// to it, in which case the unfinished character is dropped.
bool KeyDecoder::character_byte(unsigned char byte) {
    bool belongs = codec_ ? (byte & 0xC0) == 0x80 : is_trail_byte(byte);
    if (!belongs) {
        char_length_ = 0;
        char_needed_ = 0;
        drop_character_ = false;
        return false;
    }
    char_[char_length_++] = byte;
    if (--char_needed_ == 0) character_complete();
    return true;
}

void KeyDecoder::character_complete() {
    int length = char_length_;
    char_length_ = 0;
    if (drop_character_) {
        drop_character_ = false;
        return;
    }
    if (!codec_) {
        for (int i = 0; i < length; i++) push_byte(char_[i]);
        return;
    }
    unsigned char cp932[2];
    size_t count = codec_->to_cp932(char_, static_cast<size_t>(length), cp932);
    // A character CP932 lacks is refused (no field could hold it, and the
    // file not give it back): no key, but a mark for the bell.  A C1
    // control is not text either, and is dropped.
    if (count == 0) return push(EVENT_REFUSED_CHARACTER);
    if (count == 1 && is_control_byte(cp932[0])) return;
    for (size_t i = 0; i < count; i++) push_byte(cp932[i]);
}

void KeyDecoder::escape(unsigned char byte, int64_t now) {
    if (byte == OSC_INTRODUCER) {
        state_ = OSC;
        return;
    }
    if (byte == CSI_INTRODUCER || byte == 'O') {
        state_ = byte == CSI_INTRODUCER ? CSI : SS3;
        param_length_ = 0;
        sequence_length_ = 0;
        intermediate_ = false;
        sequence_[0] = static_cast<char>(byte);
        sequence_kept_ = 1;
        return;
    }
    if (byte == ESC_BYTE) {  // Escape pressed twice: the first stands alone
        push(typed(KEY_ESCAPE), true);
        deadline_ = now + ESCAPE_GRACE_MS;
        return;
    }
    state_ = GROUND;
    if (byte >= 0x80) {
        // Alt with a non-ASCII character: the readers would drop the Escape
        // and the lead byte but keep the trail byte, so drop it all here.
        drop_character_ = true;
        ground(byte, now);
        return;
    }
    // Alt+letter: the Escape with the letter waiting right behind it.
    push(typed(KEY_ESCAPE));
    ground(byte, now);
}

// ECMA-48: parameter bytes, intermediate bytes, one final byte.
void KeyDecoder::sequence(unsigned char byte, int64_t now) {
    if (++sequence_length_ > MAX_SEQUENCE) {
        state_ = GROUND;
        return;
    }
    if (state_ == CSI && sequence_length_ == 1 && byte == '[') {
        state_ = LINUX_FKEY;
        return;
    }
    // Kept to be held against the learned sequences, as far as one could be
    // as long; a longer one is none of them.
    if (sequence_kept_ < sizeof sequence_) sequence_[sequence_kept_] = static_cast<char>(byte);
    sequence_kept_++;
    if (is_csi_parameter_byte(byte)) {
        if (param_length_ < static_cast<int>(sizeof(params_))) params_[param_length_++] = static_cast<char>(byte);
        return;
    }
    if (is_csi_intermediate_byte(byte)) {
        // rxvt ends a Shift+key sequence with '$' in place of '~'.
        if (state_ == CSI && byte == '$' && param_length_ > 0 && params_[0] <= '9') {
            sequence_final(byte);
            return;
        }
        intermediate_ = true;
        return;
    }
    if (is_csi_final_byte(byte)) {
        sequence_final(byte);
        return;
    }
    abandon_sequence(byte, now);
}

// A byte that cannot be part of a sequence ends it: the sequence is dropped
// and the byte decoded afresh, so Ctrl+C still breaks.
void KeyDecoder::abandon_sequence(unsigned char byte, int64_t now) {
    state_ = GROUND;
    feed_byte(byte, now);
}

// An operating system command string: a terminal's reply about its colours
// ("ESC ] 11;rgb:0000/0000/0000 ESC \\") or title, which may come late, long
// after whoever asked for it has gone.  It ends at BEL or at ST (ESC \\).
// Its text is printable; any other control byte (Enter, an arrow's Escape, a
// break) ends it unfinished and is decoded afresh, so a stray ESC ] cannot
// swallow the keys typed after it.
void KeyDecoder::osc_string(unsigned char byte, int64_t now) {
    if (state_ == OSC_ESCAPE) {
        state_ = GROUND;
        if (byte == ST_FINAL) return;
        // An Escape that starts something else: the string ended before it.
        state_ = ESCAPE;
        deadline_ = now + ESCAPE_GRACE_MS;
        escape(byte, now);
        return;
    }
    if (byte == BEL_BYTE) {
        state_ = GROUND;
    } else if (byte == ESC_BYTE) {
        state_ = OSC_ESCAPE;
        deadline_ = now + ESCAPE_GRACE_MS;
    } else if (byte < 0x20) {  // a control byte other than those two
        abandon_sequence(byte, now);
    }
}

// The number before the first ";", or -1 when there is none.  A number too
// long for any key stays at a value no key has, instead of overflowing into
// one that some key has.
int KeyDecoder::first_parameter() const {
    constexpr int NO_KEY = 100000;
    int value = -1;
    for (int i = 0; i < param_length_ && params_[i] >= '0' && params_[i] <= '9'; i++) {
        value = (value < 0 ? 0 : value * 10) + (params_[i] - '0');
        if (value >= NO_KEY) return NO_KEY;
    }
    return value;
}

// What no key is.
constexpr KeyEvent NO_EVENT = static_cast<KeyEvent>(0xFFFF);

// The cursor keys' final bytes, after ESC [ and after ESC O; Home and End,
// which xterm and VTE send as ESC [ H and ESC [ F, or ESC O H and ESC O F in
// the cursor keys' application mode.  F1 ends in P after ESC O (xterm and
// most of today's terminals), and after ESC [ with modifiers (ESC [ 1 ; 2 P).
static KeyEvent final_key(unsigned char final_byte) {
    switch (final_byte) {
    case 'A': return EVENT_UP;
    case 'B': return EVENT_DOWN;
    case 'C': return EVENT_RIGHT;
    case 'D': return EVENT_LEFT;
    case 'H': return EVENT_HOME;
    case 'F': return EVENT_END;
    case 'P': return EVENT_F1;
    default: return NO_EVENT;
    }
}

// The editing keys by the VT220's key number, ESC [ n ~: Home (1; the Linux
// console, tmux, GNU screen), Insert, Delete, End (4), Page Up, Page Down;
// rxvt's F1 is 11.  rxvt's own Home and End (7, 8) are known only from its
// terminfo entry: others send them for F-keys of their own.
static KeyEvent vt_key(int number) {
    switch (number) {
    case 1: return EVENT_HOME;
    case 2: return EVENT_INSERT;
    case 3: return EVENT_DELETE;
    case 4: return EVENT_END;
    case 5: return EVENT_PAGE_UP;
    case 6: return EVENT_PAGE_DOWN;
    case 11: return EVENT_F1;
    default: return NO_EVENT;
    }
}

KeyEvent KeyDecoder::csi_key(unsigned char final_byte) const {
    // Intermediates or a private marker ('<' to '?'): reports and replies, no key.
    if (intermediate_ || (param_length_ > 0 && params_[0] >= '<')) return NO_EVENT;
    // Modifiers (ESC [ 1 ; 5 A) do not change what a key does.
    KeyEvent key = final_key(final_byte);
    if (key != NO_EVENT) return key;
    // '~' in xterm, the Linux console and tmux; rxvt marks Ctrl with '^',
    // Shift with '$' and both with '@'.
    if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') return vt_key(first_parameter());
    return NO_EVENT;
}

// The key of a learned sequence the one just ended is, if any.
KeyEvent KeyDecoder::learned_key() const {
    if (sequence_kept_ >= sizeof sequence_) return NO_EVENT;
    for (int i = 0; i < learned_count_; i++) {
        const Learned& learned = learned_[i];
        if (std::strlen(learned.sequence) == sequence_kept_ && std::memcmp(learned.sequence, sequence_, sequence_kept_) == 0)
            return learned.key;
    }
    return NO_EVENT;
}

void KeyDecoder::sequence_final(unsigned char final_byte) {
    const bool csi = state_ == CSI;
    state_ = GROUND;
    if (csi && final_byte == 'M' && param_length_ == 0 && !intermediate_) {
        // An X10 mouse report: three raw bytes (button, column, row) follow.
        state_ = MOUSE;
        mouse_bytes_left_ = 3;
        return;
    }
    // Cursor keys and F1 in the terminal's application mode (ESC O A, and
    // ESC O 5 C from an old xterm with a modifier), Home and End; the keypad
    // and F2-F4 mean nothing here.
    KeyEvent key = csi ? csi_key(final_byte) : final_key(final_byte);
    // What the sequences known today mean stays; a learned one is taken
    // only for a sequence that means nothing by itself.
    if (key == NO_EVENT) key = learned_key();
    if (key != NO_EVENT) push(key);
}
