// Six-dot Japanese braille from readings: each kind of rule against the
// braille charts.  The readings are CP932 in the build's copy of this file;
// the expected cells are U"" literals, which stay as written.
#include <gtest/gtest.h>

#include "text/braille.h"

#include <cstring>
#include <string>

namespace {

std::u32string cells_of(const std::string& reading) {
    std::u32string cells(braille_cells(reading.data(), reading.size(), nullptr, 0), U'\0');
    braille_cells(reading.data(), reading.size(), &cells[0], cells.size());
    return cells;
}

// The two bytes of the k-th kana of a CP932 text of double-byte kana.
std::string kana_at(const char* kana, int k) { return std::string(kana + 2 * k, 2); }

char32_t cell(unsigned dots) { return static_cast<char32_t>(0x2800 + dots); }

constexpr unsigned DOT1 = 0x01, DOT2 = 0x02, DOT3 = 0x04, DOT4 = 0x08, DOT5 = 0x10, DOT6 = 0x20;

struct Case {
    const char* reading;
    const char32_t* cells;
};

void expect_cases(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; i++) EXPECT_EQ(cells_of(cases[i].reading), cases[i].cells) << cases[i].reading;
}
template <size_t N>
void expect_cases(const Case (&cases)[N]) {
    expect_cases(cases, N);
}

}  // namespace

// A kana of the five-vowel rows is its vowel's dots (1, 2 and 4, top left)
// with its consonant's (3, 5 and 6, bottom right).
TEST(BrailleTest, KanaAreTheirVowelsDotsWithTheirConsonantsDots) {
    const unsigned vowels[5] = {DOT1, DOT1 | DOT2, DOT1 | DOT4, DOT1 | DOT2 | DOT4, DOT2 | DOT4};
    const struct {
        const char* kana;
        unsigned consonant;
    } rows[] = {
        {"あいうえお", 0},          {"かきくけこ", DOT6},        {"さしすせそ", DOT5 | DOT6},
        {"たちつてと", DOT3 | DOT5}, {"なにぬねの", DOT3},        {"はひふへほ", DOT3 | DOT6},
        {"まみむめも", DOT3 | DOT5 | DOT6}, {"らりるれろ", DOT5},
    };
    for (const auto& row : rows)
        for (int v = 0; v < 5; v++)
            EXPECT_EQ(cells_of(kana_at(row.kana, v)), std::u32string(1, cell(vowels[v] | row.consonant)))
                << kana_at(row.kana, v);
    // The rows of fewer kana, and the marks of one cell.
    expect_cases({{"や", U"⠌"}, {"ゆ", U"⠬"}, {"よ", U"⠜"}, {"わ", U"⠄"}, {"を", U"⠔"},
                  {"ん", U"⠴"}, {"っ", U"⠂"}, {"ー", U"⠒"}});
    // Katakana are the same kana.
    expect_cases({{"ロー", U"⠚⠒"}});
}

// A voiced kana is 5 before its kana, a semi-voiced one 6.
TEST(BrailleTest, VoicedAndSemiVoicedKanaTakeTheirSignBeforeTheKana) {
    const struct {
        const char* marked;
        const char* plain;
        char32_t sign;
    } cases[] = {
        {"がぎぐげござじずぜぞだぢづでどばびぶべぼ", "かきくけこさしすせそたちつてとはひふへほ", U'⠐'},
        {"ぱぴぷぺぽ", "はひふへほ", U'⠠'},
    };
    for (const auto& c : cases)
        for (int k = 0; k < static_cast<int>(std::strlen(c.plain)) / 2; k++)
            EXPECT_EQ(cells_of(kana_at(c.marked, k)), c.sign + cells_of(kana_at(c.plain, k))) << kana_at(c.marked, k);
}

// A contracted sound is its sign and the kana of its vowel in the
// consonant's row: きゃ as 4 and か.
TEST(BrailleTest, ContractedSoundsAreTheirSignAndTheKanaOfTheirVowel) {
    const char* const small = "ゃゅょ";
    const struct {
        const char* kana;
        const char* row;  // the kana of a, u and o
        char32_t sign;
    } cases[] = {
        {"き", "かくこ", U'⠈'}, {"し", "さすそ", U'⠈'}, {"ち", "たつと", U'⠈'}, {"に", "なぬの", U'⠈'},
        {"ひ", "はふほ", U'⠈'}, {"み", "まむも", U'⠈'}, {"り", "らるろ", U'⠈'}, {"ぎ", "かくこ", U'⠘'},
        {"じ", "さすそ", U'⠘'}, {"ぢ", "たつと", U'⠘'}, {"び", "はふほ", U'⠘'}, {"ぴ", "はふほ", U'⠨'},
    };
    for (const auto& c : cases)
        for (int v = 0; v < 3; v++) {
            std::string sound = c.kana + kana_at(small, v);
            EXPECT_EQ(cells_of(sound), c.sign + cells_of(kana_at(c.row, v))) << sound;
        }
}

TEST(BrailleTest, TheSoundsOfForeignWordsHaveCellsOfTheirOwn) {
    expect_cases({
        {"ディ", U"⠘⠗"}, {"ファ", U"⠢⠥"}, {"フォ", U"⠢⠮"}, {"ウィ", U"⠢⠃"}, {"ヴ", U"⠐⠉"},
        {"ティ", U"⠈⠗"}, {"チェ", U"⠈⠟"}, {"デュ", U"⠸⠝"}, {"ヴァ", U"⠲⠥"}, {"トゥ", U"⠢⠝"},
        // Not デ and ィ, nor フ and ァ.
        {"でぃすぷれー", U"⠘⠗⠹⠠⠭⠛⠒"}, {"ふぁいる", U"⠢⠥⠃⠙"},
        {"ちぇっく", U"⠈⠟⠂⠩"}, {"てんじ", U"⠟⠴⠐⠳"},
    });
}

// Digits after the numeral sign; a kana whose cell is also a digit's (the
// ア and ラ rows) is parted from the number by the connector.
TEST(BrailleTest, NumbersTakeTheNumeralSignAndAConnectorBeforeKanaThatReadAsDigits) {
    expect_cases({
        {"1234567890", U"⠼⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚"},
        {"25", U"⠼⠃⠑"},
        {"1い", U"⠼⠁⠤⠃"},
        {"3ろ", U"⠼⠉⠤⠚"},
        {"4この うち 3", U"⠼⠙⠪⠎⠀⠉⠗⠀⠼⠉"},
        {"1ぎょー", U"⠼⠁⠘⠪⠒"},
        {"1 あ", U"⠼⠁⠀⠁"},
    });
}

// Latin letters after the foreign-letter sign, again after digits; the
// capital sign before one capital, twice before a word of them; a kana that
// follows letters is parted from them by the connector.
TEST(BrailleTest, LettersTakeTheForeignLetterSignAndTheCapitalSigns) {
    expect_cases({
        {"abcdefghijklmnopqrstuvwxyz", U"⠰⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚⠅⠇⠍⠝⠕⠏⠟⠗⠎⠞⠥⠧⠺⠭⠽⠵"},
        {"BN 46C", U"⠰⠠⠠⠃⠝⠀⠼⠙⠋⠰⠠⠉"},
        {"Canon", U"⠰⠠⠉⠁⠝⠕⠝"},
        {"fg", U"⠰⠋⠛"},
        {"BELLおん", U"⠰⠠⠠⠃⠑⠇⠇⠤⠊⠴"},
        {"かなR", U"⠡⠅⠰⠠⠗"},
    });
}

// Words apart by one blank; 、 takes one after it, 。 two, whether the
// reading writes them or not; nothing first or last.
TEST(BrailleTest, BlanksPartWordsAndFollowPunctuation) {
    expect_cases({
        {"あ い", U"⠁⠀⠃"},
        {" あ ", U"⠁"},
        {"あ、い", U"⠁⠰⠀⠃"},
        {"あ、 い", U"⠁⠰⠀⠃"},
        {"あ。い", U"⠁⠲⠀⠀⠃"},
        {"あ、", U"⠁⠰"},
    });
}

TEST(BrailleTest, ACharacterNoRuleCoversIsAFullCell) {
    expect_cases({{"漢字", U"\u28FF\u28FF"}, {"あ+", U"⠁\u28FF"}, {"ゃ", U"\u28FF"}});
}

TEST(BrailleTest, WritesNoMoreThanItsCapacityAndCountsTheWhole) {
    const std::string reading = "ひょーじ";
    char32_t cells[4] = {0, 0, 0, U'x'};
    EXPECT_EQ(braille_cells(reading.data(), reading.size(), cells, 3), 5u);
    EXPECT_EQ(std::u32string(cells, 4), U"⠈⠮⠒x");
}
