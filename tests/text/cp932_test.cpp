// The CP932 codec: its table against the C library's converter, character by
// character both ways, and the cases the program leans on.  Inputs are u8
// literals, so the copy of this file keeps them UTF-8.
#include <gtest/gtest.h>

#include "cp932_table/probe.h"
#include "text/cp932.h"
#include "text/cp932_table.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <cstring>
#include <string>

namespace {

// Bytes as two-digit upper-case hex with a space between them, so 0x82 0xA0 reads "82 A0". A count
// of 0 gives an empty text, which is how a refused code point shows in the failure messages. Four
// chars hold the longest piece: space, two digits and the NUL.
std::string hex(const unsigned char* bytes, size_t count) {
    std::string text;
    char byte[4];
    for (size_t i = 0; i < count; i++) {
        std::snprintf(byte, sizeof byte, "%s%02X", i ? " " : "", bytes[i]);
        text += byte;
    }
    return text;
}

}  // namespace

// GTEST_SKIP in SetUp keeps the body of a test from running, so both comparisons may use the probe
// without checking it. The tests further down do not use this fixture and run without a converter
// too.
class Cp932TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.open())
            GTEST_SKIP() << "this C library has no CP932 converter (its gconv modules are missing), so the table "
                            "cannot be compared with it here";
    }
    Cp932Probe probe;
};

TEST_F(Cp932TableTest, EveryCharacterReadsAndGoesBackAsTheCLibraryHasIt) {
    int differences = 0;
    for (unsigned first = 0; first < 256; first++) {
        for (unsigned second = 0; second < 257; second++) {
            // second == 256: the first byte alone.
            const unsigned char bytes[2] = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
            // For the 256 case the cast has cut the second byte to 0, so the count of 1 is what
            // keeps that byte from being read as part of the character.
            const size_t count = second == 256 ? 1 : 2;
            // Other pairs are two separate characters or broken text, not one character. The
            // single bytes still go through, lead bytes included.
            if (count == 2 && (!is_lead_byte(bytes[0]) || !is_trail_byte(bytes[1]))) continue;
            uint32_t expected = CP932_NO_CHARACTER;
            // A failed decode must end up as the same value the table uses for "none", whatever it
            // left in `expected`; otherwise two refusals would count as a difference.
            if (!probe.decode(bytes, count, &expected)) expected = CP932_NO_CHARACTER;
            const uint32_t code_point = cp932_code_point(bytes, count);
            // The increment stands behind the && so that it runs only on a mismatch: every
            // difference is counted, but only the first ten are printed. The check below shares
            // the counter.
            if (code_point != expected && ++differences <= 10)
                ADD_FAILURE() << hex(bytes, count) << ": table U+" << std::hex << code_point << ", C library U+"
                              << expected;
            // Whether the C library writes the same bytes for the code point.
            unsigned char back[2];
            // The lengths are compared before the bytes, so memcmp reads only what encode has
            // written. ED 40 shows why this is asked apart from decoding: it reads as a character,
            // but that character is written with other bytes.
            const bool gives_back = expected != CP932_NO_CHARACTER && probe.encode(expected, back) == count &&
                                    std::memcmp(back, bytes, count) == 0;
            if (cp932_gives_back(bytes, count) != gives_back && ++differences <= 10)
                ADD_FAILURE() << hex(bytes, count) << ": the table says it "
                              << (gives_back ? "does not give" : "gives") << " the same bytes back";
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(Cp932TableTest, EveryCodePointIsWrittenAsTheCLibraryWritesIt) {
    int differences = 0;
    for (uint32_t code_point = 0; code_point <= 0x10FFFF; code_point++) {
        // Surrogates are no characters by themselves, so neither side is asked about them.
        if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
        unsigned char expected[2], bytes[2];
        const size_t expected_count = probe.encode(code_point, expected);
        const size_t count = cp932_bytes(code_point, bytes);
        // When both refuse, both counts are 0 and memcmp over no bytes finds them equal, so a
        // shared refusal is agreement and the unset buffers are not read.
        if ((count != expected_count || std::memcmp(bytes, expected, count) != 0) && ++differences <= 10)
            ADD_FAILURE() << "U+" << std::hex << code_point << ": table " << hex(bytes, count) << ", C library "
                          << hex(expected, expected_count);
    }
    EXPECT_EQ(differences, 0);
}

namespace {

// The texts are measured with strlen, so a case cannot contain the byte 0. `back` is looked at
// only when `utf8` is not empty; in the rows without a character its value has no effect.
struct CodecCase {
    const char* what;
    const char* cp932;  // the CP932 bytes of one character
    const char* utf8;   // its UTF-8, or "" for none
    bool back;          // whether the UTF-8 gives the same bytes back
};

const CodecCase kCodecCases[] = {
    {"ASCII", "A", u8"A", true},
    {"the backslash stays a backslash", "\x5C", u8"\\", true},
    {"a control byte", "\x1B", u8"\x1B", true},
    {"half-width katakana", "\xC3", u8"ﾃ", true},
    {"hiragana", "\x82\xA0", u8"あ", true},
    {"a kanji", "\x95\xD2", u8"編", true},
    {"the star of the insert indicator", "\x81\x9A", u8"★", true},
    {"NEC's row 13", "\x87\x40", u8"①", true},
    {"a character of NEC's IBM rows, written back by IBM's code", "\xED\x40", u8"纊", false},
    {"the user-defined area", "\xF0\x40", u8"\uE000", true},
    {"no character at 0x80", "\x80", "", false},
    {"no character at 0xA0", "\xA0", "", false},
    {"no character at 0xFD", "\xFD", "", false},
    {"a lead byte alone", "\x82", "", false},
    {"a pair CP932 leaves empty", "\x85\x40", "", false},
};

}  // namespace

TEST(Cp932CodecTest, OneCharacterEitherWay) {
    const Cp932Codec codec{};
    for (const CodecCase& c : kCodecCases) {
        const size_t count = std::strlen(c.cp932);
        unsigned char utf8[4];
        const size_t n = codec.to_utf8(reinterpret_cast<const unsigned char*>(c.cp932), count, utf8);
        // A refusal returns 0, which makes an empty string here and so matches the "" of the
        // table.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(utf8), n), c.utf8) << c.what;
        if (n == 0) continue;
        unsigned char back[2];
        const size_t m = codec.to_cp932(utf8, n, back);
        // The round trip is compared with `back`, not simply required: for ED 40 the test fails if
        // the same bytes do come back. It does not say which other bytes they should be.
        EXPECT_EQ(m == count && std::memcmp(back, c.cp932, count) == 0, c.back) << c.what;
    }
}

namespace {

struct ToCp932Case {
    const char* what;
    const char* utf8;
    const char* cp932;  // "" when refused
};

// These mappings need not be reversible, so they start from the UTF-8 side. The wave dash and the
// full-width tilde both become 81 60, and the yen sign becomes 5C, which reads back as a
// backslash. Among the refused, ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000.
const ToCp932Case kToCp932Cases[] = {
    {"the yen sign becomes the backslash byte", u8"¥", "\x5C"},
    {"the overline becomes the tilde byte", u8"‾", "\x7E"},
    {"NEC's and IBM's shared characters by NEC's code", u8"≒", "\x81\xE0"},
    {"the wave dash", u8"〜", "\x81\x60"},
    {"the full-width tilde", u8"～", "\x81\x60"},
    {"an emoji", u8"😀", ""},
    {"an overlong NUL", "\xC0\x80", ""},
    {"an overlong slash", "\xE0\x80\xAF", ""},
    {"a surrogate", "\xED\xA0\x80", ""},
    {"past U+10FFFF", "\xF4\x90\x80\x80", ""},
    {"a continuation byte alone", "\x80", ""},
    {"a broken sequence", "\xE3\x81", ""},
};

}  // namespace

TEST(Cp932CodecTest, UnicodeToCp932TakesOnlyWholeWellFormedCharacters) {
    const Cp932Codec codec{};
    for (const ToCp932Case& c : kToCp932Cases) {
        unsigned char out[2];
        // The codec gets the full length of the text, so E3 81 arrives as two bytes of a
        // three-byte character and has to be refused as a whole.
        const size_t n = codec.to_cp932(reinterpret_cast<const unsigned char*>(c.utf8), std::strlen(c.utf8), out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.cp932) << c.what;
    }
}

TEST(Utf8Test, EncodingAndDecodingAgreeAtEveryLengthsEdges) {
    // The last code point of each length and the first of the next, such as 0x7FF with two bytes
    // and 0x800 with three, and the neighbours of the surrogate gap, 0xD7FF and 0xE000.
    const uint32_t kCodePoints[] = {0, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    for (uint32_t code_point : kCodePoints) {
        // One byte more than the longest encoding, all zero, so that a NUL follows even a
        // four-byte character: utf8_character_length is given no size.
        unsigned char bytes[5] = {};
        const size_t n = utf8_encode(code_point, bytes);
        EXPECT_EQ(static_cast<size_t>(utf8_sequence_length(bytes[0])), n) << std::hex << code_point;
        EXPECT_EQ(utf8_character_length(bytes), n) << std::hex << code_point;
        EXPECT_EQ(utf8_code_point(bytes, n), code_point);
    }
}

TEST(Utf8Test, TheWellFormedLengthRefusesWhatNoEncoderWrites) {
    // The refused rows sit just past a limit: C1 BF would be U+007F in two bytes, E0 9F BF U+07FF
    // in three, F0 8F BF BF U+FFFF in four, and ED BF BF is the last surrogate. In E3 81 the
    // literal's own NUL stands where the third byte should be.
    const struct {
        const char* bytes;
        size_t length;
    } kCases[] = {
        {u8"a", 1},           {u8"é", 2},         {u8"編", 3},       {u8"😀", 4},      {"\xC1\xBF", 0},
        {"\xE0\x9F\xBF", 0},  {"\xED\xBF\xBF", 0}, {"\xF0\x8F\xBF\xBF", 0}, {"\xF4\x90\x80\x80", 0},
        {"\xF5\x80\x80\x80", 0}, {"\xBF", 0},       {"\xE3\x81", 0},   {"\xE3\x81\x41", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(utf8_character_length(reinterpret_cast<const unsigned char*>(c.bytes)), c.length) << c.bytes;
}
