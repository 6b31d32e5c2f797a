// Reading option lines.  The rules are those of the table of letters, one
// byte after the other (apply_option_line_in_order).  A settings file can
// hold megabytes of text in section 0, and text is full of letters in no
// order, so apply_option_line reaches the same state another way: the bytes
// are taken 64 at a time, the letters with rules of their own are found by
// comparing whole blocks, and the letters that only switch or count a field
// are summed, byte by byte without a branch, and applied once when the lines
// of section 0 end.  Only the letters that need it are read one at a time.
// Without SSE2 (not an x86-64) the lines are read byte by byte.
#include "settings/bytes.h"
#include "settings/option_table.h"
#include "settings/options.h"
#include "settings/read_report.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// For every byte of an option line, the row of the table that reads it, or
// none for the bytes that are passed over.
struct LetterDispatch {
    const OptionLetter* row[256];
    LetterDispatch() : row{} {
        for (int i = 0; i < OPTION_LETTER_COUNT; i++) row[option_letters[i].letter] = &option_letters[i];
        // Lower-case letters act as their capitals.
        for (int c = 'a'; c <= 'z'; c++) row[c] = row[c - 32];
    }
};
const LetterDispatch dispatch;

void toggle(int16_t& field, const OptionLetter& row) { field = field == row.off ? row.on : row.off; }

// Counted letters step a value and wrap past their last value.
void step(int16_t& field, int16_t last) { field = static_cast<int16_t>(field >= last ? 0 : field + 1); }
void step(int16_t& field, const OptionLetter& row) { step(field, row.on); }

#if defined(__SSE2__)

constexpr int BLOCK = 64;

// Where the letters with rules of their own stand in a block of 64 bytes,
// bit i for byte i, each together with what the byte after it (and for "Q"
// the one after that) must be for the letter to act.
struct BlockMasks {
    uint64_t consuming;  // a letter that takes the next byte with it
    uint64_t quote;
    uint64_t r, k;
    uint64_t method;        // "Q"
    uint64_t follow_level;  // "Q", a digit, and a follow level 0 to 3
    uint64_t baud_rate;     // "("
    uint64_t drive;         // "[" and a letter
    uint64_t dictionary;    // "]" or "{", and 0 to 2
    uint64_t speed;         // "V" and 1 to 5
    uint64_t in_order;      // "J", "ﾊ", and "N" or "." before what may be a number
};

using Bytes = __m128i;

Bytes all(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
Bytes equal(Bytes x, unsigned char c) { return _mm_cmpeq_epi8(x, all(c)); }
// lowest <= x <= highest, unsigned.
Bytes within(Bytes x, unsigned char lowest, unsigned char highest) {
    Bytes offset = _mm_sub_epi8(x, all(lowest));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, all(static_cast<unsigned char>(highest - lowest))), offset);
}
// x <= highest, unsigned.
Bytes at_most(Bytes x, unsigned char highest) { return _mm_cmpeq_epi8(_mm_min_epu8(x, all(highest)), x); }
Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
// The 16 comparisons as bits, moved to their place in the block's mask.
uint64_t bits(Bytes x, unsigned shift) {
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(x))) << shift;
}
Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }

// p holds 64 bytes and the two after them.
BlockMasks block_masks(const unsigned char* p) {
    BlockMasks m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        const unsigned char* at = p + 16 * i;
        const Bytes b = _mm_loadu_si128(reinterpret_cast<const Bytes*>(at));
        const Bytes next = _mm_loadu_si128(reinterpret_cast<const Bytes*>(at + 1));
        const Bytes after = _mm_loadu_si128(reinterpret_cast<const Bytes*>(at + 2));
        // An ASCII letter of either case, by its lower case: no other byte becomes one.
        const Bytes lower = _mm_or_si128(b, all(0x20));
        const Bytes j = equal(lower, 'j'), l = equal(lower, 'l'), n = equal(lower, 'n'), q = equal(lower, 'q');
        const Bytes v = equal(lower, 'v'), dot = equal(b, '.'), paren = equal(b, '('), bracket = equal(b, '[');
        // The byte after as a digit's value: below 10 for a digit.
        const Bytes next_value = _mm_sub_epi8(next, all('0'));
        const Bytes next_digit = at_most(next_value, 9);
        const Bytes next_nonzero = _mm_xor_si128(equal(next, 0), all(0xFF));
        const Bytes next_letter = within(_mm_or_si128(next, all(0x20)), 'a', 'z');
        const Bytes next_one_to_five = at_most(_mm_sub_epi8(next_value, all(1)), 4);
        // Where read_decimal may find digits (white space, a sign, a digit)
        // lies within 0x01 to "9"; the few other bytes there only cost a look.
        const Bytes next_number = at_most(_mm_sub_epi8(next, all(1)), '9' - 1);
        const Bytes consuming = either(either(both(either(either(l, n), dot), next_nonzero), both(v, next_one_to_five)),
                                       either(both(paren, next_digit), both(bracket, next_letter)));
        const Bytes in_order = either(either(j, equal(b, 0xCA)), either(both(n, next_number), both(dot, next_nonzero)));
        const unsigned shift = 16 * static_cast<unsigned>(i);
        m.consuming |= bits(consuming, shift);
        m.quote |= bits(equal(b, '\''), shift);
        m.r |= bits(equal(lower, 'r'), shift);
        m.k |= bits(equal(lower, 'k'), shift);
        m.method |= bits(q, shift);
        m.follow_level |= bits(both(both(q, next_digit), within(after, '0', '3')), shift);
        m.baud_rate |= bits(paren, shift);
        m.drive |= bits(both(bracket, next_letter), shift);
        m.dictionary |= bits(both(either(equal(b, ']'), equal(b, '{')), at_most(next_value, 2)), shift);
        m.speed |= bits(both(v, next_one_to_five), shift);
        m.in_order |= bits(in_order, shift);
    }
    return m;
}

int highest_bit(uint64_t m) { return 63 - __builtin_clzll(m); }

// A SWAR count of the bits: the machine's own instruction is not there on
// every x86-64.
int bit_count(uint64_t m) {
    m = m - ((m >> 1) & 0x5555555555555555ULL);
    m = (m & 0x3333333333333333ULL) + ((m >> 2) & 0x3333333333333333ULL);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((m * 0x0101010101010101ULL) >> 56);
}

// Where in the line the letters stand whose last occurrence alone decides
// their field; they are read there once the line's blocks are through.
struct LastLetters {
    // The "Q" with a follow level comes before the last "Q" of all, which
    // sets the method after it.
    enum { FOLLOW_LEVEL, METHOD, BAUD_RATE, DRIVE, DICTIONARY, SPEED, COUNT };
    long at[COUNT] = {-1, -1, -1, -1, -1, -1};
    // Without a branch: most blocks of text have some of these letters, at random.
    void note(int letter, uint64_t m, size_t base) {
        const long here = static_cast<long>(base) + highest_bit(m | 1);
        at[letter] = m ? here : at[letter];
    }
    void read(const unsigned char* line) const {
        for (int letter = 0; letter < SPEED; letter++) {
            if (at[letter] < 0) continue;
            size_t i = static_cast<size_t>(at[letter]);
            read_code_letter(line, i, ascii_upper(line[i]));
        }
        // The speed digit of the last "V" with one; the "V" themselves are counted.
        if (at[SPEED] >= 0) option_state.speech_speed = static_cast<int16_t>(line[at[SPEED] + 1] - '1');
    }
};

// The letters read one at a time, in the order of the line: "J" and "ﾊ",
// which share the pin display control, and those that read a number.
void read_in_order(const unsigned char* line, size_t base, uint64_t events) {
    for (; events; events &= events - 1) {
        size_t i = base + static_cast<size_t>(__builtin_ctzll(events));
        if (ascii_upper(line[i]) == 'J') read_pin_display_letter(line[i], line[i + 1]);
        else read_code_letter(line, i, ascii_upper(line[i]));
    }
}

// c steps at once: around the count once the value is in its range.
void step_times(int16_t& field, int16_t last, uint64_t c) {
    for (; c > 0 && (field < 0 || field > last); c--) step(field, last);
    const uint64_t values = static_cast<uint64_t>(last + 1);
    if (c >= values) c = (values & (values - 1)) == 0 ? c & (values - 1) : c % values;
    field = static_cast<int16_t>((static_cast<uint64_t>(field) + c) % values);
}

// What each byte does to the letters that only switch or count a field,
// as two words: the switches it flips, one bit each (a switch read twice is
// as it was), and the counts it steps, 16 bits each.  Adding these up over
// the bytes of a line takes no branch and no store.  "K" is left to the
// blocks, where "R" resets it; "V" counts its device here.
struct LetterWords {
    struct Switch {
        int16_t* field;
        int16_t off, on;
    };
    struct Count {
        int16_t* field;
        int16_t last;
    };
    static constexpr int MAX_SWITCHES = 64;
    static constexpr int MAX_COUNTS = 4;
    uint64_t switches_of[256];  // by byte
    uint64_t steps_of[256];
    Switch switches[MAX_SWITCHES];
    Count counts[MAX_COUNTS];
    int switch_count = 0, count_count = 0;
    LetterWords() : switches_of{}, steps_of{}, switches{}, counts{} {
        for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
            const OptionLetter& row = option_letters[i];
            uint64_t switched = 0, stepped = 0;
            if (row.rule == LETTER_TOGGLE && switch_count < MAX_SWITCHES) {
                switched = 1ULL << switch_count;
                switches[switch_count++] = {&(option_state.*row.field), row.off, row.on};
            } else if (((row.rule == LETTER_COUNTED && row.letter != 'K') || row.letter == 'V') &&
                       count_count < MAX_COUNTS) {
                stepped = 1ULL << (16 * count_count);
                counts[count_count++] = {&(option_state.*row.field), row.letter == 'V' ? int16_t{7} : row.on};
            }
            switches_of[row.letter] = switched;
            steps_of[row.letter] = stepped;
            // Lower-case letters act as their capitals.
            if (row.letter >= 'A' && row.letter <= 'Z') {
                switches_of[row.letter + 32] = switched;
                steps_of[row.letter + 32] = stepped;
            }
        }
    }
};
const LetterWords letter_words;

// The switches flipped and the counts stepped in section 0 so far, applied
// when it ends: a switch holds one of its two values, so only the parity of
// its letters counts, and a count has room for 65,535 steps, 1,000 blocks
// of 64 bytes, before it must be applied.
uint64_t switches_flipped = 0;
uint64_t steps_counted = 0;
int blocks_counted = 0;

void apply_switches() {
    for (uint64_t flipped = switches_flipped; flipped; flipped &= flipped - 1) {
        const LetterWords::Switch& sw = letter_words.switches[__builtin_ctzll(flipped)];
        *sw.field = *sw.field == sw.off ? sw.on : sw.off;
    }
    switches_flipped = 0;
}

void apply_steps() {
    for (int k = 0; k < letter_words.count_count; k++) {
        uint64_t c = (steps_counted >> (16 * k)) & 0xFFFF;
        if (c) step_times(*letter_words.counts[k].field, letter_words.counts[k].last, c);
    }
    steps_counted = 0;
    blocks_counted = 0;
}

// "R" and "K" in a block: each "R" switches the raised face and, when it
// turns it off, sets the six-dot layout to 1; each "K" steps the layout.
// Only the last "R" that turned the face off and the "K" after it count.
void apply_face_and_layout(uint64_t r, uint64_t k) {
    OptionState& s = option_state;
    if (r == 0) {
        if (k) step_times(s.six_dot_layout, 5, static_cast<uint64_t>(bit_count(k)));
        return;
    }
    const int16_t first = s.braille_raised == 0 ? 1 : 0;  // the face after the first "R"
    const int letters = bit_count(r);
    s.braille_raised = static_cast<int16_t>(first ^ ((letters - 1) & 1));
    // The n-th "R" (from 0) leaves the face at first ^ (n & 1): off for n of
    // the parity of `first`.
    const int top = highest_bit(r);
    int reset = -1;
    if (((letters - 1) & 1) == first) reset = top;
    else if (letters >= 2) reset = highest_bit(r & ~(1ULL << top));
    if (reset < 0) {
        step_times(s.six_dot_layout, 5, static_cast<uint64_t>(bit_count(k)));
        return;
    }
    s.six_dot_layout = 1;
    step_times(s.six_dot_layout, 5, static_cast<uint64_t>(bit_count((k >> reset) >> 1)));
}

// `slack`: how many bytes after the line's NUL may be read (and are never
// acted on); a block that would read further is read from a copy.
void read_in_blocks(const unsigned char* line, size_t length, size_t slack) {
    uint64_t carry = 0;
    unsigned char tail[BLOCK + 16];
    LastLetters last;
    size_t base = 0;
    while (base < length) {
        // A block is read with the two bytes after it.
        const unsigned char* p = line + base;
        if (base + BLOCK + 2 > length + 1 + slack) {
            size_t rest = length - base;
            std::memcpy(tail, p, rest);
            std::memset(tail + rest, 0, sizeof tail - rest);
            p = tail;
        }
        const size_t live = length - base < BLOCK ? length - base : BLOCK;
        const uint64_t live_bytes = live == BLOCK ? ~0ULL : (1ULL << live) - 1;
        const BlockMasks m = block_masks(p);
        // Each byte's masks depend on it and the bytes after it, so those
        // before the line's NUL are right whatever follows the NUL.
        const uint64_t consumed = taken_bytes(m.consuming, carry);
        uint64_t scanned = ~consumed & live_bytes;
        // A quote takes the text after it: the block ends there, and reading
        // goes on after the text.
        const uint64_t quotes = m.quote & scanned;
        const size_t end = quotes ? static_cast<size_t>(__builtin_ctzll(quotes)) : live;
        const uint64_t before_end = end == BLOCK ? ~0ULL : (1ULL << end) - 1;
        scanned &= before_end;

        // Two sums each, so that a byte need not wait for the one before it.
        uint64_t flipped[2] = {0, 0}, stepped[2] = {0, 0};
        size_t i = 0;
        for (; i + 2 <= end; i += 2) {
            flipped[0] ^= letter_words.switches_of[p[i]];
            stepped[0] += letter_words.steps_of[p[i]];
            flipped[1] ^= letter_words.switches_of[p[i + 1]];
            stepped[1] += letter_words.steps_of[p[i + 1]];
        }
        if (i < end) {
            flipped[0] ^= letter_words.switches_of[p[i]];
            stepped[0] += letter_words.steps_of[p[i]];
        }
        for (uint64_t c = consumed & before_end; c; c &= c - 1) {
            const unsigned char b = p[__builtin_ctzll(c)];
            flipped[0] ^= letter_words.switches_of[b];
            stepped[0] -= letter_words.steps_of[b];
        }
        switches_flipped ^= flipped[0] ^ flipped[1];
        steps_counted += stepped[0] + stepped[1];
        if (++blocks_counted == 1000) apply_steps();

        last.note(LastLetters::FOLLOW_LEVEL, m.follow_level & scanned, base);
        last.note(LastLetters::METHOD, m.method & scanned, base);
        last.note(LastLetters::BAUD_RATE, m.baud_rate & scanned, base);
        last.note(LastLetters::DRIVE, m.drive & scanned, base);
        last.note(LastLetters::DICTIONARY, m.dictionary & scanned, base);
        last.note(LastLetters::SPEED, m.speed & scanned, base);
        apply_face_and_layout(m.r & scanned, m.k & scanned);
        read_in_order(line, base, m.in_order & scanned);

        if (quotes) {
            base = read_code_letter(line, base + end, '\'');
            carry = 0;
        } else {
            base += BLOCK;
        }
    }
    last.read(line);
}

#endif

}  // namespace

void apply_option_line_in_order(const char* text) {
    const unsigned char* line = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (unsigned char byte = line[i]) {
        const OptionLetter* row = dispatch.row[byte];
        if (row == nullptr) {
            i++;  // digits, blanks and everything else are passed over
        } else if (row->rule == LETTER_TOGGLE) {
            toggle(option_state.*row->field, *row);
            i++;
        } else if (row->rule == LETTER_COUNTED) {
            step(option_state.*row->field, *row);
            i++;
        } else {
            i = read_code_letter(line, i, ascii_upper(byte));
        }
    }
}

void begin_option_lines() {}

void read_option_text(const char* text, size_t length, size_t slack) {
#if defined(__SSE2__)
    // A report hears of every letter whose number or drive is not taken,
    // wherever it stands in the line, so the line is read letter by letter
    // then; the state comes out the same.
    if (read_report_wanted()) return apply_option_line_in_order(text);
    read_in_blocks(reinterpret_cast<const unsigned char*>(text), length, slack);
#else
    (void)length;
    (void)slack;
    apply_option_line_in_order(text);
#endif
}

void end_option_lines() {
#if defined(__SSE2__)
    apply_switches();
    apply_steps();
#endif
}

void apply_option_line(const char* text) {
    begin_option_lines();
    read_option_text(text, std::strlen(text), 0);
    end_option_lines();
}
