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

// The keys as a text: a typed byte as itself, a named key as <Name>.
std::string take_keys(KeyDecoder& decoder) {
    struct Name {
        KeyEvent key;
        const char* text;
    };
    static const Name names[] = {
        {EVENT_UP, "<Up>"},         {EVENT_DOWN, "<Down>"},       {EVENT_RIGHT, "<Right>"},
        {EVENT_LEFT, "<Left>"},     {EVENT_INSERT, "<Insert>"},   {EVENT_DELETE, "<Delete>"},
        {EVENT_HOME, "<Home>"},     {EVENT_END, "<End>"},         {EVENT_PAGE_UP, "<PageUp>"},
        {EVENT_PAGE_DOWN, "<PageDown>"}, {EVENT_F1, "<F1>"},      {EVENT_REFUSED_CHARACTER, "<refused>"},
    };
    std::string keys;
    while (decoder.has_key()) {
        KeyEvent key = decoder.next_key();
        if (is_typed(key)) {
            keys += static_cast<char>(typed_byte(key));
            continue;
        }
        std::string name = "<unnamed>";
        for (const Name& n : names)
            if (n.key == key) name = n.text;
        keys += name;
    }
    return keys;
}

class KeyDecoderTest : public ::testing::Test {
protected:
    Cp932Codec codec;
};

struct KeyCase {
    const char* name;
    std::string input;     // what the terminal sends, all in one read
    std::string expected;  // the keys the key readers get: CP932 bytes, <Name> for a named key
};

// Every swallowed sequence is followed by "x": nothing of the sequence may
// come out in front of it.
const KeyCase kKeyCases[] = {
    {"up", "\x1B[A", "<Up>"},
    {"down", "\x1B[B", "<Down>"},
    {"right", "\x1B[C", "<Right>"},
    {"left", "\x1B[D", "<Left>"},
    {"up, application mode", "\x1BOA", "<Up>"},
    {"left, application mode", "\x1BOD", "<Left>"},
    {"Ctrl+Up", "\x1B[1;5A", "<Up>"},
    {"Shift+Left", "\x1B[1;2D", "<Left>"},
    {"Ctrl+Right, old xterm", "\x1BO5C", "<Right>"},
    {"Delete", "\x1B[3~", "<Delete>"},
    {"Ctrl+Delete", "\x1B[3;5~", "<Delete>"},
    {"Delete, rxvt Shift", "\x1B[3$", "<Delete>"},
    {"Delete, rxvt Ctrl", "\x1B[3^", "<Delete>"},
    {"Insert", "\x1B[2~", "<Insert>"},
    {"Home, xterm", "\x1B[Hx", "<Home>x"},
    {"End, xterm", "\x1B[Fx", "<End>x"},
    {"Home, application mode", "\x1BOHx", "<Home>x"},
    {"End, application mode", "\x1BOFx", "<End>x"},
    {"Home, Linux console", "\x1B[1~x", "<Home>x"},
    {"End, Linux console", "\x1B[4~x", "<End>x"},
    {"Ctrl+Home", "\x1B[1;5Hx", "<Home>x"},
    {"Shift+End", "\x1B[1;2Fx", "<End>x"},
    // rxvt's own Home and End come from its terminfo entry alone.
    {"Home, rxvt", "\x1B[7~x", "x"},
    {"End, rxvt", "\x1B[8~x", "x"},
    {"Page Up", "\x1B[5~x", "<PageUp>x"},
    {"Page Down", "\x1B[6~x", "<PageDown>x"},
    {"Ctrl+Page Up", "\x1B[5;5~x", "<PageUp>x"},
    {"Page Down, rxvt Shift", "\x1B[6$x", "<PageDown>x"},
    {"F1, the help key", "\x1BOPx", "<F1>x"},
    {"F1, rxvt", "\x1B[11~x", "<F1>x"},
    {"Shift+F1", "\x1B[1;2Px", "<F1>x"},
    {"Shift+F1, old xterm", "\x1BO2Px", "<F1>x"},
    {"F1, Linux console", "\x1B[[Ax", "<F1>x"},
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
    {"OSC cut short by an arrow", "\x1B]11;rgb:00\x1B[A", "<Up>"},
    {"OSC cut short by Home", "\x1B]11;rgb:00\x1B[H", "<Home>"},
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
    {"Escape, then Up", "\x1B\x1B[A", "\x1B<Up>"},
    {"Escape, then Page Down", "\x1B\x1B[6~", "\x1B<PageDown>"},
    // The bytes that the cursor keys stand for in the DOS program's codes,
    // typed, are bytes still.
    {"Ctrl+^ and Ctrl+A", "\x1E\x01", "\x1E\x01"},
    {"Alt with a non-ASCII character", "\x1B" u8"あ" "x", "x"},
    {"break inside a sequence", "\x1B[1;5\x03", "\x03"},
    {"Enter inside a sequence", "\x1B[3\r", "\r"},
    {"hiragana", u8"あ", "あ"},
    {"kanji", u8"漢字", "漢字"},
    {"black star", u8"★", "★"},
    {"half-width katakana", u8"ｱ", "ｱ"},
    // A character CP932 lacks gives the mark of a refused character, for
    // which the terminal layer rings the bell; a typed Ctrl+O is a byte.
    {"Hangul, not in CP932", u8"한x", "<refused>x"},
    {"emoji, not in CP932", u8"😀x", "<refused>x"},
    {"Ctrl+O", "\x0F", "\x0F"},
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
    EXPECT_EQ(decoder.next_key(), EVENT_RIGHT);
    EXPECT_FALSE(decoder.take_alone());

    feed(decoder, "\x1B", 100);
    decoder.advance(100 + KeyDecoder::ESCAPE_GRACE_MS);
    EXPECT_EQ(decoder.next_key(), 0x1B);
    EXPECT_TRUE(decoder.take_alone());

    feed(decoder, "\x1BP", 200);  // Alt+P: the letter is the Escape's partner
    EXPECT_EQ(decoder.next_key(), 0x1B);
    EXPECT_FALSE(decoder.take_alone());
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
        EXPECT_EQ(take_keys(decoder), c.help ? "<F1>x" : "x") << c.name;
        EXPECT_FALSE(decoder.holds_escape()) << c.name;
    }
}

// The sequences a terminfo entry gives for Home, End, PageUp and PageDown
// (rxvt's ESC [ 7 ~ and ESC [ 8 ~ above all) are those keys where the
// sequence means nothing by itself; what a sequence means today it keeps.
struct LearnedCase {
    const char* name;
    KeyEvent key;
    const char* sequence;  // the entry's string
    bool kept;             // learn_key's answer
    std::string input;
    std::string expected;
};

const LearnedCase kLearnedCases[] = {
    {"rxvt's Home", EVENT_HOME, "\x1B[7~", true, "\x1B[7~x\x1B[1~", "<Home>x<Home>"},
    {"rxvt's End", EVENT_END, "\x1B[8~", true, "\x1B[8~x", "<End>x"},
    {"xterm's Home, the same as known", EVENT_HOME, "\x1BOH", true, "\x1BOHx", "<Home>x"},
    {"a Page Up in application mode", EVENT_PAGE_UP, "\x1BO5y", true, "\x1BO5yx", "<PageUp>x"},
    {"not the start of one known: rxvt's is not another's", EVENT_HOME, "\x1B[7~", true, "\x1B[7;5~x", "x"},
    {"an arrow stays an arrow", EVENT_HOME, "\x1B[A", true, "\x1B[A", "<Up>"},
    {"F1 stays F1", EVENT_END, "\x1BOP", true, "\x1BOP", "<F1>"},
    {"Delete stays Delete", EVENT_PAGE_DOWN, "\x1B[3~", true, "\x1B[3~", "<Delete>"},
    {"no escape sequence (hpterm's ESC h)", EVENT_HOME, "\x1Bh", false, "\x1Bh", "\x1Bh"},
    {"a control byte", EVENT_HOME, "\x01", false, "\x01", "\x01"},
    {"a control byte inside", EVENT_HOME, "\x1B[1\x03~", false, "\x1B[1\x03~", "\x03~"},
    {"the Linux console's F-keys' form", EVENT_HOME, "\x1B[[H", false, "\x1B[[Hx", "x"},
    {"too long", EVENT_HOME, "\x1B[9;2;3;4;5;6;7~", false, "\x1B[9;2;3;4;5;6;7~x", "x"},
    {"missing", EVENT_HOME, nullptr, false, "x", "x"},
    {"empty", EVENT_HOME, "", false, "x", "x"},
};

TEST_F(KeyDecoderTest, TheSequencesOfAnEntryAreTaught) {
    for (const LearnedCase& c : kLearnedCases) {
        KeyDecoder decoder(0x7F, &codec);
        EXPECT_EQ(decoder.learn_key(c.key, c.sequence), c.kept) << c.name;
        feed(decoder, c.input, 1000);
        decoder.advance(2000);
        EXPECT_EQ(take_keys(decoder), c.expected) << c.name;
    }
}

TEST_F(KeyDecoderTest, AFewSequencesAreTaughtAtMost) {
    KeyDecoder decoder(0x7F, &codec);
    for (int i = 0; i < KeyDecoder::LEARNED_MAX; i++) {
        std::string sequence = "\x1B[" + std::to_string(40 + i) + "~";
        EXPECT_TRUE(decoder.learn_key(EVENT_END, sequence.c_str()));
    }
    EXPECT_FALSE(decoder.learn_key(EVENT_HOME, "\x1B[7~"));
    feed(decoder, "\x1B[40~\x1B[7~x", 0);
    EXPECT_EQ(take_keys(decoder), "<End>x");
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
    {"after the Escape, within its grace time", "\x1B", 10, "[A", "<Up>"},
    {"after the Escape, a letter within its grace time", "\x1B", 10, "d", "\x1B" "d"},
    {"inside the parameters", "\x1B[1;", 500, "5A", "<Up>"},
    {"before the final byte", "\x1B[3", 500, "~x", "<Delete>" "x"},
    {"inside an application-mode key", "\x1BO", 500, "B", "<Down>"},
    {"inside Page Up", "\x1B[5", 500, "~x", "<PageUp>" "x"},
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
    {"Up", "\x1B[A", "<Up>"},
    {"End", "\x1B[4~", "<End>"},
};

TEST(KeyDecoderShiftJis, BytesPassUnchanged) {
    for (const KeyCase& c : kShiftJisCases) {
        KeyDecoder decoder(0x7F, nullptr);
        feed(decoder, c.input, 0);
        EXPECT_EQ(take_keys(decoder), c.expected) << c.name;
    }
}

}  // namespace
