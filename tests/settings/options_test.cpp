/*
 * Drives option lines through the reader and the writer and compares both with what the form
 * shows, then tests the byte helpers. Text goes through apply_option_line into letters_read, and
 * letters_to_settings carries that state into form_settings; build_option_line goes the other way
 * and makes one line from the form. Both objects are shared by the form tests, so a case that must
 * not see the one before it starts again from default_settings and default_option_state. The
 * helper tests at the end work on buffers of their own and need no form.
 */
#include "settings_fixture.h"

#include "settings/bytes.h"

#include <climits>
#include <random>

namespace {

using OptionLineTest = FreshForm;

TEST_F(OptionLineTest, DefaultsShowOnTheForm) {
    read_line("");
    // Shown texts are compared byte for byte, blanks included, so " 9600 " and "9600" would
    // differ.
    const struct { int item; const char* shown; } cases[] = {
        {6, "点字"}, {87, "付ける"}, {15, "２５行"}, {3, "6点(ﾛｰﾏｼﾞ)"}, {4, "2"}, {5, "ﾊﾟｰｷﾝｽ F"},
        {58, "未使用"}, {59, " ３ "}, {60, "かな読み"}, {52, "なし"}, {53, "しない"}, {54, " 9600 "},
        {24, "0"}, {29, "NOTE+MEMO"}, {26, "作  る"}, {8, "凸  面"}, {11, "す  る"}, {50, "す  る"},
    };
    for (const auto& c : cases) EXPECT_EQ(choice(c.item), c.shown) << "item " << c.item;
    // Columns then lines, two digits each: 32 columns and 22 lines.
    EXPECT_EQ(field(23), "3222");
    EXPECT_EQ(field(68), " 0");
    EXPECT_EQ(field(43), "10");
    EXPECT_EQ(field(48), " 1");
    EXPECT_EQ(field(51), "66");
    // Selection n shows texts[n + 1], so the highest selection of an item is text_count - 2.
    EXPECT_STREQ(FormTable[77].texts[choice_of(form_settings, 77) + 1], "反転");
    EXPECT_STREQ(FormTable[78].texts[choice_of(form_settings, 78) + 1], "空");
}

// One option line and what one item shows after reading it.
struct LetterCase {
    // Letters as typed; the leading "/" that the writer puts out may be left off.
    const char* line;
    int item;
    const char* shown;
};

// Repeated letters step through the choices and wrap: seven D reach the last one, the eighth is
// back at the default. R also moves item 5 from "ﾊﾟｰｷﾝｽ F" to "ｶﾆ O", and five K after it bring it
// round to F again. A missing or unusable digit leaves that item at its default, as item 4 after
// Q2. In "(x" the x is no digit, so it is not used up and still acts as X.
const LetterCase letter_cases[] = {
    {"D", 6, "かな"},         {"DD", 6, "かな"},          {"DDD", 6, "英字"},
    {"DDDDDDD", 6, "半角ｶﾀｶﾅ"}, {"DDDDDDDD", 6, "点字"},  {"d", 6, "かな"},
    {"R", 8, "凹  面"},       {"R", 5, "ｶﾆ O"},           {"RKKKKK", 5, "ﾊﾟｰｷﾝｽ F"},
    {"KKK", 5, "ﾊﾟｰｷﾝｽ J"},   {"Q21", 3, "ﾛｰﾏ字"},        {"Q21", 4, "1"},
    {"Q2", 4, "2"},           {"Q5", 3, "6点(ﾛｰﾏｼﾞ)"},    {"Q35", 4, "2"},
    {"Q03", 4, "3"},          {"J", 52, "BN自動"},        {"J", 53, "ﾀﾞｲﾚｸﾄ表示 ON "},
    {"j6", 52, "BN 46C"},     {"j6", 53, "ﾀﾞｲﾚｸﾄ表示 OFF"}, {"J2", 52, "BN 20A"},
    {"J4", 52, "BN 40A"},     {"\xCA", 52, "Canon"},      {"\xCA", 53, "ﾀﾞｲﾚｸﾄ表示 OFF"},
    {"V3", 58, "VSS"},        {"V3", 59, " ３ "},         {"VVV", 58, "VSU"},
    {"VVV", 59, " ３ "},      {"V1", 59, " １ "},         {"VVVVVVVV", 58, "未使用"},
    {"(9", 54, " 9600 "},     {"(0", 54, "未使用"},       {"(3", 54, " 1200 "},
    {"(4", 54, " 4800 "},     {"(x", 54, " 1200 "},       {"(x", 17, "付ける"},
    {"[C", 24, "C"},          {"[c", 24, "C"},            {"[P", 24, "P"},
    {"[Z", 24, "0"},          {"[1", 24, "0"},            {"LA", 66, "鳴らさない"},
    {"A", 66, "鳴らす"},      {"Y", 60, "点読み"},        {"YY", 60, "かな点読み"},
    {"YYY", 60, "かな読み"},  {"T", 15, "２０行"},        {"TT", 15, "２５行"},
    {"_", 11, "し な い"},    {"__", 11, "す  る"},     {"\xB3", 19, "ウ音チェック"},
    {"\xC1", 19, "長音チェック"}, {"\xB7", 16, "ﾃﾞｰﾀ行数"}, {"\xC0", 55, " OFF "},
    {"\xB1", 12, "する"},     {"]0", 29, "NOTE"},         {"{1", 29, "MEMO"},
    {"]3", 29, "NOTE+MEMO"},  {"F", 87, "付けない"},      {"@", 13, "し な い"},
    {"=", 50, "し な い"},    {"%", 65, "しない"},        {"#", 25, "す  る"},
    {"O", 27, "す  る"},      {"W", 28, "す  る"},        {"E", 14, "す  る"},
    {"X", 17, "付ける"},      {"S", 18, "１マス"},        {"G", 10, "付けない"},
    {"P", 9, "し な い"},     {"B", 26, "作らない"},      {":", 7, " か゛ "},
    {"I", 61, "す  る"},      {"Z", 62, "す  る"},        {",", 63, "す  る"},
    {"!", 64, "読み上げ"},    {"C", 67, "鳴らす"},        {"/ h m u ? $ - 7", 6, "点字"},
};

TEST_F(OptionLineTest, LettersSetTheirItems) {
    for (const auto& c : letter_cases) {
        // Letters toggle or count, so every case counts on read_line starting from the defaults;
        // otherwise "DD" after "D" would act as "DDD".
        read_line(c.line);
        EXPECT_EQ(choice(c.item), c.shown) << "line \"" << c.line << "\" item " << c.item;
    }
}

TEST_F(OptionLineTest, NumbersAfterLetters) {
    // N2830 means 28 columns and 30 lines. Columns run from 10 to 65 and lines from 05 to 99, so
    // N2804 fails on its lines and N6622 on its columns, and the default 3222 stays whole.
    const struct { const char* line; int item; const char* value; } cases[] = {
        {"N2830", 23, "2830"}, {"N1005", 23, "1005"}, {"N6599", 23, "6599"},
        // An impossible page size changes neither columns nor lines.
        {"N0530", 23, "3222"}, {"N", 23, "3222"}, {"N2804", 23, "3222"}, {"N6622", 23, "3222"},
        {"N-2830", 23, "3222"}, {"N102830", 23, "3222"},
        {".5", 68, " 5"}, {".12", 68, "12"}, {".-9", 68, "-9"}, {". 7", 68, " 7"},
        // A column that the two-character field cannot hold is not taken.
        {".100", 68, " 0"}, {".-10", 68, " 0"}, {".", 68, " 0"},
    };
    for (const auto& c : cases) {
        read_line(c.line);
        EXPECT_EQ(field(c.item), c.value) << "line \"" << c.line << "\"";
    }
}

TEST_F(OptionLineTest, LetterConsumesTheByteAfterIt) {
    read_line("N2830A");  // N takes "2", the digits are passed over, A toggles
    EXPECT_EQ(choice(66), "鳴らす");
    // The 5 is taken as the speed, and the A behind it still acts as a letter.
    read_line("V5A");
    EXPECT_EQ(choice(59), " ５ ");
    EXPECT_EQ(choice(66), "鳴らす");
    read_line("(9X");
    EXPECT_EQ(choice(17), "付ける");
    read_line("[DX");
    EXPECT_EQ(choice(24), "D");
    EXPECT_EQ(choice(17), "付ける");
    read_line("L");  // nothing to consume at the end of the line
    EXPECT_EQ(choice(66), "鳴らさない");
}

TEST_F(OptionLineTest, QuotedText) {
    read_line("'hello'A");
    EXPECT_STREQ(form_settings.quoted_text, "hello");
    EXPECT_EQ(choice(66), "鳴らす");

    std::string long_text(64, 'q');
    read_line(("'" + long_text + "A").c_str());  // 65th byte scanned as a letter
    EXPECT_EQ(std::string(form_settings.quoted_text), long_text);
    EXPECT_EQ(choice(66), "鳴らす");

    // This quote must close the full text, not open a new one that would replace it.
    read_line(("'" + long_text + "'").c_str());  // a closing quote right after 64 bytes
    EXPECT_EQ(std::string(form_settings.quoted_text), long_text);

    // A later quoted text replaces the earlier one, and a quote left open runs to the end of the
    // line.
    read_line("'first' 'second");
    EXPECT_STREQ(form_settings.quoted_text, "second");
}

TEST_F(OptionLineTest, SeveralLinesActAsOne) {
    // read_line is not used here, because the state has to survive between the two lines: one D
    // and two more count as three.
    letters_read = default_option_state;
    apply_option_line(letters_read, "D");
    apply_option_line(letters_read, "DD");
    letters_to_settings(letters_read, form_settings);
    EXPECT_EQ(choice(6), "英字");
}

TEST(PageSizeTest, ValidRange) {
    // Leading blanks and a plus sign are passed over, and anything after the digits is ignored.
    // 1004 fails because its last two digits give 4 lines, below the least of 5.
    const struct { const char* text; bool valid; } cases[] = {
        {"3222", true}, {"1005", true}, {"6599", true}, {"  2830", true}, {"2830xyz", true},
        {"0999", false}, {"6600", false}, {"1004", false}, {"", false}, {"-3222", false},
        {"99999", false}, {"+3222", true},
    };
    for (const auto& c : cases) {
        // A valid case changes the columns and lines, so each case needs the defaults back before
        // the check for 32 and 22.
        letters_read = default_option_state;
        EXPECT_EQ(check_page_size(letters_read, c.text), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(letters_read.new_file_columns, 32) << c.text;
            EXPECT_EQ(letters_read.new_file_lines, 22) << c.text;
        }
    }
}

using OptionWriterTest = FreshForm;

std::string option_line() {
    char out[256];
    int n = build_option_line(form_settings, out);
    // The returned length leaves out the terminating null, and no null may stand inside the line.
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    return out;
}

TEST_F(OptionWriterTest, DefaultsWriteOnlyTheBaudRate) {
    letters_to_settings(letters_read, form_settings);
    EXPECT_EQ(option_line(), "/(9\n");
}

TEST_F(OptionWriterTest, FormValuesToLetters) {
    // item, selection, and the line written when only that differs
    const struct { int item; int selection; const char* line; } cases[] = {
        {6, 1, "/DD(9\n"},     {6, 6, "/DDDDDDD(9\n"}, {7, 1, "/:(9\n"},
        {87, 1, "/F(9\n"},     {15, 1, "/T(9\n"},      {16, 1, "/\xB7(9\n"},
        {17, 0, "/X(9\n"},     {13, 1, "/@(9\n"},      {3, 3, "/Q3(9\n"},
        {4, 1, "/Q01(9\n"},    {8, 1, "/RKKKKK(9\n"},  {5, 3, "/KKK(9\n"},
        {18, 0, "/S(9\n"},     {25, 0, "/#(9\n"},      {26, 1, "/B(9\n"},
        {27, 0, "/O(9\n"},     {9, 1, "/P(9\n"},       {66, 0, "/A(9\n"},
        {67, 0, "/C(9\n"},     {58, 2, "/VV3(9\n"},    {60, 0, "/Y(9\n"},
        {60, 1, "/YY(9\n"},    {61, 0, "/I(9\n"},      {62, 0, "/Z(9\n"},
        {63, 0, "/,(9\n"},     {64, 1, "/!(9\n"},      {52, 4, "/\xCA(9\n"},
        {52, 2, "/J2(9\n"},    {54, 4, "/(0\n"},       {54, 0, "/(1\n"},
        {55, 1, "/(9\xC0\n"},  {24, 3, "/(9[C\n"},     {19, 2, "/(9\xC1\n"},
        {19, 1, "/(9\xB3\n"},  {14, 0, "/(9E\n"},      {28, 0, "/(9W\n"},
        {29, 0, "/(9]0\n"},    {11, 1, "/(9_\n"},      {12, 0, "/(9\xB1\n"},
        {65, 1, "/(9%\n"},     {50, 1, "/(9=\n"},
    };
    for (const auto& c : cases) {
        form_settings = default_settings();
        letters_read = default_option_state;
        set_choice(form_settings, c.item, c.selection);
        EXPECT_EQ(option_line(), c.line) << "item " << c.item << " = " << c.selection;
    }
}

TEST_F(OptionWriterTest, CombinedAndNumberLetters) {
    letters_to_settings(letters_read, form_settings);
    set_choice(form_settings, 8, 1);
    // Selection 1 of item 5 is where R puts it anyway, so no K follows the R in the line.
    set_choice(form_settings, 5, 1);
    set_choice(form_settings, 3, 1);
    set_choice(form_settings, 4, 0);
    set_field(23, "2830");
    set_field(68, "12");
    set_choice(form_settings, 52, 0);
    set_choice(form_settings, 53, 1);
    // The trailing blanks are dropped between the quotes; a text of blanks alone, as further down,
    // is not written at all.
    std::strcpy(form_settings.quoted_text, "abc   ");
    EXPECT_EQ(option_line(), "/Q10RN2830.12j(9'abc'\n");

    // Back at their defaults, the column and the page size lose their "." and N letters.
    set_field(68, " 0");
    set_field(23, "3222");
    std::strcpy(form_settings.quoted_text, "    ");
    set_choice(form_settings, 58, 0);
    set_choice(form_settings, 59, 4);  // no device: no speed either
    EXPECT_EQ(option_line(), "/Q10Rj(9\n");
}

// Random form values, written and read back, give the same form, apart from
// the combinations the letters cannot express.
TEST_F(OptionWriterTest, RoundTripOfRandomForms) {
    const int choice_items[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 24, 25, 26,
                                27, 28, 29, 50, 52, 53, 54, 55, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 87};
    // A fixed seed repeats the same forms from run to run, so a failing round can be met again.
    std::mt19937 rng(20261223);
    for (int round = 0; round < 2000; round++) {
        form_settings = default_settings();
        letters_read = default_option_state;
        for (int item : choice_items) {
            // Both ends of the range are included, hence text_count - 2 and not one more.
            std::uniform_int_distribution<int> pick(0, FormTable[item].text_count - 2);
            set_choice(form_settings, item, pick(rng));
        }
        char text[8];
        // Only sizes the reader accepts are drawn; with 04 lines, say, N would be ignored and 3222
        // read back.
        std::snprintf(text, sizeof text, "%02d%02d", std::uniform_int_distribution<int>(10, 65)(rng),
                      std::uniform_int_distribution<int>(5, 99)(rng));
        set_field(23, text);
        std::snprintf(text, sizeof text, "%2d", std::uniform_int_distribution<int>(0, 99)(rng));
        set_field(68, text);

        // What the letters cannot say: a B.Note model with no control reads
        // back as direct display on, Canon and none have their own control,
        // and without a speech device no speed is written.
        int model = choice_of(form_settings, 52);
        if (model <= 3 && choice_of(form_settings, 53) == 2) set_choice(form_settings, 53, 0);
        if (model == 4) set_choice(form_settings, 53, 1);
        if (model == 5) set_choice(form_settings, 53, 2);
        // Selection 2 is the default speed, which is what the reader leaves when no V is written.
        if (choice_of(form_settings, 58) == 0) set_choice(form_settings, 59, 2);

        int expected[FORM_ITEM_COUNT];
        // Taken after the adjustments above and before letters_to_settings overwrites the form.
        for (int i = 0; i < FORM_ITEM_COUNT; i++) expected[i] = choice_of(form_settings, i);
        std::string page_size = field(23), beep = field(68);

        std::string line = option_line();
        // The line must be read from a clean state, as its letters toggle and count from whatever
        // is there.
        letters_read = default_option_state;
        apply_option_line(letters_read, line.c_str());
        letters_to_settings(letters_read, form_settings);
        for (int item : choice_items)
            ASSERT_EQ(choice_of(form_settings, item), expected[item]) << "item " << item << " line " << line;
        ASSERT_EQ(field(23), page_size) << line;
        ASSERT_EQ(field(68), beep) << line;
    }
}

TEST(ByteStringTest, Operations) {
    char line[32] = "abc\rdef";
    // The text ends at the first CR or 0x1A byte, or at the limit.
    EXPECT_EQ(clean_line(line, 256), 3u);
    EXPECT_STREQ(line, "abc");
    // The literal is split because a hex escape takes every hex digit that follows, and "c" and
    // "d" are hex digits.
    std::strcpy(line, "ab\x1A" "cd");
    EXPECT_EQ(clean_line(line, 256), 2u);
    std::strcpy(line, "abcdef");
    // With limit 4 the null goes to index 4, so a buffer needs one byte more than the limit.
    EXPECT_EQ(clean_line(line, 4), 4u);
    EXPECT_STREQ(line, "abcd");

    EXPECT_EQ(trimmed_length("ab  "), 2u);
    EXPECT_EQ(trimmed_length("   "), 0u);
    // Only blanks are trimmed; a tab counts as text.
    EXPECT_EQ(trimmed_length("ab\t"), 3u);
    std::strcpy(line, "x y  ");
    EXPECT_EQ(trim_trailing_spaces(line), 3u);
    EXPECT_STREQ(line, "x y");

    // A sign must touch its digits, so "- 5" gives 0, and a number too large for long stops at
    // LONG_MAX.
    const struct { const char* text; long value; } numbers[] = {
        {"  42x", 42}, {"\t-7", -7}, {"+3", 3}, {"x1", 0}, {"", 0}, {"- 5", 0},
        {"99999999999999999999999", LONG_MAX},
    };
    for (const auto& n : numbers) EXPECT_EQ(read_decimal(n.text), n.value) << n.text;
}

TEST(ByteStringTest, CopyIntoFieldNeverLeavesHalfACharacter) {
    char field[6];
    // The dots show which bytes the copy leaves alone: neither padding nor a null is added after a
    // short text.
    std::memcpy(field, "......", 6);
    EXPECT_EQ(copy_into_field(field, 6, "ab"), 2u);
    EXPECT_EQ(std::string(field, 6), "ab....");
    // "ｱ" is one byte, "あ" two: a cut after "abcdeあ"'s lead byte leaves a blank.
    EXPECT_EQ(copy_into_field(field, 6, "abcdeあ"), 6u);
    EXPECT_EQ(std::string(field, 6), "abcde ");
    // Four letters, one byte of "ｱ" and two of "あ" make 7 bytes for a field of 6, so the sixth
    // becomes a blank.
    EXPECT_EQ(copy_into_field(field, 6, "abcdｱあ"), 6u);
    EXPECT_EQ(std::string(field, 6), "abcdｱ ");
    EXPECT_EQ(copy_into_field(field, 6, "あいう"), 6u);
    EXPECT_EQ(std::string(field, 6), "あいう");
}

// The whole characters at the start of a text, against stepping over them
// one at a time: runs of lead bytes (which are trail bytes as well) across
// the 64-byte steps of the quick count.
TEST(ByteStringTest, WholeCharacterPrefixOfRunsOfLeadBytes) {
    std::mt19937 random(7);
    // The ends of both lead byte ranges, with bytes that are no lead: 0x40 and 0x80 can still be
    // the second half of a character, where they must not be counted alone.
    const unsigned char bytes[] = {'a', ' ', 0x81, 0x9F, 0xE0, 0xFC, 0x40, 0xA1, 0x80};
    for (int run = 0; run < 20000; run++) {
        // Up to 199 bytes, enough to cross several 64-byte steps.
        std::string text(random() % 200, 'a');
        for (char& c : text) c = static_cast<char>(bytes[random() % sizeof bytes]);
        size_t length = text.empty() ? 0 : random() % (text.size() + 1);
        size_t whole = 0;
        while (whole < length) {
            const unsigned char b = static_cast<unsigned char>(text[whole]);
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            const size_t step = lead ? 2 : 1;
            // A lead byte whose second half lies past the length is left out: for 'a', 0x81, 0x40
            // and length 2 the result is 1.
            if (whole + step > length) break;
            whole += step;
        }
        ASSERT_EQ(whole_character_prefix(text.data(), length), whole) << run;
    }
}

}  // namespace
