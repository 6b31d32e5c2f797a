// The CP932 <-> Unicode table in src/text/cp932_table.cpp, which
// tools/cp932_table writes from the C library's "CP932" converter.  Every
// CP932 character is a code point of the Basic Multilingual Plane.
#pragma once
#include <cstddef>
#include <cstdint>

// No character: CP932 has none for these bytes, or none for this code point.
constexpr uint16_t CP932_NONE = 0xFFFF;

// The code point of each single byte.
extern const uint16_t cp932_single_bytes[256];

// The code point of each lead and trail byte, by cp932_pair_index.
constexpr size_t CP932_LEAD_COUNT = 31 + 29;    // 0x81-0x9F, 0xE0-0xFC
constexpr size_t CP932_TRAIL_COUNT = 63 + 125;  // 0x40-0x7E, 0x80-0xFC
extern const uint16_t cp932_pairs[CP932_LEAD_COUNT * CP932_TRAIL_COUNT];
// Where a lead and a trail byte (is_lead_byte, is_trail_byte) stand in
// cp932_pairs.
inline size_t cp932_pair_index(unsigned char lead, unsigned char trail) {
    const size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31;
    const size_t column = trail <= 0x7E ? trail - 0x40u : trail - 0x80u + 63;
    return row * CP932_TRAIL_COUNT + column;
}

// Whether a character (by its single byte, or by cp932_pair_index) gives
// the same bytes back through cp932_from_unicode: bit i % 8 of byte i / 8.
extern const uint8_t cp932_single_bytes_back[256 / 8];
extern const uint8_t cp932_pairs_back[(CP932_LEAD_COUNT * CP932_TRAIL_COUNT + 7) / 8];

// The way back, in the order of the code points: several characters of
// CP932 share a code point (the NEC and IBM rows), and some code points have
// a CP932 form that gives another one back (U+00A5 YEN SIGN, 0x5C).
struct Cp932FromUnicode {
    uint16_t code_point;
    uint16_t cp932;  // one byte below 0x100, else lead * 256 + trail
};
extern const Cp932FromUnicode cp932_from_unicode[];
extern const size_t cp932_from_unicode_count;
