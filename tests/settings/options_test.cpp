/*
 * Checks the option line in both directions: letters are read into a state, the state is turned
 * into form settings, and form settings are written back as a line of letters. The global
 * letters_read holds what the letters have added up to and form_settings holds the resulting form,
 * so a test that reads several lines or writes a form must start both from their defaults. The
 * reading tests compare the text that the form shows, the writing tests compare exact lines, and a
 * random round trip joins the two. The last tests cover the byte helpers for cleaning lines,
 * reading numbers and cutting text without splitting a two-byte character.
 */
#include "settings_fixture.h"

#include "settings/bytes.h"
#include "settings/option_table.h"
#include "settings/option_writer.h"
#include "support/settings_reading.h"

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

using OptionLineTest = FreshForm;

// An empty line leaves each item at its default, so these texts are also what the later cases mean
// when they expect an item to be unchanged. The texts are compared byte for byte, with their
// padding blanks.
TEST_F(OptionLineTest, DefaultsShowOnTheForm) {
    read_line("");
    const struct { int item; const char* shown; } cases[] = {
        {ITEM_DATA_FORMAT, "点字"}, {ITEM_BLUE_BACKGROUND, "付ける"}, {ITEM_SCREEN_LINES, "２５行"},
        {ITEM_KEY_INPUT_METHOD, "6点(ﾛｰﾏｼﾞ)"}, {ITEM_FOLLOW_LEVEL, "2"}, {ITEM_SIX_DOT_LAYOUT, "ﾊﾟｰｷﾝｽ F"},
        {ITEM_SPEECH_DEVICE, "未使用"}, {ITEM_SPEECH_SPEED, " ３ "}, {ITEM_READING_MODE, "かな読み"}, {ITEM_PIN_DISPLAY, "なし"},
        {ITEM_PIN_DIRECT_DISPLAY, "しない"}, {ITEM_BAUD_RATE, " 9600 "}, {ITEM_DATA_DRIVE, "0"},
        {ITEM_SEARCH_DICTIONARY, "NOTE+MEMO"}, {ITEM_BACKUP, "作  る"}, {ITEM_BRAILLE_FACE, "凸  面"},
        {ITEM_MANUSCRIPT_GRID, "す  る"}, {ITEM_BRAILLE_FONT, "す  る"},
    };
    for (const auto& c : cases) EXPECT_EQ(choice(c.item), c.shown) << "item " << c.item;
    EXPECT_EQ(field(ITEM_NEW_FILE_SIZE), "3222");
    EXPECT_EQ(field(ITEM_CURSOR_BEEP_COLUMN), " 0");
    EXPECT_EQ(field(ITEM_LEFT_MARGIN), "10");
    EXPECT_EQ(field(ITEM_COPIES), " 1");
    EXPECT_EQ(field(ITEM_PAGE_LINES), "66");
    // texts[0] is not a choice: selection n is shown by texts[n + 1]. The same offset makes
    // text_count - 2 the highest selection an item can take.
    EXPECT_STREQ(FormTable[ITEM_STATUS_LINE_MODE].texts[choice_of(form_settings, ITEM_STATUS_LINE_MODE) + 1], "反転");
    EXPECT_STREQ(FormTable[ITEM_STATUS_LINE_COLOR].texts[choice_of(form_settings, ITEM_STATUS_LINE_COLOR) + 1], "空");
}

// One option line and what one item shows after reading it.
struct LetterCase {
    // Given to read_line without the leading "/" that the writer puts in front; a "/" inside a
    // line changes nothing here, as the last row of the table shows.
    const char* line;
    int item;
    // The exact text of the choice, blanks included: " ３ " and "３" would not compare equal.
    const char* shown;
};

// A repeated letter steps its item on from the default, and enough repeats come round again: one D
// gives "かな", seven give "半角ｶﾀｶﾅ", and the eighth is back at the default "点字". Some letters set
// two items, which is why a line can stand here twice: R turns the braille face and also moves the
// six-dot layout to "ｶﾆ O", and five K after it bring the layout back to "ﾊﾟｰｷﾝｽ F".
const LetterCase letter_cases[] = {
    {"D", ITEM_DATA_FORMAT, "かな"}, {"DD", ITEM_DATA_FORMAT, "かな"}, {"DDD", ITEM_DATA_FORMAT, "英字"},
    {"DDDDDDD", ITEM_DATA_FORMAT, "半角ｶﾀｶﾅ"}, {"DDDDDDDD", ITEM_DATA_FORMAT, "点字"}, {"d", ITEM_DATA_FORMAT, "かな"},
    {"R", ITEM_BRAILLE_FACE, "凹  面"}, {"R", ITEM_SIX_DOT_LAYOUT, "ｶﾆ O"}, {"RKKKKK", ITEM_SIX_DOT_LAYOUT, "ﾊﾟｰｷﾝｽ F"},
    {"KKK", ITEM_SIX_DOT_LAYOUT, "ﾊﾟｰｷﾝｽ J"}, {"Q21", ITEM_KEY_INPUT_METHOD, "ﾛｰﾏ字"}, {"Q21", ITEM_FOLLOW_LEVEL, "1"},
    {"Q2", ITEM_FOLLOW_LEVEL, "2"}, {"Q5", ITEM_KEY_INPUT_METHOD, "6点(ﾛｰﾏｼﾞ)"}, {"Q35", ITEM_FOLLOW_LEVEL, "2"},
    {"Q03", ITEM_FOLLOW_LEVEL, "3"}, {"J", ITEM_PIN_DISPLAY, "BN自動"}, {"J", ITEM_PIN_DIRECT_DISPLAY, "ﾀﾞｲﾚｸﾄ表示 ON "},
    {"j6", ITEM_PIN_DISPLAY, "BN 46C"}, {"j6", ITEM_PIN_DIRECT_DISPLAY, "ﾀﾞｲﾚｸﾄ表示 OFF"},
    {"J2", ITEM_PIN_DISPLAY, "BN 20A"}, {"J4", ITEM_PIN_DISPLAY, "BN 40A"}, {"\xCA", ITEM_PIN_DISPLAY, "Canon"},
    {"\xCA", ITEM_PIN_DIRECT_DISPLAY, "ﾀﾞｲﾚｸﾄ表示 OFF"}, {"V3", ITEM_SPEECH_DEVICE, "VSS"},
    {"V3", ITEM_SPEECH_SPEED, " ３ "}, {"VVV", ITEM_SPEECH_DEVICE, "VSU"}, {"VVV", ITEM_SPEECH_SPEED, " ３ "},
    {"V1", ITEM_SPEECH_SPEED, " １ "}, {"VVVVVVVV", ITEM_SPEECH_DEVICE, "未使用"}, {"(9", ITEM_BAUD_RATE, " 9600 "},
    {"(0", ITEM_BAUD_RATE, "未使用"}, {"(3", ITEM_BAUD_RATE, " 1200 "}, {"(4", ITEM_BAUD_RATE, " 4800 "},
    {"(x", ITEM_BAUD_RATE, " 1200 "}, {"(x", ITEM_POSITION_GUIDE, "付ける"}, {"[C", ITEM_DATA_DRIVE, "C"},
    {"[c", ITEM_DATA_DRIVE, "C"}, {"[P", ITEM_DATA_DRIVE, "P"}, {"[Z", ITEM_DATA_DRIVE, "0"},
    {"[1", ITEM_DATA_DRIVE, "0"}, {"LA", ITEM_GUIDE_BEEP, "鳴らさない"}, {"A", ITEM_GUIDE_BEEP, "鳴らす"},
    {"Y", ITEM_READING_MODE, "点読み"}, {"YY", ITEM_READING_MODE, "かな点読み"}, {"YYY", ITEM_READING_MODE, "かな読み"},
    {"T", ITEM_SCREEN_LINES, "２０行"}, {"TT", ITEM_SCREEN_LINES, "２５行"}, {"_", ITEM_MANUSCRIPT_GRID, "し な い"},
    {"__", ITEM_MANUSCRIPT_GRID, "す  る"}, {"\xB3", ITEM_DATA_CHECK, "ウ音チェック"}, {"\xC1", ITEM_DATA_CHECK, "長音チェック"},
    {"\xB7", ITEM_PAGE_BREAK_UNIT, "ﾃﾞｰﾀ行数"}, {"\xC0", ITEM_TIMEOUT, " OFF "}, {"\xB1", ITEM_UNDERLINE, "する"},
    {"]0", ITEM_SEARCH_DICTIONARY, "NOTE"}, {"{1", ITEM_SEARCH_DICTIONARY, "MEMO"},
    {"]3", ITEM_SEARCH_DICTIONARY, "NOTE+MEMO"}, {"F", ITEM_BLUE_BACKGROUND, "付けない"}, {"@", ITEM_CURSOR_BLINK, "し な い"},
    {"=", ITEM_BRAILLE_FONT, "し な い"}, {"%", ITEM_SKIP_READING_ON_INPUT, "しない"}, {"#", ITEM_CONFIRM_ON_SAVE, "す  る"},
    {"O", ITEM_READ_ONLY_MODE, "す  る"}, {"W", ITEM_PROFILE, "す  る"}, {"E", ITEM_GRADE2_BRAILLE, "す  る"},
    {"X", ITEM_POSITION_GUIDE, "付ける"}, {"S", ITEM_SPACE_AFTER_PERIOD, "１マス"}, {"G", ITEM_LINE_NUMBERS, "付けない"},
    {"P", ITEM_PAGE_LINE_HANDLING, "し な い"}, {"B", ITEM_BACKUP, "作らない"}, {":", ITEM_DAKUTEN_STYLE, " か゛ "},
    {"I", ITEM_READ_POSITION_ON_INPUT, "す  る"}, {"Z", ITEM_READ_ALWAYS, "す  る"}, {",", ITEM_PAUSE_AT_SPACE, "す  る"},
    {"!", ITEM_SYMBOLS_ON_INPUT, "読み上げ"}, {"C", ITEM_CLICK_SOUND, "鳴らす"}, {"/ h m u ? $ - 7", ITEM_DATA_FORMAT, "点字"},
};

TEST_F(OptionLineTest, LettersSetTheirItems) {
    for (const auto& c : letter_cases) {
        // Each read starts again from the defaults. If letters added up from one case to the next,
        // "DD" after "D" would show what "DDD" shows.
        read_line(c.line);
        EXPECT_EQ(choice(c.item), c.shown) << "line \"" << c.line << "\" item " << c.item;
    }
}

// The four digits after N are two numbers, 10 to 65 and then 05 to 99: 2830 is 28 and 30, while
// 2804 fails on its second half and 6622 on its first. After "." the column must fit two
// characters, so it runs from -9 to 99.
TEST_F(OptionLineTest, NumbersAfterLetters) {
    const char* const kept = nullptr;  // the item's default
    const struct { const char* line; int item; const char* value; } cases[] = {
        {"N2830", ITEM_NEW_FILE_SIZE, "2830"}, {"N1005", ITEM_NEW_FILE_SIZE, "1005"},
        {"N6599", ITEM_NEW_FILE_SIZE, "6599"},
        // An impossible page size changes neither columns nor lines.
        {"N0530", ITEM_NEW_FILE_SIZE, kept}, {"N", ITEM_NEW_FILE_SIZE, kept}, {"N2804", ITEM_NEW_FILE_SIZE, kept},
        {"N6622", ITEM_NEW_FILE_SIZE, kept},
        {"N-2830", ITEM_NEW_FILE_SIZE, kept}, {"N102830", ITEM_NEW_FILE_SIZE, kept},
        {".5", ITEM_CURSOR_BEEP_COLUMN, " 5"}, {".12", ITEM_CURSOR_BEEP_COLUMN, "12"},
        {".-9", ITEM_CURSOR_BEEP_COLUMN, "-9"}, {". 7", ITEM_CURSOR_BEEP_COLUMN, " 7"},
        // A column that the two-character field cannot hold is not taken.
        {".100", ITEM_CURSOR_BEEP_COLUMN, kept}, {".-10", ITEM_CURSOR_BEEP_COLUMN, kept},
        {".", ITEM_CURSOR_BEEP_COLUMN, kept},
    };
    for (const auto& c : cases) {
        read_line(c.line);
        // A refused number must leave the default in place, which is looked up here rather than
        // spelled out, so these rows hold even if the default changes.
        EXPECT_EQ(field(c.item), c.value ? c.value : default_field(c.item)) << "line \"" << c.line << "\"";
    }
}

// A letter that takes a value uses up the byte after it, whatever that byte is: in "LA" of the
// table above the A is swallowed and the beep stays off. These lines put a letter after the value
// to show that scanning goes on at the right byte.
TEST_F(OptionLineTest, LetterConsumesTheByteAfterIt) {
    read_line("N2830A");  // N takes "2", the digits are passed over, A toggles
    EXPECT_EQ(choice(ITEM_GUIDE_BEEP), "鳴らす");
    read_line("V5A");
    EXPECT_EQ(choice(ITEM_SPEECH_SPEED), " ５ ");
    EXPECT_EQ(choice(ITEM_GUIDE_BEEP), "鳴らす");
    read_line("(9X");
    EXPECT_EQ(choice(ITEM_POSITION_GUIDE), "付ける");
    read_line("[DX");
    EXPECT_EQ(choice(ITEM_DATA_DRIVE), "D");
    EXPECT_EQ(choice(ITEM_POSITION_GUIDE), "付ける");
    read_line("L");  // nothing to consume at the end of the line
    EXPECT_EQ(choice(ITEM_GUIDE_BEEP), "鳴らさない");
}

TEST_F(OptionLineTest, QuotedText) {
    // The A after the closing quote proves that the quoted letters were not scanned as options and
    // that scanning resumes after the quote.
    read_line("'hello'A");
    EXPECT_STREQ(form_settings.quoted_text, "hello");
    EXPECT_EQ(choice(ITEM_GUIDE_BEEP), "鳴らす");

    std::string long_text(64, 'q');
    read_line(("'" + long_text + "A").c_str());  // 65th byte scanned as a letter
    EXPECT_EQ(std::string(form_settings.quoted_text), long_text);
    EXPECT_EQ(choice(ITEM_GUIDE_BEEP), "鳴らす");

    read_line(("'" + long_text + "'").c_str());  // a closing quote right after 64 bytes
    EXPECT_EQ(std::string(form_settings.quoted_text), long_text);

    // A second quoted text replaces the first, and one without a closing quote runs to the end of
    // the line.
    read_line("'first' 'second");
    EXPECT_STREQ(form_settings.quoted_text, "second");
}

// apply_option_line adds to the state it is given, so D and then DD count as DDD. The form changes
// only when letters_to_settings carries the state over, once, after the last line.
TEST_F(OptionLineTest, SeveralLinesActAsOne) {
    letters_read = default_option_state;
    apply_option_line(letters_read, "D");
    apply_option_line(letters_read, "DD");
    letters_to_settings(letters_read, form_settings);
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
}

// Leading blanks, a plus sign and trailing text are accepted around the number, but the limits
// hold for both halves: 0999 fails with 9 below 10, 6600 with 66 above 65, and 99999 would make
// the first half 999.
TEST(PageSizeTest, ValidRange) {
    const struct { const char* text; bool valid; } cases[] = {
        {"3222", true}, {"1005", true}, {"6599", true}, {"  2830", true}, {"2830xyz", true},
        {"0999", false}, {"6600", false}, {"1004", false}, {"", false}, {"-3222", false},
        {"99999", false}, {"+3222", true},
    };
    for (const auto& c : cases) {
        // No fixture stands behind this test, so the state is reset by hand; a valid size from the
        // case before would otherwise still be there when a refused one is checked.
        letters_read = default_option_state;
        EXPECT_EQ(check_page_size(letters_read, c.text), c.valid) << c.text;
        // A refusal must leave both halves alone, even when only one is out of range: 1004 has a
        // good first half, and it must not be stored.
        if (!c.valid) {
            EXPECT_EQ(letters_read.new_file_columns, default_option_state.new_file_columns) << c.text;
            EXPECT_EQ(letters_read.new_file_lines, default_option_state.new_file_lines) << c.text;
        }
    }
}

using OptionWriterTest = FreshForm;

// Writes the current form and checks on the way that the returned count is the length of the text
// without its terminator.
std::string option_line() {
    char out[256];
    int n = build_option_line(form_settings, out);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    return out;
}

TEST_F(OptionWriterTest, DefaultsWriteOnlyTheBaudRate) {
    letters_to_settings(letters_read, form_settings);
    EXPECT_EQ(option_line(), "/(9\n");
}

// The letter is repeated until reading would arrive at the selection, so selection 1 of the data
// format is DD and selection 6 is seven D. A changed braille face alone is written RKKKKK, since R
// also moves the layout and the K undo that. The speed "(9" stands in each line, default or not,
// and the letters after it in the writer's order follow it.
TEST_F(OptionWriterTest, FormValuesToLetters) {
    // item, selection, and the line written when only that differs
    const struct { int item; int selection; const char* line; } cases[] = {
        {ITEM_DATA_FORMAT, 1, "/DD(9\n"},     {ITEM_DATA_FORMAT, 6, "/DDDDDDD(9\n"}, {ITEM_DAKUTEN_STYLE, 1, "/:(9\n"},
        {ITEM_BLUE_BACKGROUND, 1, "/F(9\n"}, {ITEM_SCREEN_LINES, 1, "/T(9\n"}, {ITEM_PAGE_BREAK_UNIT, 1, "/\xB7(9\n"},
        {ITEM_POSITION_GUIDE, 0, "/X(9\n"}, {ITEM_CURSOR_BLINK, 1, "/@(9\n"}, {ITEM_KEY_INPUT_METHOD, 3, "/Q3(9\n"},
        {ITEM_FOLLOW_LEVEL, 1, "/Q01(9\n"}, {ITEM_BRAILLE_FACE, 1, "/RKKKKK(9\n"}, {ITEM_SIX_DOT_LAYOUT, 3, "/KKK(9\n"},
        {ITEM_SPACE_AFTER_PERIOD, 0, "/S(9\n"}, {ITEM_CONFIRM_ON_SAVE, 0, "/#(9\n"}, {ITEM_BACKUP, 1, "/B(9\n"},
        {ITEM_READ_ONLY_MODE, 0, "/O(9\n"}, {ITEM_PAGE_LINE_HANDLING, 1, "/P(9\n"}, {ITEM_GUIDE_BEEP, 0, "/A(9\n"},
        {ITEM_CLICK_SOUND, 0, "/C(9\n"},     {ITEM_SPEECH_DEVICE, 2, "/VV3(9\n"},    {ITEM_READING_MODE, 0, "/Y(9\n"},
        {ITEM_READING_MODE, 1, "/YY(9\n"}, {ITEM_READ_POSITION_ON_INPUT, 0, "/I(9\n"}, {ITEM_READ_ALWAYS, 0, "/Z(9\n"},
        {ITEM_PAUSE_AT_SPACE, 0, "/,(9\n"}, {ITEM_SYMBOLS_ON_INPUT, 1, "/!(9\n"}, {ITEM_PIN_DISPLAY, 4, "/\xCA(9\n"},
        {ITEM_PIN_DISPLAY, 2, "/J2(9\n"},    {ITEM_BAUD_RATE, 4, "/(0\n"},       {ITEM_BAUD_RATE, 0, "/(1\n"},
        {ITEM_TIMEOUT, 1, "/(9\xC0\n"},  {ITEM_DATA_DRIVE, 3, "/(9[C\n"},     {ITEM_DATA_CHECK, 2, "/(9\xC1\n"},
        {ITEM_DATA_CHECK, 1, "/(9\xB3\n"},  {ITEM_GRADE2_BRAILLE, 0, "/(9E\n"},      {ITEM_PROFILE, 0, "/(9W\n"},
        {ITEM_SEARCH_DICTIONARY, 0, "/(9]0\n"}, {ITEM_MANUSCRIPT_GRID, 1, "/(9_\n"}, {ITEM_UNDERLINE, 0, "/(9\xB1\n"},
        {ITEM_SKIP_READING_ON_INPUT, 1, "/(9%\n"},     {ITEM_BRAILLE_FONT, 1, "/(9=\n"},
    };
    for (const auto& c : cases) {
        // Back to the defaults for each case, so that the line shows one difference and not those
        // of earlier cases as well.
        form_settings = default_settings();
        letters_read = default_option_state;
        set_choice(form_settings, c.item, c.selection);
        EXPECT_EQ(option_line(), c.line) << "item " << c.item << " = " << c.selection;
    }
}

TEST_F(OptionWriterTest, CombinedAndNumberLetters) {
    letters_to_settings(letters_read, form_settings);
    set_choice(form_settings, ITEM_BRAILLE_FACE, 1);
    // Layout 1 is the one that R itself brings about, so R needs no K after it here.
    set_choice(form_settings, ITEM_SIX_DOT_LAYOUT, 1);
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 1);
    set_choice(form_settings, ITEM_FOLLOW_LEVEL, 0);
    set_field(ITEM_NEW_FILE_SIZE, "2830");
    set_field(ITEM_CURSOR_BEEP_COLUMN, "12");
    set_choice(form_settings, ITEM_PIN_DISPLAY, 0);
    set_choice(form_settings, ITEM_PIN_DIRECT_DISPLAY, 1);
    // The trailing blanks are padding and are not written: the line ends in 'abc'. A text of
    // blanks alone, further down, gives no quotes at all.
    std::strcpy(form_settings.quoted_text, "abc   ");
    EXPECT_EQ(option_line(), "/Q10RN2830.12j(9'abc'\n");

    // The numbers back at their defaults, which no letter writes.
    set_field(ITEM_CURSOR_BEEP_COLUMN, default_field(ITEM_CURSOR_BEEP_COLUMN));
    set_field(ITEM_NEW_FILE_SIZE, default_field(ITEM_NEW_FILE_SIZE));
    std::strcpy(form_settings.quoted_text, "    ");
    set_choice(form_settings, ITEM_SPEECH_DEVICE, 0);
    // The speed is written as the digit after the V letters, so without a device there is no place
    // for it.
    set_choice(form_settings, ITEM_SPEECH_SPEED, 4);  // no device: no speed either
    EXPECT_EQ(option_line(), "/Q10Rj(9\n");
}

// Random form values, written and read back, give the same form, apart from
// the combinations the letters cannot express.
TEST_F(OptionWriterTest, RoundTripOfRandomForms) {
    // The choice items that the option letters set: each row's item, and
    // those that a letter's code sets beside it.
    std::vector<int> choice_items = {ITEM_FOLLOW_LEVEL, ITEM_PIN_DIRECT_DISPLAY, ITEM_SPEECH_SPEED};
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        const ItemName item = option_letters[i].item;
        if (item != NO_ITEM && is_choice_item(item) &&
            std::find(choice_items.begin(), choice_items.end(), item) == choice_items.end())
            choice_items.push_back(item);
    }
    // The random choices are drawn in this order, so moving rows about in the option table does
    // not change which forms a given seed produces.
    std::sort(choice_items.begin(), choice_items.end());  // in the order of the form
    const Settings defaults = default_settings();
    // A fixed seed makes a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 rng(20261223);
    for (int round = 0; round < 2000; round++) {
        form_settings = default_settings();
        letters_read = default_option_state;
        for (int item : choice_items) {
            // Both ends are included, and texts[0] is not a choice: a text_count of 3 leaves the
            // selections 0 and 1.
            std::uniform_int_distribution<int> pick(0, FormTable[item].text_count - 2);
            set_choice(form_settings, item, pick(rng));
        }
        char text[8];
        // Zero padding keeps each half at two digits, for example 28 and 5 as "2805"; the ranges
        // are the ones that check_page_size accepts, so no drawn size is refused on reading.
        std::snprintf(text, sizeof text, "%02d%02d", std::uniform_int_distribution<int>(10, 65)(rng),
                      std::uniform_int_distribution<int>(5, 99)(rng));
        set_field(ITEM_NEW_FILE_SIZE, text);
        // Padded with a blank, as the form shows a column read from a line (" 5"), so that the
        // text compares equal after the round trip.
        std::snprintf(text, sizeof text, "%2d", std::uniform_int_distribution<int>(0, 99)(rng));
        set_field(ITEM_CURSOR_BEEP_COLUMN, text);

        // What the letters cannot say: a B.Note model with no control reads
        // back as direct display on, Canon and none have their own control,
        // and without a speech device no speed is written.
        int model = choice_of(form_settings, ITEM_PIN_DISPLAY);
        // These adjustments must come before the expected values are taken below; otherwise the
        // test would ask for combinations that no line can carry.
        if (model <= PIN_BN_46C && choice_of(form_settings, ITEM_PIN_DIRECT_DISPLAY) == DIRECT_NOT_CONTROLLED)
            set_choice(form_settings, ITEM_PIN_DIRECT_DISPLAY, DIRECT_ON);
        if (model == PIN_CANON) set_choice(form_settings, ITEM_PIN_DIRECT_DISPLAY, DIRECT_OFF);
        if (model == PIN_NONE) set_choice(form_settings, ITEM_PIN_DIRECT_DISPLAY, DIRECT_NOT_CONTROLLED);
        if (choice_of(form_settings, ITEM_SPEECH_DEVICE) == 0)
            set_choice(form_settings, ITEM_SPEECH_SPEED, choice_of(defaults, ITEM_SPEECH_SPEED));

        // Copied now because reading back overwrites form_settings itself.
        int expected[FORM_ITEM_COUNT];
        for (int i = 0; i < FORM_ITEM_COUNT; i++) expected[i] = choice_of(form_settings, i);
        std::string page_size = field(ITEM_NEW_FILE_SIZE), beep = field(ITEM_CURSOR_BEEP_COLUMN);

        std::string line = option_line();
        // Only the letter state is reset; the form still holds the drawn values. The comparison
        // therefore counts on letters_to_settings setting each of these items, which
        // EveryItemWithAValueIsSetOnce checks.
        letters_read = default_option_state;
        apply_option_line(letters_read, line.c_str());
        letters_to_settings(letters_read, form_settings);
        // ASSERT ends the test at the first difference, so one broken letter does not report
        // itself for up to 2,000 rounds.
        for (int item : choice_items)
            ASSERT_EQ(choice_of(form_settings, item), expected[item]) << "item " << item << " line " << line;
        ASSERT_EQ(field(ITEM_NEW_FILE_SIZE), page_size) << line;
        ASSERT_EQ(field(ITEM_CURSOR_BEEP_COLUMN), beep) << line;
    }
}

TEST(ByteStringTest, Operations) {
    char line[32] = "abc\rdef";
    EXPECT_EQ(clean_line(line, 256), 3u);
    EXPECT_STREQ(line, "abc");
    // The literal is in two pieces because c and d are hex digits and would otherwise become part
    // of the \x escape.
    std::strcpy(line, "ab\x1A" "cd");
    EXPECT_EQ(clean_line(line, 256), 2u);
    std::strcpy(line, "abcdef");
    // At the limit the text is cut and terminated after it: with 4, the terminator takes the place
    // of the fifth byte.
    EXPECT_EQ(clean_line(line, 4), 4u);
    EXPECT_STREQ(line, "abcd");

    EXPECT_EQ(trimmed_length("ab  "), 2u);
    EXPECT_EQ(trimmed_length("   "), 0u);
    // Only blanks are trimmed; a tab counts as text.
    EXPECT_EQ(trimmed_length("ab\t"), 3u);
    std::strcpy(line, "x y  ");
    EXPECT_EQ(trim_trailing_spaces(line), 3u);
    EXPECT_STREQ(line, "x y");

    // A text without digits reads as 0, so the caller cannot tell "x1" from "0" by the result. A
    // blank between sign and digits also gives 0, and a number too large for a long stops at
    // LONG_MAX.
    const struct { const char* text; long value; } numbers[] = {
        {"  42x", 42}, {"\t-7", -7}, {"+3", 3}, {"x1", 0}, {"", 0}, {"- 5", 0},
        {"99999999999999999999999", LONG_MAX},
    };
    for (const auto& n : numbers) EXPECT_EQ(read_decimal(n.text), n.value) << n.text;
}

TEST(ByteStringTest, CopyIntoFieldNeverLeavesHalfACharacter) {
    // A fixed-width field without a terminator, so the checks below build their strings from
    // exactly 6 bytes. The dots show which bytes a short text leaves untouched.
    char field[6];
    std::memcpy(field, "......", 6);
    EXPECT_EQ(copy_into_field(field, 6, "ab"), 2u);
    EXPECT_EQ(std::string(field, 6), "ab....");
    // "ｱ" is one byte, "あ" two: a cut after "abcdeあ"'s lead byte leaves a blank.
    EXPECT_EQ(copy_into_field(field, 6, "abcdeあ"), 6u);
    EXPECT_EQ(std::string(field, 6), "abcde ");
    // Seven bytes again, but the half-width ｱ is whole in one byte and must stay; only the lead
    // byte of あ is replaced by a blank. The returned 6 counts that blank.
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
    // The ends of both lead byte ranges (0x81 to 0x9F and 0xE0 to 0xFC), together with bytes
    // outside them, so that a range off by one at either end shows up.
    const unsigned char bytes[] = {'a', ' ', 0x81, 0x9F, 0xE0, 0xFC, 0x40, 0xA1, 0x80};
    for (int run = 0; run < 20000; run++) {
        std::string text(random() % 200, 'a');
        for (char& c : text) c = static_cast<char>(bytes[random() % sizeof bytes]);
        // Often shorter than the text, so that the length can fall in the middle of a character
        // whose second byte is there but must not be counted.
        size_t length = text.empty() ? 0 : random() % (text.size() + 1);
        size_t whole = 0;
        // A lead byte takes the next byte with it whatever that is. With three 0x81 and a length
        // of 3, the first two make one character, the third would need a fourth byte, and the
        // answer is 2.
        while (whole < length) {
            const unsigned char b = static_cast<unsigned char>(text[whole]);
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            const size_t step = lead ? 2 : 1;
            if (whole + step > length) break;
            whole += step;
        }
        ASSERT_EQ(whole_character_prefix(text.data(), length), whole) << run;
    }
}

}  // namespace
