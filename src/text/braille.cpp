// Six-dot Japanese braille from a reading.  Every rule is a row of one
// table, its cells written as dot numbers (1 2 3 down the left column, 4 5 6
// down the right; "-" an empty cell), as braille charts write them, so that
// each row can be checked against a chart by eye.
//
// A kana takes one cell; a voiced, semi-voiced or contracted sound, and the
// sounds of foreign words, take a prefix cell before a kana's cell.  Numbers
// and Latin letters use the same cells as kana, so each run of them starts
// with its sign: the numeral sign before digits, the foreign-letter sign
// before letters (again after digits), with the capital sign before a
// capital, or twice before a word of capitals.  Both signs hold until a
// blank, so a kana that follows with no blank is parted from them by the
// connector: after letters always, after a number before a kana whose cell
// is also a digit's (the ア and ラ rows).  、 and 。 are followed by one and
// two blanks, which a reading need not write.
#include "text/braille.h"

#include <cstdint>

#include "text/cp932.h"
#include "text/sjis.h"

namespace {

enum RuleKind : uint8_t {
    KANA,                    // a kana of one cell
    SOUND_MARK,              // 促音 っ, 長音 ー, 撥音 ん
    VOICED,                  // 濁音: the voiced sign 5 before the kana
    SEMI_VOICED,             // 半濁音: 6 before the kana
    CONTRACTED,              // 拗音: 4 before the kana of the vowel's row
    VOICED_CONTRACTED,       // 拗濁音: 45
    SEMI_VOICED_CONTRACTED,  // 拗半濁音: 46
    FOREIGN_SOUND,           // 特殊音 of foreign words: 26, 256, 4, 45, 46, 456 or 5 before a kana
    DIGIT,
    LETTER,
    PUNCTUATION,             // with the blanks that follow it
    BLANK,
    NUMERAL_SIGN,            // 数符, before a run of digits
    NUMBER_CONNECTOR,        // 第1つなぎ符 between a number and one of these kana
    LETTER_SIGN,             // 外字符, before a run of Latin letters
    LETTER_CONNECTOR,        // 第1つなぎ符 between letters and a kana
    CAPITAL,                 // 大文字符, before one capital
    CAPITAL_WORD,            // 二重大文字符, before a run of capitals
    NO_RULE,                 // a character no rule covers: a full cell of eight dots
};

struct BrailleRule {
    RuleKind kind;
    const char32_t* text;
    const char* dots;
};

constexpr BrailleRule braille_rules[] = {
    {KANA, U"あ", "1"},      {KANA, U"い", "12"},     {KANA, U"う", "14"},     {KANA, U"え", "124"},
    {KANA, U"お", "24"},     {KANA, U"か", "16"},     {KANA, U"き", "126"},    {KANA, U"く", "146"},
    {KANA, U"け", "1246"},   {KANA, U"こ", "246"},    {KANA, U"さ", "156"},    {KANA, U"し", "1256"},
    {KANA, U"す", "1456"},   {KANA, U"せ", "12456"},  {KANA, U"そ", "2456"},   {KANA, U"た", "135"},
    {KANA, U"ち", "1235"},   {KANA, U"つ", "1345"},   {KANA, U"て", "12345"},  {KANA, U"と", "2345"},
    {KANA, U"な", "13"},     {KANA, U"に", "123"},    {KANA, U"ぬ", "134"},    {KANA, U"ね", "1234"},
    {KANA, U"の", "234"},    {KANA, U"は", "136"},    {KANA, U"ひ", "1236"},   {KANA, U"ふ", "1346"},
    {KANA, U"へ", "12346"},  {KANA, U"ほ", "2346"},   {KANA, U"ま", "1356"},   {KANA, U"み", "12356"},
    {KANA, U"む", "13456"},  {KANA, U"め", "123456"}, {KANA, U"も", "23456"},  {KANA, U"や", "34"},
    {KANA, U"ゆ", "346"},    {KANA, U"よ", "345"},    {KANA, U"ら", "15"},     {KANA, U"り", "125"},
    {KANA, U"る", "145"},    {KANA, U"れ", "1245"},   {KANA, U"ろ", "245"},    {KANA, U"わ", "3"},
    {KANA, U"ゐ", "23"},     {KANA, U"ゑ", "235"},    {KANA, U"を", "35"},
    {SOUND_MARK, U"っ", "2"}, {SOUND_MARK, U"ー", "25"}, {SOUND_MARK, U"ん", "356"},

    {VOICED, U"が", "5 16"},    {VOICED, U"ぎ", "5 126"},   {VOICED, U"ぐ", "5 146"},   {VOICED, U"げ", "5 1246"},
    {VOICED, U"ご", "5 246"},   {VOICED, U"ざ", "5 156"},   {VOICED, U"じ", "5 1256"},  {VOICED, U"ず", "5 1456"},
    {VOICED, U"ぜ", "5 12456"}, {VOICED, U"ぞ", "5 2456"},  {VOICED, U"だ", "5 135"},   {VOICED, U"ぢ", "5 1235"},
    {VOICED, U"づ", "5 1345"},  {VOICED, U"で", "5 12345"}, {VOICED, U"ど", "5 2345"},  {VOICED, U"ば", "5 136"},
    {VOICED, U"び", "5 1236"},  {VOICED, U"ぶ", "5 1346"},  {VOICED, U"べ", "5 12346"}, {VOICED, U"ぼ", "5 2346"},
    {SEMI_VOICED, U"ぱ", "6 136"}, {SEMI_VOICED, U"ぴ", "6 1236"}, {SEMI_VOICED, U"ぷ", "6 1346"},
    {SEMI_VOICED, U"ぺ", "6 12346"}, {SEMI_VOICED, U"ぽ", "6 2346"},

    // A contracted sound is the prefix and the kana of its vowel in the
    // consonant's row: きゃ 4 and か, きゅ 4 and く, きょ 4 and こ.
    {CONTRACTED, U"きゃ", "4 16"},    {CONTRACTED, U"きゅ", "4 146"},   {CONTRACTED, U"きょ", "4 246"},
    {CONTRACTED, U"しゃ", "4 156"},   {CONTRACTED, U"しゅ", "4 1456"},  {CONTRACTED, U"しょ", "4 2456"},
    {CONTRACTED, U"ちゃ", "4 135"},   {CONTRACTED, U"ちゅ", "4 1345"},  {CONTRACTED, U"ちょ", "4 2345"},
    {CONTRACTED, U"にゃ", "4 13"},    {CONTRACTED, U"にゅ", "4 134"},   {CONTRACTED, U"にょ", "4 234"},
    {CONTRACTED, U"ひゃ", "4 136"},   {CONTRACTED, U"ひゅ", "4 1346"},  {CONTRACTED, U"ひょ", "4 2346"},
    {CONTRACTED, U"みゃ", "4 1356"},  {CONTRACTED, U"みゅ", "4 13456"}, {CONTRACTED, U"みょ", "4 23456"},
    {CONTRACTED, U"りゃ", "4 15"},    {CONTRACTED, U"りゅ", "4 145"},   {CONTRACTED, U"りょ", "4 245"},
    {VOICED_CONTRACTED, U"ぎゃ", "45 16"},  {VOICED_CONTRACTED, U"ぎゅ", "45 146"},
    {VOICED_CONTRACTED, U"ぎょ", "45 246"}, {VOICED_CONTRACTED, U"じゃ", "45 156"},
    {VOICED_CONTRACTED, U"じゅ", "45 1456"}, {VOICED_CONTRACTED, U"じょ", "45 2456"},
    {VOICED_CONTRACTED, U"ぢゃ", "45 135"}, {VOICED_CONTRACTED, U"ぢゅ", "45 1345"},
    {VOICED_CONTRACTED, U"ぢょ", "45 2345"}, {VOICED_CONTRACTED, U"びゃ", "45 136"},
    {VOICED_CONTRACTED, U"びゅ", "45 1346"}, {VOICED_CONTRACTED, U"びょ", "45 2346"},
    {SEMI_VOICED_CONTRACTED, U"ぴゃ", "46 136"}, {SEMI_VOICED_CONTRACTED, U"ぴゅ", "46 1346"},
    {SEMI_VOICED_CONTRACTED, U"ぴょ", "46 2346"},

    // The sounds of foreign words, written with a small vowel (ゔ stands for
    // the katakana ヴ, which a reading in CP932 spells).
    {FOREIGN_SOUND, U"うぃ", "26 12"},     {FOREIGN_SOUND, U"うぇ", "26 124"},    {FOREIGN_SOUND, U"うぉ", "26 24"},
    {FOREIGN_SOUND, U"くぁ", "26 16"},     {FOREIGN_SOUND, U"つぁ", "26 135"},    {FOREIGN_SOUND, U"つぃ", "26 1235"},
    {FOREIGN_SOUND, U"つぇ", "26 12345"},  {FOREIGN_SOUND, U"つぉ", "26 2345"},   {FOREIGN_SOUND, U"とぅ", "26 1345"},
    {FOREIGN_SOUND, U"ふぁ", "26 136"},    {FOREIGN_SOUND, U"ふぃ", "26 1236"},   {FOREIGN_SOUND, U"ふぇ", "26 12346"},
    {FOREIGN_SOUND, U"ふぉ", "26 2346"},   {FOREIGN_SOUND, U"ぐぁ", "256 16"},    {FOREIGN_SOUND, U"どぅ", "256 1345"},
    {FOREIGN_SOUND, U"ゔぁ", "256 136"},   {FOREIGN_SOUND, U"ゔぃ", "256 1236"},  {FOREIGN_SOUND, U"ゔぇ", "256 12346"},
    {FOREIGN_SOUND, U"ゔぉ", "256 2346"},  {FOREIGN_SOUND, U"いぇ", "4 124"},     {FOREIGN_SOUND, U"しぇ", "4 12456"},
    {FOREIGN_SOUND, U"ちぇ", "4 12345"},   {FOREIGN_SOUND, U"てぃ", "4 1235"},    {FOREIGN_SOUND, U"じぇ", "45 12456"},
    {FOREIGN_SOUND, U"ぢぇ", "45 12345"},  {FOREIGN_SOUND, U"でぃ", "45 1235"},   {FOREIGN_SOUND, U"てゅ", "46 1345"},
    {FOREIGN_SOUND, U"でゅ", "456 1345"},  {FOREIGN_SOUND, U"ゔ", "5 14"},

    {DIGIT, U"1", "1"},  {DIGIT, U"2", "12"},  {DIGIT, U"3", "14"},   {DIGIT, U"4", "145"}, {DIGIT, U"5", "15"},
    {DIGIT, U"6", "124"}, {DIGIT, U"7", "1245"}, {DIGIT, U"8", "125"}, {DIGIT, U"9", "24"},  {DIGIT, U"0", "245"},

    {LETTER, U"a", "1"},     {LETTER, U"b", "12"},    {LETTER, U"c", "14"},    {LETTER, U"d", "145"},
    {LETTER, U"e", "15"},    {LETTER, U"f", "124"},   {LETTER, U"g", "1245"},  {LETTER, U"h", "125"},
    {LETTER, U"i", "24"},    {LETTER, U"j", "245"},   {LETTER, U"k", "13"},    {LETTER, U"l", "123"},
    {LETTER, U"m", "134"},   {LETTER, U"n", "1345"},  {LETTER, U"o", "135"},   {LETTER, U"p", "1234"},
    {LETTER, U"q", "12345"}, {LETTER, U"r", "1235"},  {LETTER, U"s", "234"},   {LETTER, U"t", "2345"},
    {LETTER, U"u", "136"},   {LETTER, U"v", "1236"},  {LETTER, U"w", "2456"},  {LETTER, U"x", "1346"},
    {LETTER, U"y", "13456"}, {LETTER, U"z", "1356"},

    {PUNCTUATION, U"、", "56 -"},
    {PUNCTUATION, U"。", "256 - -"},
    {BLANK, U" ", "-"},
    {NUMERAL_SIGN, U"", "3456"},
    {NUMBER_CONNECTOR, U"あいうえおらりるれろ", "36"},
    {LETTER_SIGN, U"", "56"},
    {LETTER_CONNECTOR, U"", "36"},
    {CAPITAL, U"", "6"},
    {CAPITAL_WORD, U"", "6 6"},
    {NO_RULE, U"", "12345678"},
};

const BrailleRule& rule_of(RuleKind kind) {
    for (const BrailleRule& rule : braille_rules)
        if (rule.kind == kind) return rule;
    return braille_rules[sizeof braille_rules / sizeof braille_rules[0] - 1];
}

bool is_kana_rule(RuleKind kind) { return kind <= FOREIGN_SOUND; }

bool contains(const char32_t* text, char32_t c) {
    for (; *text; text++)
        if (*text == c) return true;
    return false;
}

// Puts cells, keeping the blanks that end a rule (and the reading's own)
// until a cell follows them: blanks never start or end the cells, and a
// reading's blank after 、 is the one 、 takes anyway.
class CellWriter {
public:
    CellWriter(char32_t* cells, size_t capacity) : cells_(cells), capacity_(capacity) {}
    CellWriter(const CellWriter&) = delete;
    CellWriter& operator=(const CellWriter&) = delete;

    void put(const BrailleRule& rule) {
        for (const char* p = rule.dots; *p;) {
            if (*p == ' ') {
                p++;
                continue;
            }
            if (*p == '-') {
                pending_blanks_++;
                p++;
                continue;
            }
            char32_t cell = 0x2800;
            for (; *p >= '1' && *p <= '8'; p++) cell |= char32_t{1} << (*p - '1');
            put_cell(cell);
        }
    }
    size_t count() const { return count_; }

private:
    void put_cell(char32_t cell) {
        if (count_ > 0)
            for (; pending_blanks_ > 0; pending_blanks_--) store(0x2800);
        pending_blanks_ = 0;
        store(cell);
    }
    void store(char32_t cell) {
        if (count_ < capacity_) cells_[count_] = cell;
        count_++;
    }

    char32_t* cells_;
    size_t capacity_;
    size_t count_ = 0;
    size_t pending_blanks_ = 0;
};

// The reading's characters as code points, katakana as hiragana: braille
// has one kana for both.
class ReadingText {
public:
    ReadingText(const char* bytes, size_t length)
        : bytes_(reinterpret_cast<const unsigned char*>(bytes)), length_(length) {}

    bool at_end() const { return next_ >= length_; }
    // The character `ahead` characters on from the read position, 0 past the end.
    char32_t peek(int ahead = 0) const {
        size_t at = next_;
        for (int i = 0; i < ahead && at < length_; i++) at += width(at);
        return at < length_ ? decode(at) : 0;
    }
    void advance(int characters = 1) {
        for (int i = 0; i < characters && next_ < length_; i++) next_ += width(next_);
    }

private:
    size_t width(size_t at) const { return at + 1 < length_ && is_lead_byte(bytes_[at]) ? 2 : 1; }
    char32_t decode(size_t at) const {
        uint32_t c = cp932_code_point(bytes_ + at, width(at));
        if (c >= 0x30A1 && c <= 0x30F6) c -= 0x60;  // ァ to ヶ
        return c == CP932_NO_CHARACTER ? char32_t{0xFFFD} : char32_t{c};
    }

    const unsigned char* bytes_;
    size_t length_;
    size_t next_ = 0;
};

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_capital(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool is_letter(char32_t c) { return is_capital(c) || (c >= U'a' && c <= U'z'); }

// The kana rule for the text at the read position, the longer first (きゃ
// before き); null when none starts there.
const BrailleRule* kana_rule(const ReadingText& text) {
    const char32_t first = text.peek(), second = text.peek(1);
    const BrailleRule* single = nullptr;
    for (const BrailleRule& rule : braille_rules) {
        if (!is_kana_rule(rule.kind) || rule.text[0] != first) continue;
        if (rule.text[1] == 0) single = &rule;
        else if (rule.text[1] == second && rule.text[2] == 0) return &rule;
    }
    return single;
}

const BrailleRule* rule_for(RuleKind kind, char32_t c) {
    for (const BrailleRule& rule : braille_rules)
        if (rule.kind == kind && rule.text[0] == c) return &rule;
    return nullptr;
}

enum Run : uint8_t { NO_RUN, NUMBER_RUN, LETTER_RUN };

void put_number(ReadingText& text, CellWriter& out) {
    out.put(rule_of(NUMERAL_SIGN));
    for (; is_digit(text.peek()); text.advance()) out.put(*rule_for(DIGIT, text.peek()));
}

void put_letters(ReadingText& text, CellWriter& out) {
    out.put(rule_of(LETTER_SIGN));
    int length = 0;
    bool all_capitals = true;
    for (char32_t c; is_letter(c = text.peek(length)); length++) all_capitals = all_capitals && is_capital(c);
    const bool capital_word = all_capitals && length > 1;
    if (capital_word) out.put(rule_of(CAPITAL_WORD));
    for (int i = 0; i < length; i++, text.advance()) {
        char32_t c = text.peek();
        if (is_capital(c) && !capital_word) out.put(rule_of(CAPITAL));
        out.put(*rule_for(LETTER, is_capital(c) ? c - U'A' + U'a' : c));
    }
}

}  // namespace

size_t braille_cells(const char* reading, size_t length, char32_t* cells, size_t capacity) {
    ReadingText text(reading, length);
    CellWriter out(cells, capacity);
    Run run = NO_RUN;
    while (!text.at_end()) {
        const char32_t c = text.peek();
        if (is_digit(c)) {
            put_number(text, out);
            run = NUMBER_RUN;
            continue;
        }
        if (is_letter(c)) {
            put_letters(text, out);
            run = LETTER_RUN;
            continue;
        }
        if (c == U' ') {
            out.put(rule_of(BLANK));
            text.advance();
            run = NO_RUN;
            continue;
        }
        if (const BrailleRule* punctuation = rule_for(PUNCTUATION, c)) {
            out.put(*punctuation);
            text.advance();
            while (text.peek() == U' ') text.advance();
            run = NO_RUN;
            continue;
        }
        const BrailleRule* kana = kana_rule(text);
        if (!kana) {
            out.put(rule_of(NO_RULE));
            text.advance();
            run = NO_RUN;
            continue;
        }
        if (run == LETTER_RUN) out.put(rule_of(LETTER_CONNECTOR));
        // Only a kana of one cell reads as a digit.
        if (run == NUMBER_RUN && kana->kind == KANA && contains(rule_of(NUMBER_CONNECTOR).text, kana->text[0]))
            out.put(rule_of(NUMBER_CONNECTOR));
        out.put(*kana);
        text.advance(kana->text[1] ? 2 : 1);
        run = NO_RUN;
    }
    return out.count();
}
