// The key decoder as a pure function of bytes and time.
#include <gtest/gtest.h>

#include <string>

#include "text/cp932.h"
#include "console/terminal_keys.h"

using namespace std::string_literals;

namespace {

void feed(KeyDecoder& decoder, const std::string& bytes, int64_t now) {
    decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), now);
}

std::string take_keys(KeyDecoder& decoder) {
    std::string keys;
    while (decoder.has_key()) keys += static_cast<char>(decoder.next_key());
    return keys;
}

class KeyDecoderTest : public ::testing::Test {
protected:
    Cp932Codec codec;
};

struct KeyCase {
    const char* name;
    std::string input;     // what the terminal sends, all in one read
    std::string expected;  // the bytes the key readers get (CP932)
};

// Every swallowed sequence is followed by "x": nothing of the sequence may
// come out in front of it.
const KeyCase kKeyCases[] = {
    {"up", "\x1B[A", "\x1E"},
    {"down", "\x1B[B", "\x1F"},
    {"right", "\x1B[C", "\x1C"},
    {"left", "\x1B[D", "\x1D"},
    {"up, application mode", "\x1BOA", "\x1E"},
    {"left, application mode", "\x1BOD", "\x1D"},
    {"Ctrl+Up", "\x1B[1;5A", "\x1E"},
    {"Shift+Left", "\x1B[1;2D", "\x1D"},
    {"Ctrl+Right, old xterm", "\x1BO5C", "\x1C"},
    {"Delete", "\x1B[3~", "\x7F"},
    {"Ctrl+Delete", "\x1B[3;5~", "\x7F"},
    {"Delete, rxvt Shift", "\x1B[3$", "\x7F"},
    {"Delete, rxvt Ctrl", "\x1B[3^", "\x7F"},
    {"Insert", "\x1B[2~", "\x16"},
    {"Home, xterm", "\x1B[Hx", "x"},
    {"End, xterm", "\x1B[Fx", "x"},
    {"Home, application mode", "\x1BOHx", "x"},
    {"Home, Linux console", "\x1B[1~x", "x"},
    {"End, Linux console", "\x1B[4~x", "x"},
    {"Home, rxvt", "\x1B[7~x", "x"},
    {"End, rxvt", "\x1B[8~x", "x"},
    {"Page Up", "\x1B[5~x", "x"},
    {"Page Down", "\x1B[6~x", "x"},
    {"F1, the help key", "\x1BOPx", "\x0Fx"},
    {"F1, rxvt", "\x1B[11~x", "\x0Fx"},
    {"Shift+F1", "\x1B[1;2Px", "\x0Fx"},
    {"Shift+F1, old xterm", "\x1BO2Px", "\x0Fx"},
    {"F1, Linux console", "\x1B[[Ax", "\x0Fx"},
    {"F2", "\x1BOQx", "x"},
    {"F5", "\x1B[15~x", "x"},
    {"Ctrl+F12", "\x1B[24;5~x", "x"},
    {"F5, Linux console", "\x1B[[Ex", "x"},
    {"SGR mouse report", "\x1B[<0;12;5Mx", "x"},
    {"X10 mouse report", "\x1B[M !!x", "x"},
    {"focus in", "\x1B[Ix", "x"},
    {"focus out", "\x1B[Ox", "x"},
    {"bracketed paste start", "\x1B[200~x", "x"},
    {"key with modifier code", "\x1B[97;5ux", "x"},
    {"cursor position report", "\x1B[5;9Rx", "x"},
    {"sequence with intermediate", "\x1B[1 qx", "x"},
    {"device attributes reply", "\x1B[?62;22cx", "x"},
    {"background colour reply, ended by ST", "\x1B]11;rgb:0000/0000/0000\x1B\\x", "x"},
    {"foreground colour reply, ended by BEL", "\x1B]10;rgb:ffff/ffff/ffff\x07x", "x"},
    {"title reply with UTF-8 text", "\x1B]l" u8"点字 kcfg" "\x1B\\x", "x"},
    {"clipboard reply", "\x1B]52;c;" + std::string(300, 'Q') + "\x07x", "x"},
    {"OSC cut short by Enter", "\x1B]11;rgb:00\r", "\r"},
    {"OSC cut short by break", "\x1B]11;rgb:00\x03", "\x03"},
    {"OSC cut short by an arrow", "\x1B]11;rgb:00\x1B[A", "\x1E"},
    {"OSC cut short by Alt+d", "\x1B]11\x1B" "d", "\x1B" "d"},
    {"erase key", "\x7F", "\x08"},
    {"Ctrl+H", "\x08", "\x08"},
    {"Enter", "\r", "\r"},
    {"break", "\x03", "\x03"},
    {"Ctrl+V", "\x16", "\x16"},
    {"Ctrl+Space dropped", "a\0b"s, "ab"},
    {"plain text", "Ab1 ", "Ab1 "},
    {"Alt+d", "\x1B" "d", "\x1B" "d"},
    {"Alt+P", "\x1BP", "\x1BP"},
    {"Escape twice", "\x1B\x1B" "d", "\x1B\x1B" "d"},
    {"Escape, then Up", "\x1B\x1B[A", "\x1B\x1E"},
    {"Alt with a non-ASCII character", "\x1B" u8"あ" "x", "x"},
    {"break inside a sequence", "\x1B[1;5\x03", "\x03"},
    {"Enter inside a sequence", "\x1B[3\r", "\r"},
    {"hiragana", u8"あ", "あ"},
    {"kanji", u8"漢字", "漢字"},
    {"black star", u8"★", "★"},
    {"half-width katakana", u8"ｱ", "ｱ"},
    // A character CP932 lacks gives the mark of a refused character, a
    // KEY_NONE (take_refused), which the readers take for no key.
    {"Hangul, not in CP932", u8"한x", "\x0F" "x"},
    {"emoji, not in CP932", u8"😀x", "\x0F" "x"},
    {"byte that starts no character", "\xFFx", "x"},
    {"stray continuation byte", "\x81x", "x"},
    {"character cut short", "\xE3\x81x", "x"},
};

TEST_F(KeyDecoderTest, SequencesBecomeReaderBytes) {
    for (const KeyCase& c : kKeyCases) {
        KeyDecoder decoder(0x7F, &codec);
        feed(decoder, c.input, 1000);
        EXPECT_EQ(take_keys(decoder), c.expected) << c.name;
        EXPECT_FALSE(decoder.holds_escape()) << c.name;
    }
}

TEST_F(KeyDecoderTest, OnlyACharacterWithoutACp932FormIsMarkedRefused) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, u8"한あ\x0F", 1000);
    EXPECT_EQ(decoder.next_key(), 0x0F);
    EXPECT_TRUE(decoder.take_refused());
    EXPECT_FALSE(decoder.take_refused()) << "once";
    EXPECT_EQ(decoder.next_key(), 0x82);
    EXPECT_FALSE(decoder.take_refused());
    decoder.next_key();
    EXPECT_EQ(decoder.next_key(), 0x0F) << "a typed Ctrl+O";
    EXPECT_FALSE(decoder.take_refused());
}

TEST_F(KeyDecoderTest, AnEscapeAfterAnUnfinishedStringIsTheEscapeKey) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x1B]11;rgb", 1000);
    feed(decoder, "\x1B", 2000);
    EXPECT_TRUE(decoder.holds_escape());
    decoder.advance(2000 + KeyDecoder::ESCAPE_GRACE_MS);
    EXPECT_EQ(take_keys(decoder), "\x1B");
    feed(decoder, "x", 3000);
    EXPECT_EQ(take_keys(decoder), "x");
}

TEST_F(KeyDecoderTest, LoneEscapeAfterItsGraceTime) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x1B", 1000);
    EXPECT_FALSE(decoder.has_key());
    EXPECT_TRUE(decoder.holds_escape());
    EXPECT_EQ(decoder.escape_deadline(), 1000 + KeyDecoder::ESCAPE_GRACE_MS);
    decoder.advance(1000 + KeyDecoder::ESCAPE_GRACE_MS - 1);
    EXPECT_FALSE(decoder.has_key());
    decoder.advance(1000 + KeyDecoder::ESCAPE_GRACE_MS);
    EXPECT_EQ(take_keys(decoder), "\x1B");
    EXPECT_FALSE(decoder.holds_escape());
}

TEST_F(KeyDecoderTest, AltLetterLeavesTheLetterWaiting) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x1B" "v", 0);
    ASSERT_TRUE(decoder.has_key());
    EXPECT_EQ(decoder.next_key(), 0x1B);
    EXPECT_TRUE(decoder.has_key());  // what the Escape rule asks right after the Escape
    EXPECT_EQ(decoder.next_key(), 'v');
}

// Escape and an arrow key sent in one burst (a fast typist, a script): the
// Escape stands alone, so the arrow behind it is not taken as its partner.
TEST_F(KeyDecoderTest, EscapeBeforeASequenceStandsAlone) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x1B\x1B[C", 0);
    ASSERT_TRUE(decoder.has_key());
    EXPECT_EQ(decoder.next_key(), 0x1B);
    EXPECT_TRUE(decoder.take_alone());
    EXPECT_FALSE(decoder.take_alone());  // once only
    EXPECT_EQ(decoder.next_key(), 0x1C);
    EXPECT_FALSE(decoder.take_alone());

    feed(decoder, "\x1B", 100);
    decoder.advance(100 + KeyDecoder::ESCAPE_GRACE_MS);
    EXPECT_EQ(decoder.next_key(), 0x1B);
    EXPECT_TRUE(decoder.take_alone());

    feed(decoder, "\x1BP", 200);  // Alt+P: the letter is the Escape's partner
    EXPECT_EQ(decoder.next_key(), 0x1B);
    EXPECT_FALSE(decoder.take_alone());
}

// F1 comes as KEY_NONE, which the readers take for no key, marked as the
// help key once; a typed Ctrl+O, the same byte, is not.
TEST_F(KeyDecoderTest, TheHelpKeyIsMarked) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x0F\x1BOPa", 0);
    EXPECT_EQ(decoder.next_key(), 0x0F);
    EXPECT_FALSE(decoder.take_help());
    EXPECT_EQ(decoder.next_key(), 0x0F);
    EXPECT_TRUE(decoder.take_help());
    EXPECT_FALSE(decoder.take_help());  // once only
    EXPECT_EQ(decoder.next_key(), 'a');
    EXPECT_FALSE(decoder.take_help());
}

// The help key next to a terminal's string, or cutting one short, is the
// help key still; the letters of its sequences inside a string are text.
TEST_F(KeyDecoderTest, TheHelpKeyAndTheTerminalsStrings) {
    struct HelpCase {
        const char* name;
        std::string input;
        bool help;  // F1 then "x", or "x" alone
    };
    const HelpCase cases[] = {
        {"F1 after a reply ended by ST", "\x1B]11;rgb:0000/0000/0000\x1B\\\x1BOPx", true},
        {"F1 (rxvt) after a reply ended by BEL", "\x1B]10;rgb:ffff/ffff/ffff\x07\x1B[11~x", true},
        {"F1 cutting a reply short", "\x1B]11;rgb:00\x1BOPx", true},
        {"F1 (Linux console) cutting a reply short", "\x1B]11;rgb:00\x1B[[Ax", true},
        {"F1 (rxvt) cutting a title short", "\x1B]l kcfg\x1B[11~x", true},
        {"F1's letters in a title", "\x1B]lOP[11~[[A\x1B\\x", false},
    };
    for (const HelpCase& c : cases) {
        KeyDecoder decoder(0x7F, &codec);
        feed(decoder, c.input, 1000);
        if (c.help) {
            ASSERT_TRUE(decoder.has_key()) << c.name;
            EXPECT_EQ(decoder.next_key(), 0x0F) << c.name;
            EXPECT_TRUE(decoder.take_help()) << c.name;
        }
        EXPECT_EQ(take_keys(decoder), "x") << c.name;
        EXPECT_FALSE(decoder.take_help()) << c.name;
        EXPECT_FALSE(decoder.holds_escape()) << c.name;
    }
}

// A parameter of many digits is no key: neither an overflow nor a value
// that wraps round to Delete (3) may come of it.
TEST_F(KeyDecoderTest, AnEndlessParameterIsNoKey) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x1B[99999999999999~x\x1B[4294967299~y", 0);
    EXPECT_EQ(take_keys(decoder), "xy");
}

TEST_F(KeyDecoderTest, TypedCharacterLeavesItsTrailByteWaiting) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, u8"漢", 0);
    ASSERT_TRUE(decoder.has_key());
    EXPECT_EQ(decoder.next_key(), 0x8A);
    EXPECT_TRUE(decoder.has_key());
    EXPECT_EQ(decoder.next_key(), 0xBF);
}

struct SplitCase {
    const char* name;
    const char* first;
    int64_t gap;  // milliseconds between the two reads
    const char* second;
    const char* expected;
};

const SplitCase kSplitCases[] = {
    {"after the Escape, within its grace time", "\x1B", 10, "[A", "\x1E"},
    {"after the Escape, a letter within its grace time", "\x1B", 10, "d", "\x1B" "d"},
    {"inside the parameters", "\x1B[1;", 500, "5A", "\x1E"},
    {"before the final byte", "\x1B[3", 500, "~x", "\x7F" "x"},
    {"inside an application-mode key", "\x1BO", 500, "B", "\x1F"},
    {"inside a UTF-8 character", "\xE3\x81", 500, "\x82", "あ"},
};

TEST_F(KeyDecoderTest, SequenceSplitAcrossReads) {
    for (const SplitCase& c : kSplitCases) {
        KeyDecoder decoder(0x7F, &codec);
        feed(decoder, c.first, 0);
        std::string keys = take_keys(decoder);
        decoder.advance(c.gap);  // the wait for the second read ends with it
        feed(decoder, c.second, c.gap);
        keys += take_keys(decoder);
        EXPECT_EQ(keys, c.expected) << c.name;
    }
}

TEST_F(KeyDecoderTest, EndOfInputReleasesAHeldEscape) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "a\x1B", 0);
    decoder.finish();
    EXPECT_EQ(take_keys(decoder), "a\x1B");
}

TEST_F(KeyDecoderTest, RunawaySequenceDoesNotSwallowWhatFollows) {
    KeyDecoder decoder(0x7F, &codec);
    feed(decoder, "\x1B[" + std::string(KeyDecoder::MAX_SEQUENCE + 20, '1'), 0);
    feed(decoder, "x", 0);
    std::string keys = take_keys(decoder);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), 'x');
}

struct EraseCase {
    unsigned char erase_byte;  // the terminal's VERASE
    const char* input;
    const char* expected;
};

const EraseCase kEraseCases[] = {
    {0x7F, "\x7F\x08", "\x08\x08"},
    {0x08, "\x08\x7F", "\x08\x7F"},  // DEL is then the Delete key
    {0x00, "\x7F", "\x08"},          // erase disabled: DEL is taken for it
    {0x1B, "\x7F", "\x08"},          // an erase byte that would hide Escape is not used
};

TEST_F(KeyDecoderTest, TerminalEraseByteBecomesBackspace) {
    for (const EraseCase& c : kEraseCases) {
        KeyDecoder decoder(c.erase_byte, &codec);
        feed(decoder, c.input, 0);
        EXPECT_EQ(take_keys(decoder), c.expected) << "erase byte " << int(c.erase_byte);
    }
}

const KeyCase kShiftJisCases[] = {
    {"kanji passes", "漢", "漢"},
    {"half-width katakana passes", "ｱ", "ｱ"},
    {"Alt with a character", "\x1B漢x", "x"},
    {"lead byte cut short", "\x82\r", "\r"},
    {"Up", "\x1B[A", "\x1E"},
};

TEST(KeyDecoderShiftJis, BytesPassUnchanged) {
    for (const KeyCase& c : kShiftJisCases) {
        KeyDecoder decoder(0x7F, nullptr);
        feed(decoder, c.input, 0);
        EXPECT_EQ(take_keys(decoder), c.expected) << c.name;
    }
}

}  // namespace
