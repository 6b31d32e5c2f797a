// Reading option lines.  The rules are those of the table of letters, one
// byte after the other (apply_option_line_in_order).  A settings file can
// hold megabytes of text in section 0, and text is full of letters in no
// order, so apply_option_line reaches the same state another way: the bytes
// are taken 64 at a time, the letters with rules of their own are found by
// comparing whole blocks, and the letters that only switch or count a field
// are summed without a branch and applied once when the lines of section 0
// end.  Only the letters that need it are read one at a time.  The blocks
// are compared with SSE2 and summed from a table by byte, or, where the
// processor has AVX2 (looked at once, at start), compared 32 bytes at a time
// and summed from tables by half byte, in vector registers.  Without SSE2
// (not an x86-64) the lines are read byte by byte.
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

// The comparisons of a block, 16 bytes at a time with SSE2, which every
// x86-64 has, or 32 at a time with AVX2 where the processor has it
// (read_in_blocks_avx2).  The same code reads the block with either set.
struct Sse2 {
    using Bytes = __m128i;
    static constexpr int WIDTH = 16;
    static Bytes load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const Bytes*>(p)); }
    static Bytes all(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
    static Bytes equal(Bytes x, Bytes y) { return _mm_cmpeq_epi8(x, y); }
    static Bytes minus(Bytes x, Bytes y) { return _mm_sub_epi8(x, y); }
    static Bytes lowest(Bytes x, Bytes y) { return _mm_min_epu8(x, y); }
    static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
    static Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
    static Bytes differ(Bytes a, Bytes b) { return _mm_xor_si128(a, b); }
    // The comparisons as bits, moved to their place in the block's mask.
    static uint64_t bits(Bytes x, unsigned shift) {
        return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(x))) << shift;
    }
};

#if defined(__GNUC__) && defined(__x86_64__)
#define KCFG_AVX2 1
// Code for processors with AVX2 (and the population count, which all of
// them have), chosen at run time: the program itself is built for every
// x86-64.
#define AVX2_CODE __attribute__((target("avx2,popcnt")))
#include <immintrin.h>

// Every byte value 32 times, for the comparisons: written at start, so that
// the compiler reads them as operands from memory rather than building each
// one in a register, of which a block's comparisons need more than there are.
struct Splats {
    alignas(32) unsigned char of[256][32];
    Splats() {
        for (int c = 0; c < 256; c++) std::memset(of[c], c, sizeof of[c]);
    }
};
Splats splats;

struct Avx2 {
    using Bytes = __m256i;
    static constexpr int WIDTH = 32;
    AVX2_CODE static Bytes load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const Bytes*>(p));
    }
    AVX2_CODE static Bytes all(unsigned char c) {
        return _mm256_load_si256(reinterpret_cast<const Bytes*>(splats.of[c]));
    }
    AVX2_CODE static Bytes equal(Bytes x, Bytes y) { return _mm256_cmpeq_epi8(x, y); }
    AVX2_CODE static Bytes minus(Bytes x, Bytes y) { return _mm256_sub_epi8(x, y); }
    AVX2_CODE static Bytes lowest(Bytes x, Bytes y) { return _mm256_min_epu8(x, y); }
    AVX2_CODE static Bytes both(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
    AVX2_CODE static Bytes either(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
    AVX2_CODE static Bytes differ(Bytes a, Bytes b) { return _mm256_xor_si256(a, b); }
    AVX2_CODE static uint64_t bits(Bytes x, unsigned shift) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(x))) << shift;
    }
};
#endif

namespace sse2 {
using V = Sse2;
#include "settings/option_block_masks.h"
}  // namespace sse2

#if defined(KCFG_AVX2)
// The same, each function compiled for AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt")
#endif
namespace avx2 {
using V = Avx2;
#include "settings/option_block_masks.h"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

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

// The sums of a block by its bytes, one table look-up each: the bytes up to
// the block's end, less those the letter before them took.
struct TableSums {
    uint64_t flipped = 0;
    uint64_t add(const unsigned char* p, size_t end, uint64_t consumed, uint64_t) {
        // Two sums each, so that a byte need not wait for the one before it.
        uint64_t flips[2] = {0, 0}, stepped[2] = {0, 0};
        size_t i = 0;
        for (; i + 2 <= end; i += 2) {
            flips[0] ^= letter_words.switches_of[p[i]];
            stepped[0] += letter_words.steps_of[p[i]];
            flips[1] ^= letter_words.switches_of[p[i + 1]];
            stepped[1] += letter_words.steps_of[p[i + 1]];
        }
        if (i < end) {
            flips[0] ^= letter_words.switches_of[p[i]];
            stepped[0] += letter_words.steps_of[p[i]];
        }
        for (uint64_t c = consumed; c; c &= c - 1) {
            const unsigned char b = p[__builtin_ctzll(c)];
            flips[0] ^= letter_words.switches_of[b];
            stepped[0] -= letter_words.steps_of[b];
        }
        flipped ^= flips[0] ^ flips[1];
        return stepped[0] + stepped[1];
    }
    void finish() { switches_flipped ^= flipped; }
};

// `slack`: how many bytes after the line's NUL may be read (and are never
// acted on); a block that would read further is read from a copy.
template <BlockMasks (*block_masks)(const unsigned char*), class Sums>
void read_blocks(const unsigned char* line, size_t length, size_t slack) {
    uint64_t carry = 0;
    unsigned char tail[BLOCK + 16];
    LastLetters last;
    Sums sums;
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

        steps_counted += sums.add(p, end, consumed & before_end, scanned);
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
    sums.finish();
    last.read(line);
}

void read_in_blocks_sse2(const unsigned char* line, size_t length, size_t slack) {
    read_blocks<sse2::block_masks, TableSums>(line, length, slack);
}

#if defined(KCFG_AVX2)

// The sums of a block by 32 bytes at a time.  A byte's low and high half
// each pick a byte of bits from a table of 16 (vpshufb): a switch has one
// bit, set in the entry of its low half and in those of its high halves,
// so the two agree on that bit only for the switch's own bytes (its
// letter's two cases differ in the high half alone).  Eight switches share
// a byte, so four tables hold 32 switches; their bits are added up (as
// parity) in one register each for the whole line.  The counts are bits of
// their own table, counted from the mask of each.
struct NibbleTables {
    static constexpr int GROUPS = 4;
    alignas(16) unsigned char switch_low[GROUPS][16], switch_high[GROUPS][16];
    alignas(16) unsigned char count_low[16], count_high[16];  // count k at bit 7 - k
    bool usable = true;  // every byte finds in them what the table of letters gives it
    NibbleTables() : switch_low{}, switch_high{}, count_low{}, count_high{} {
        for (int b = 0; b < 256; b++) {
            for (uint64_t s = letter_words.switches_of[b]; s; s &= s - 1) {
                const int j = __builtin_ctzll(s);
                if (j >= 8 * GROUPS) {
                    usable = false;
                    continue;
                }
                switch_low[j / 8][b & 15] |= static_cast<unsigned char>(1 << (j % 8));
                switch_high[j / 8][b >> 4] |= static_cast<unsigned char>(1 << (j % 8));
            }
            for (int k = 0; k < 4; k++) {
                if (((letter_words.steps_of[b] >> (16 * k)) & 0xFFFF) == 0) continue;
                count_low[b & 15] |= static_cast<unsigned char>(0x80 >> k);
                count_high[b >> 4] |= static_cast<unsigned char>(0x80 >> k);
            }
        }
        for (int b = 0; b < 256; b++) {
            uint64_t switches = 0, steps = 0;
            for (int g = 0; g < GROUPS; g++)
                switches |= static_cast<uint64_t>(switch_low[g][b & 15] & switch_high[g][b >> 4]) << (8 * g);
            for (int k = 0; k < 4; k++)
                if (count_low[b & 15] & count_high[b >> 4] & (0x80 >> k)) steps |= 1ULL << (16 * k);
            if (switches != letter_words.switches_of[b] || steps != letter_words.steps_of[b]) usable = false;
        }
    }
};
const NibbleTables nibbles;

struct NibbleSums {
    __m256i flips[NibbleTables::GROUPS];
    AVX2_CODE NibbleSums() {
        for (__m256i& f : flips) f = _mm256_setzero_si256();
    }
    AVX2_CODE static __m256i table(const unsigned char* t) {
        return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
    }
    // Bit i of m as byte i, all ones or zero.
    AVX2_CODE static __m256i byte_mask(uint32_t m) {
        const __m256i spread = _mm256_shuffle_epi8(
            _mm256_set1_epi32(static_cast<int>(m)),
            _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3,
                             3, 3));
        const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
        return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
    }
    AVX2_CODE static uint64_t count(__m256i c) {
        return static_cast<uint64_t>(__builtin_popcount(static_cast<uint32_t>(_mm256_movemask_epi8(c))));
    }
    AVX2_CODE uint64_t add(const unsigned char* p, size_t, uint64_t, uint64_t scanned) {
        uint64_t stepped = 0;
        #pragma GCC unroll 2
        for (int half = 0; half < 2; half++) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            // A look-up by an index with its top bit set gives 0: so are the
            // bytes that are not scanned passed over.
            const __m256i passed = _mm256_andnot_si256(byte_mask(static_cast<uint32_t>(scanned >> (32 * half))),
                                                       _mm256_set1_epi8(static_cast<char>(0x80)));
            const __m256i low = _mm256_or_si256(_mm256_and_si256(b, _mm256_set1_epi8(15)), passed);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), _mm256_set1_epi8(15));
            #pragma GCC unroll 4
            for (int g = 0; g < NibbleTables::GROUPS; g++) {
                const __m256i bits = _mm256_and_si256(_mm256_shuffle_epi8(table(nibbles.switch_low[g]), low),
                                                      _mm256_shuffle_epi8(table(nibbles.switch_high[g]), high));
                flips[g] = _mm256_xor_si256(flips[g], bits);
            }
            const __m256i c = _mm256_and_si256(_mm256_shuffle_epi8(table(nibbles.count_low), low),
                                               _mm256_shuffle_epi8(table(nibbles.count_high), high));
            stepped += count(c) | count(_mm256_slli_epi16(c, 1)) << 16 | count(_mm256_slli_epi16(c, 2)) << 32 |
                       count(_mm256_slli_epi16(c, 3)) << 48;
        }
        return stepped;
    }
    // The parity of each bit over the 32 bytes of each register.
    AVX2_CODE void finish() {
        for (int g = 0; g < NibbleTables::GROUPS; g++) {
            __m128i x = _mm_xor_si128(_mm256_castsi256_si128(flips[g]), _mm256_extracti128_si256(flips[g], 1));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 8));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 4));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 2));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 1));
            switches_flipped ^= static_cast<uint64_t>(_mm_cvtsi128_si32(x) & 0xFF) << (8 * g);
        }
    }
};

// read_blocks is built for every x86-64, and the AVX2 functions it calls
// could only be calls from there: so it and all it calls are compiled into
// this one AVX2 function (flatten), where they are inlined.
AVX2_CODE __attribute__((flatten)) void read_in_blocks_avx2(const unsigned char* line, size_t length,
                                                            size_t slack) {
    read_blocks<avx2::block_masks, NibbleSums>(line, length, slack);
}

#endif

using BlockReader = void (*)(const unsigned char*, size_t, size_t);

BlockReader best_block_reader() {
#if defined(KCFG_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && nibbles.usable)
        return read_in_blocks_avx2;
#endif
    return read_in_blocks_sse2;
}
BlockReader read_in_blocks = best_block_reader();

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

bool use_option_block_reader(OptionBlockReader which) {
#if defined(__SSE2__)
    switch (which) {
    case OPTION_BLOCKS_BEST: read_in_blocks = best_block_reader(); return true;
    case OPTION_BLOCKS_SSE2: read_in_blocks = read_in_blocks_sse2; return true;
    case OPTION_BLOCKS_AVX2:
#if defined(KCFG_AVX2)
        if (best_block_reader() != read_in_blocks_avx2) return false;
        read_in_blocks = read_in_blocks_avx2;
        return true;
#else
        return false;
#endif
    }
    return false;
#else
    return which == OPTION_BLOCKS_BEST;
#endif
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
