// The output converter: the program's CP932 bytes and escape sequences in,
// the terminal's bytes out, with the cursor the ScreenModel tracks.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "support/screen_model.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "support/output_converter.h"
#include "text/sjis.h"

namespace {

// A ScreenModel and a converter fed together, as the terminal port does.
struct Screen {
    // A null codec stands for the Shift-JIS terminal, where characters go out as the bytes that
    // came in; with a codec they go out as UTF-8.
    explicit Screen(const Cp932Codec* codec) : converter(codec) {}
    std::string write(const std::string& bytes) {
        std::string out;
        for (char c : bytes) {
            unsigned char byte = static_cast<unsigned char>(c);
            // The model takes the byte first, so the converter is told the cursor as it stands
            // after that byte. When the second byte of a star drawn at column 1 arrives, the model
            // is already at column 3, the column of the closing move.
            model.feed_byte(byte);
            // One input byte can release much more than one: the star's trail byte brings out two
            // blanks, a move back, the character and a move on, since its lead byte alone does not
            // tell which character is coming.
            char buffer[OutputConverter::MAX_OUTPUT];
            size_t n = converter.convert(byte, model.column(), model.row(), buffer);
            EXPECT_LE(n, OutputConverter::MAX_OUTPUT);
            out.append(buffer, n);
        }
        return out;
    }
    // Model and converter both keep their state between calls of write, so a character or sequence
    // may be split across two calls.
    ScreenModel model;
    OutputConverter converter;
};

struct OutputCase {
    const char* name;
    // Ends at the first zero byte, so a NUL cannot be a case. A hex escape swallows every hex
    // digit after it, which is why "\x1B" "7A" is two literals. Plain literals with kanji need
    // CP932 as the compiler's execution character set; the u8 ones are UTF-8 regardless.
    const char* input;     // CP932, as the program writes it
    const char* expected;  // what the terminal gets
    // Counted from 1, and 81 after a character that fills column 80: the cursor stays past the
    // edge until something more is written.
    int column;            // the cursor afterwards
    int row;
};

// A character of uncertain width is drawn so that one column or two gives the same picture: blanks
// over both cells, back, the character, then a move to the column after the pair. The white star
// at column 10 blanks 10 and 11, returns to 10 and ends at 12. At column 79 the last move is left
// out, as there is no column 81. A wide character at column 80 has no room, so the converter
// itself moves to row 2 before drawing it. Bytes that form no character become one "?" each, which
// keeps the columns in step.
const OutputCase kUtf8Cases[] = {
    {"text", "AB", "AB", 3, 1},
    {"cursor position", "\x1B[05;30H", "\x1B[05;30H", 30, 5},
    {"attributes", "\x1B[7;33mA\x1B[0;37m", "\x1B[7;33mA\x1B[0;37m", 2, 1},
    {"erase", "\x1B[2J\x1B[K\x1B[0K", "\x1B[2J\x1B[K\x1B[0K", 1, 1},
    {"private mode", "\x1B[?25l", "\x1B[?25l", 1, 1},
    {"cursor request kept back", "\x1B[6n", "", 1, 1},
    {"cursor request among text", "A\x1B[6nB", "AB", 3, 1},
    {"line ends and bell", "A\r\nB\x07", "A\r\nB\x07", 2, 2},
    {"kanji", "漢字", u8"漢字", 5, 1},
    {"hiragana", "かな", u8"かな", 5, 1},
    {"full-width digit", "１", u8"１", 3, 1},
    {"half-width katakana", "ｱｲ", u8"ｱｲ", 3, 1},
    {"black star", "★", u8"  \x1B[1;1H★\x1B[1;3H", 3, 1},
    {"white star elsewhere", "\x1B[05;10H☆", u8"\x1B[05;10H  \x1B[5;10H☆\x1B[5;12H", 12, 5},
    {"arrow, then text", "→A", u8"  \x1B[1;1H→\x1B[1;3HA", 4, 1},
    {"Greek", "α", u8"  \x1B[1;1Hα\x1B[1;3H", 3, 1},
    {"Cyrillic", "Ж", u8"  \x1B[1;1HЖ\x1B[1;3H", 3, 1},
    {"box drawing", "─", u8"  \x1B[1;1H─\x1B[1;3H", 3, 1},
    {"wide at the last column", "\x1B[01;80H漢", u8"\x1B[01;80H\x1B[2;1H漢", 3, 2},
    {"ambiguous ending at the last column", "\x1B[01;79H★", u8"\x1B[01;79H  \x1B[1;79H★", 81, 1},
    {"bytes that are no CP932 character", "\x80\xA0\xFD", "???", 4, 1},
    {"unassigned double-byte code", "\x85\x40", "??", 3, 1},
    {"lead byte before a space", "\x81 A", "??A", 4, 1},
    {"lead byte before a control byte", "A\x81\r", "A?\r", 1, 1},
    {"lead byte before an escape", "\x81\x1B[0m", "?\x1B[0m", 2, 1},
    {"tab dropped", "A\tB", "AB", 3, 1},
    {"shift-out dropped", "A\x0E", "A", 2, 1},
    {"other escape dropped", "\x1B" "7A", "A", 2, 1},
    {"broken sequence dropped", "\x1B[3\x07" "A", "A", 2, 1},
};

TEST(OutputConverter, Utf8Terminal) {
    Cp932Codec codec;
    for (const OutputCase& c : kUtf8Cases) {
        // A new pair for each case, so an unfinished sequence or a moved cursor cannot leak into
        // the next.
        Screen screen(&codec);
        EXPECT_EQ(screen.write(c.input), c.expected) << c.name;
        EXPECT_EQ(screen.model.column(), c.column) << c.name;
        EXPECT_EQ(screen.model.row(), c.row) << c.name;
    }
}

// The star goes straight through here, without blanks or moves, but broken bytes and the cursor
// request are treated as on a UTF-8 terminal. The row is not compared for these cases.
const OutputCase kShiftJisCases[] = {
    {"kanji", "漢", "漢", 3, 1},
    {"black star", "★", "★", 3, 1},
    {"half-width katakana", "ｱ", "ｱ", 2, 1},
    {"byte that is no CP932 character", "\x80", "?", 2, 1},
    {"lead byte before a space", "\x81 ", "??", 3, 1},
    {"cursor request kept back", "\x1B[6n", "", 1, 1},
};

TEST(OutputConverter, ShiftJisTerminal) {
    for (const OutputCase& c : kShiftJisCases) {
        Screen screen(nullptr);
        EXPECT_EQ(screen.write(c.input), c.expected) << c.name;
        EXPECT_EQ(screen.model.column(), c.column) << c.name;
    }
}

TEST(OutputConverter, LeadByteAtTheEndOfOneWrite) {
    Cp932Codec codec;
    Screen screen(&codec);
    std::string out = screen.write("\x1B[02;05H\x81");
    // 0x81 is the first half of the star 0x81 0x9A. The model must still be waiting for the second
    // half when the first write ends.
    EXPECT_TRUE(screen.model.in_character());
    out += screen.write("\x9A");
    EXPECT_EQ(out, u8"\x1B[02;05H  \x1B[2;5H★\x1B[2;7H");
}

struct WidthCase {
    uint32_t code_point;
    // False means not surely two columns on every terminal, which takes in narrow, combining and
    // ambiguous characters alike.
    bool wide;
};

const WidthCase kWidthCases[] = {
    {0x3042, true},  {0x6F22, true},  {0x3000, true},  {0xFF11, true},  {0xFFE5, true},
    {0x2605, false}, {0x2192, false}, {0x03B1, false}, {0x0416, false}, {0x2500, false},
    {0xFF71, false}, {0x3099, false}, {0x324A, false}, {0x0041, false},
};

TEST(OutputConverter, WideCodePoints) {
    for (const WidthCase& c : kWidthCases)
        EXPECT_EQ(is_wide_code_point(c.code_point), c.wide) << std::hex << c.code_point;
}

// Drawing a character straight relies on its being wide on every terminal.
// glibc's wcwidth must agree for every double-byte CP932 character that is
// drawn that way; the rest (the ambiguous ones) take the careful path.
TEST(OutputConverter, CharactersDrawnStraightAreWideEverywhere) {
    Cp932Codec codec;
    // wcwidth answers by the LC_CTYPE locale, so it needs a UTF-8 one. A null result means the
    // locale was not changed, and the test can skip without restoring anything.
    const char* previous = setlocale(LC_CTYPE, "C.UTF-8");
    if (previous == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    int careful = 0;
    // The ranges are wider than the valid pairs; a pair that gives length 0 is passed over.
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            unsigned char utf8[4];
            size_t length = codec.to_utf8(pair, 2, utf8);
            if (length == 0) continue;
            uint32_t code_point = utf8_code_point(utf8, length);
            if (is_wide_code_point(code_point))
                EXPECT_EQ(wcwidth(static_cast<wchar_t>(code_point)), 2) << std::hex << lead << " " << trail;
            else
                careful++;
        }
    }
    // The locale belongs to the whole process, so later tests would otherwise run under this one.
    setlocale(LC_CTYPE, "C");
    // Also catches a codec that converts nothing, with which the loop would compare nothing and
    // pass.
    EXPECT_GT(careful, 1000);  // the stars, arrows, Greek, Cyrillic and box drawing at least
}

struct AttributeCase {
    // The low three bits are the colour, sent as 30 plus its value, and the flags lie above them:
    // ATTR_REVERSE | 3 gives 7 and 33.
    uint8_t attribute;
    ColourStyle style;
    const char* expected;
    // Without colours the colour is lost on the way, so attribute 2 reads back as ATTR_NORMAL.
    uint8_t read_back;  // by the ScreenModel, which knows no background
};

// On black, every sequence that starts from 0 sets the background again.
const AttributeCase kAttributeCases[] = {
    {ATTR_NORMAL, COLOURS_ON_BLACK, "\x1B[0;37;40m", ATTR_NORMAL},
    {static_cast<uint8_t>(ATTR_REVERSE | 3), COLOURS_ON_BLACK, "\x1B[0;7;33;40m", ATTR_REVERSE | 3},
    {static_cast<uint8_t>(ATTR_REVERSE | ATTR_BLINK | 6), COLOURS_ON_BLACK, "\x1B[0;7;5;36;40m",
     ATTR_REVERSE | ATTR_BLINK | 6},
    {2, COLOURS_ON_BLACK, "\x1B[0;32;40m", 2},
    {ATTR_NORMAL, NO_COLOUR, "\x1B[0m", ATTR_NORMAL},
    // Without colours the current item's reverse yellow is underlined too,
    // unlike every other selected choice's reverse cyan.
    {static_cast<uint8_t>(ATTR_REVERSE | 3), NO_COLOUR, "\x1B[0;7;4m", ATTR_REVERSE | ATTR_UNDERLINE | ATTR_NORMAL},
    {static_cast<uint8_t>(ATTR_REVERSE | 6), NO_COLOUR, "\x1B[0;7m", ATTR_REVERSE | ATTR_NORMAL},
    {static_cast<uint8_t>(ATTR_UNDERLINE | 2), COLOURS_ON_BLACK, "\x1B[0;4;32;40m", ATTR_UNDERLINE | 2},
    {2, NO_COLOUR, "\x1B[0m", ATTR_NORMAL},
};

// The attribute the ScreenModel reads back from what put_attribute writes.
TEST(OutputConverter, AttributeSequencesReadBack) {
    for (const AttributeCase& c : kAttributeCases) {
        char out[16];
        size_t n = put_attribute(out, c.attribute, c.style);
        EXPECT_EQ(std::string(out, n), c.expected);
        ScreenModel model;
        model.feed(out, n);
        EXPECT_EQ(model.attribute(), c.read_back) << c.expected;
    }
}

struct ChangeCase {
    uint8_t from, to;
    ColourStyle style;
    // The shorter of switching single attributes and starting from 0. From reverse blinking 3 to
    // 2, "25;27;32" would take 11 bytes with its frame and "0;32;40" takes 10, so the reset wins;
    // without the blink, "27;32" does.
    const char* expected;
};

// Changes keep the background: never a bare 0.
const ChangeCase kChangeCases[] = {
    {ATTR_NORMAL, ATTR_REVERSE | 6, COLOURS_ON_BLACK, "\x1B[7;36m"},
    {ATTR_REVERSE | 3, 2, COLOURS_ON_BLACK, "\x1B[27;32m"},
    {ATTR_REVERSE | 3, ATTR_REVERSE | 6, COLOURS_ON_BLACK, "\x1B[36m"},
    {2, ATTR_NORMAL, COLOURS_ON_BLACK, "\x1B[37m"},
    {ATTR_REVERSE | ATTR_BLINK | 3, 2, COLOURS_ON_BLACK, "\x1B[0;32;40m"},
    {ATTR_NORMAL, 2, NO_COLOUR, ""},  // the colour alone: nothing to show
    {ATTR_REVERSE | 3, ATTR_REVERSE | 6, NO_COLOUR, "\x1B[24m"},  // the current item's underline goes
    {ATTR_REVERSE | 6, ATTR_REVERSE | 3, NO_COLOUR, "\x1B[4m"},
    {ATTR_REVERSE | ATTR_BLINK | 6, ATTR_REVERSE | 6, NO_COLOUR, "\x1B[25m"},
    {ATTR_NORMAL, ATTR_REVERSE | 6, NO_COLOUR, "\x1B[7m"},
    {ATTR_REVERSE | 3, 2, NO_COLOUR, "\x1B[0m"},
};

TEST(OutputConverter, AttributeChangesAreTheShortestAndKeepTheBackground) {
    for (const ChangeCase& c : kChangeCases) {
        char out[16];
        size_t n = put_attribute_change(out, c.from, c.to, c.style);
        EXPECT_EQ(std::string(out, n), c.expected) << int(c.from) << " to " << int(c.to);
    }
}

// The lengths the painter weighs changes by are those of the bytes it sends,
// for every pair of attributes the ScreenModel holds.
TEST(OutputConverter, AttributeLengthsAreThoseWritten) {
    for (ColourStyle style : {COLOURS_ON_BLACK, NO_COLOUR}) {
        // 64 values are six bits, three of colour and three of flags.
        for (int from = 0; from < 64; from++) {
            char out[32];
            EXPECT_EQ(attribute_length(static_cast<uint8_t>(from), style),
                      put_attribute(out, static_cast<uint8_t>(from), style))
                << from;
            for (int to = 0; to < 64; to++)
                EXPECT_EQ(attribute_change_length(static_cast<uint8_t>(from), static_cast<uint8_t>(to), style),
                          put_attribute_change(out, static_cast<uint8_t>(from), static_cast<uint8_t>(to), style))
                    << from << " to " << to << " style " << int(style);
        }
    }
}

struct CodesetCase {
    const char* codeset;
    bool shift_jis;
};

// The same encoding goes by several spellings, while EUC-JP, though Japanese too, must not match.
const CodesetCase kCodesetCases[] = {
    {"UTF-8", false},    {"ANSI_X3.4-1968", false}, {"EUC-JP", false}, {"SHIFT_JIS", true},
    {"Shift-JIS", true}, {"SJIS", true},            {"CP932", true},   {"WINDOWS-31J", true},
};

TEST(OutputConverter, ShiftJisLocales) {
    for (const CodesetCase& c : kCodesetCases) EXPECT_EQ(codeset_is_shift_jis(c.codeset), c.shift_jis) << c.codeset;
}

}  // namespace
