// Settings read and set by name, with the form's rules and the rules of the
// file's readers.  Texts here are CP932 bytes, as the module takes them.
#include "app/setting_values.h"
#include "items/items.h"
#include "items/setting_names.h"
#include "settings/options.h"

#include <gtest/gtest.h>

#include <string>
#include "items/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;

namespace {

// Each test starts from the default settings, because SetUp overwrites the shared form_settings
// before the test body runs. The helpers get and set look up the name on every call and pass the
// index on unchecked, so they are for names known to exist; expect_cases checks the index itself.
class SettingValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_settings = default_settings();
    }
    // The value is written into a local buffer and returned as a std::string, so the caller holds
    // a copy that outlives the buffer.
    static std::string get(const char* name) {
        char value[SETTING_VALUE_SIZE];
        get_setting_value(form_settings, find_setting(name), value);
        return value;
    }
    // Only the C string is passed on, so a value with a zero byte inside would be tried only up to
    // that byte.
    static SetResult set(const char* name, const std::string& value) {
        return set_setting_value(form_settings, find_setting(name), value.c_str());
    }
};

struct Case {
    const char* name;
    std::string value;
    SetResult result;
    std::string after;  // the value then read back; KEPT: the old one, refused
};
const std::string KEPT = "(the value before)";

void expect_cases(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const Case& c = cases[i];
        form_settings = default_settings();
        char value[SETTING_VALUE_SIZE];
        int index = find_setting(c.name);
        ASSERT_GE(index, 0) << c.name;
        get_setting_value(form_settings, index, value);
        const std::string before = value;
        EXPECT_EQ(set_setting_value(form_settings, index, c.value.c_str()), c.result) << c.name << "=" << c.value;
        get_setting_value(form_settings, index, value);
        EXPECT_EQ(value, c.after == KEPT ? before : c.after) << c.name << "=" << c.value;
    }
}

TEST_F(SettingValuesTest, Choices) {
    const Case cases[] = {
        {"display.data_format", "1", SET_OK, "1"},
        {"display.data_format", "6", SET_OK, "6"},
        {"display.data_format", "06", SET_OK, "6"},
        {"display.data_format", "7", SET_NO_SUCH_POSITION, KEPT},
        {"display.data_format", "かな", SET_OK, "1"},
        {"display.data_format", "半角ｶﾀｶﾅ", SET_OK, "6"},
        {"display.data_format", "nabcc", SET_OK, "5"},
        {"display.data_format", "", SET_NOT_A_CHOICE, KEPT},
        {"display.data_format", "-1", SET_NOT_A_CHOICE, KEPT},
        {"display.data_format", "ｶﾅ", SET_NOT_A_CHOICE, KEPT},
        // The texts as shown, with their blanks, or without them.
        {"display.page_line_handling", "し な い", SET_OK, "1"},
        {"display.page_line_handling", "しない", SET_OK, "1"},
        {"display.page_line_handling", "する", SET_OK, "0"},
        {"display.dakuten_style", " か゛ ", SET_OK, "1"},
        {"print.pin_direct_display", "ﾀﾞｲﾚｸﾄ表示 OFF", SET_OK, "1"},
        {"print.printer", "escp", SET_OK, "1"},
        {"print.printer", "翼", SET_OK, "6"},
        // A number that is no position may still be a choice's text.
        {"print.baud_rate", "2400", SET_OK, "1"},
        {"print.baud_rate", "4", SET_OK, "4"},
        {"print.baud_rate", "5", SET_NO_SUCH_POSITION, KEPT},
        {"files.data_drive", "C", SET_OK, "3"},
        {"files.data_drive", "16", SET_OK, "16"},
        {"files.data_drive", "17", SET_NO_SUCH_POSITION, KEPT},
        {"speech.speed", "１", SET_OK, "0"},
        {"colors.edit_screen_color", "白", SET_OK, "7"},
        {"colors.blue_background", "付けない", SET_OK, "1"},
    };
    expect_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(SettingValuesTest, TextFields) {
    const std::string forty(40, 'a');
    const Case cases[] = {
        {"display.tab_positions", "8 16 24", SET_OK, "8 16 24"},
        {"display.tab_positions", "8 16   ", SET_OK, "8 16"},
        {"display.tab_positions", "8,16", SET_NOT_FOR_FIELD, KEPT},
        {"display.tab_positions", "８", SET_NOT_FOR_FIELD, KEPT},
        {"display.tab_positions", " 8", SET_LEADING_BLANK, KEPT},
        {"display.tab_positions", std::string(41, '8'), SET_TOO_LONG, KEPT},
        {"files.help_file_1", "help.hlp", SET_OK, "help.hlp"},
        {"files.help_file_1", "A:\\KUMO\\ヘルプ.HLP", SET_OK, "A:\\KUMO\\ヘルプ.HLP"},
        {"files.help_file_1", forty, SET_OK, forty},
        {"files.help_file_1", forty + "   ", SET_OK, forty},
        {"files.help_file_1", forty + "a", SET_TOO_LONG, KEPT},
        // 39 bytes and a double-byte character: the field ends inside it.
        {"files.help_file_1", std::string(39, 'a') + "検", SET_CUT_INSIDE_CHARACTER, KEPT},
        {"files.help_file_1", std::string(38, 'a') + "検", SET_OK, std::string(38, 'a') + "検"},
        {"files.help_file_1", "help one.hlp", SET_BLANK, KEPT},
        {"files.help_file_1", " help.hlp", SET_LEADING_BLANK, KEPT},
        {"files.help_file_1", "\"help.hlp\"", SET_DOUBLE_QUOTE, KEPT},
        {"files.help_file_1", "a\tb", SET_CONTROL_CHARACTER, KEPT},
        {"files.help_file_1", "a\x1B[2J", SET_CONTROL_CHARACTER, KEPT},
        {"files.help_file_1", "ab\x81", SET_HALF_CHARACTER, KEPT},
        {"files.help_file_1", "ab\x81 ", SET_HALF_CHARACTER, KEPT},
        {"function_keys.f4_guide", "検索", SET_OK, "検索"},
        {"function_keys.f4_guide", " ｶﾞｲﾄﾞ", SET_OK, " ｶﾞｲﾄﾞ"},
        {"function_keys.f4_guide", "abcdefg", SET_TOO_LONG, KEPT},
        {"function_keys.f4_guide", "abcde検", SET_CUT_INSIDE_CHARACTER, KEPT},
        {"function_keys.f4_guide", "a\"b", SET_DOUBLE_QUOTE, KEPT},
        {"function_keys.f4_command", "search.exe /a \"x\"", SET_OK, "search.exe /a \"x\""},
        {"function_keys.f4_command", " search.exe", SET_LEADING_BLANK, KEPT},
        {"option_line.quoted_text", "quoted text", SET_OK, "quoted text"},
        {"option_line.quoted_text", " a\tb  ", SET_OK, " a\tb"},
        {"option_line.quoted_text", std::string(64, 'q'), SET_OK, std::string(64, 'q')},
        {"option_line.quoted_text", std::string(65, 'q'), SET_TOO_LONG, KEPT},
        {"option_line.quoted_text", "it's", SET_SINGLE_QUOTE, KEPT},
        {"option_line.quoted_text", "a\rb", SET_LINE_END, KEPT},
    };
    expect_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(SettingValuesTest, NumberFields) {
    const Case cases[] = {
        {"print.copies", "2", SET_OK, "2"},
        {"print.copies", " 7 ", SET_OK, "7"},
        {"print.copies", "+7", SET_OK, "7"},
        {"print.copies", "007", SET_OK, "7"},
        {"print.copies", "99", SET_OK, "99"},
        // The reader takes 1 to 99 copies: 0 would not read back.
        {"print.copies", "0", SET_OUT_OF_RANGE, KEPT},
        {"print.copies", "100", SET_OUT_OF_RANGE, KEPT},
        {"print.copies", "99999999999999999999999", SET_OUT_OF_RANGE, KEPT},
        {"print.copies", "", SET_NOT_A_NUMBER, KEPT},
        {"print.copies", "x", SET_NOT_A_NUMBER, KEPT},
        {"print.copies", "1.5", SET_NOT_A_NUMBER, KEPT},
        {"print.copies", "1 2", SET_NOT_A_NUMBER, KEPT},
        {"print.left_margin", "0", SET_OK, "0"},
        {"print.left_margin", "-1", SET_OUT_OF_RANGE, KEPT},
        {"print.page_lines", "1", SET_OK, "1"},
        // A column below 1 is no beep, which the file holds as no letter at
        // all: only 0 reads back.
        {"speech.cursor_beep_column", "0", SET_OK, "0"},
        {"speech.cursor_beep_column", "-1", SET_OUT_OF_RANGE, KEPT},
        {"speech.cursor_beep_column", "-10", SET_OUT_OF_RANGE, KEPT},
        {"speech.cursor_beep_column", "99", SET_OK, "99"},
        {"files.new_file_size", "2830", SET_OK, "2830"},
        {"files.new_file_size", "1005", SET_OK, "1005"},
        {"files.new_file_size", "6599", SET_OK, "6599"},
        {"files.new_file_size", "0530", SET_PAGE_SIZE_REFUSED, KEPT},
        {"files.new_file_size", "6622", SET_PAGE_SIZE_REFUSED, KEPT},
        {"files.new_file_size", "3204", SET_PAGE_SIZE_REFUSED, KEPT},
        {"files.new_file_size", "32220", SET_PAGE_SIZE_REFUSED, KEPT},
        {"files.new_file_size", "-3222", SET_PAGE_SIZE_REFUSED, KEPT},
        {"files.new_file_size", "32x2", SET_NOT_A_NUMBER, KEPT},
    };
    expect_cases(cases, sizeof cases / sizeof cases[0]);
}

// Blanks and tabs around a number, a choice's position or its text, as a
// value copied from a table or a script brings them, are no part of it; in
// a text they are, as --list prints them.
TEST_F(SettingValuesTest, BlanksAndTabsAroundANumberOrAChoiceAreIgnored) {
    const Case cases[] = {
        {"display.data_format", "1 ", SET_OK, "1"},
        {"display.data_format", "\t1\t", SET_OK, "1"},
        {"display.data_format", " かな\t", SET_OK, "1"},
        {"display.data_format", "\t9 ", SET_NO_SUCH_POSITION, "0"},
        {"display.data_format", " \t ", SET_NOT_A_CHOICE, "0"},
        {"print.baud_rate", "\t2400 ", SET_OK, "1"},
        {"print.copies", "3\t", SET_OK, "3"},
        {"print.copies", "\t 12 \t", SET_OK, "12"},
        {"print.copies", "1 2", SET_NOT_A_NUMBER, "1"},
        {"print.copies", "\t", SET_NOT_A_NUMBER, "1"},
        {"files.new_file_size", " 3222\t", SET_OK, "3222"},
        // In a text they belong to the value: kept, or refused as a text's.
        {"function_keys.f4_guide", "ab ", SET_OK, "ab"},
        {"function_keys.f4_command", " ab", SET_LEADING_BLANK, ""},
        {"function_keys.f4_command", "ab\t", SET_CONTROL_CHARACTER, ""},
        {"option_line.quoted_text", "\tab", SET_OK, "\tab"},
    };
    expect_cases(cases, sizeof cases / sizeof cases[0]);
}

// Looks at the stored bytes, since reading by name gives the number without its padding. Each
// field is copied with an explicit length, as it is padded with blanks to a fixed width.
TEST_F(SettingValuesTest, NumbersAreStoredAsTheEditorStoresThem) {
    ASSERT_EQ(set("print.copies", "7"), SET_OK);
    EXPECT_EQ(std::string(item_field(form_settings, ITEM_COPIES), 2), " 7");
    ASSERT_EQ(set("files.new_file_size", " 2830"), SET_OK);
    EXPECT_EQ(std::string(item_field(form_settings, ITEM_NEW_FILE_SIZE), 4), "2830");
    ASSERT_EQ(set("files.help_file_1", "a.hlp"), SET_OK);
    // A shorter value after a longer one: the rest of the field must be blanked, or ".hlp" would
    // remain behind the "b".
    ASSERT_EQ(set("files.help_file_1", "b"), SET_OK);
    EXPECT_EQ(std::string(item_field(form_settings, ITEM_HELP_FILE_1), 40), "b" + std::string(39, ' '));
}

// A value of digits is a position; it must never mean some other choice
// whose text is that number.  And two choices of one item never look alike
// once blanks and case are left out, or a text would pick the wrong one.
TEST_F(SettingValuesTest, EveryChoiceTextNamesOneChoice) {
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        // Only choices have a list of texts to try; text and number fields are passed over.
        if (setting_kind(i) != SETTING_CHOICE) continue;
        const FormItem& f = FormTable[setting_names[i].item];
        // The first entry of texts is not a choice, so position c has its text at c + 1, and
        // text_count is one more than the number of positions. With a text_count of 3, c runs over
        // 0 and 1 and reads entries 1 and 2.
        for (int c = 0; c < f.text_count - 1; c++) {
            std::string text = f.texts[c + 1], bare;
            // Dropping single bytes is sound in CP932, where the second byte of a double-byte
            // character is never 0x20. A full-width blank is two other bytes and stays.
            for (char b : text)
                if (b != ' ') bare += b;
            for (const std::string& given : {text, bare}) {
                form_settings = default_settings();
                // Stops the whole test at the first text refused; a wrong position below is only
                // noted, and the loop goes on.
                ASSERT_EQ(set_setting_value(form_settings, i, given.c_str()), SET_OK) << setting_names[i].name << " " << c;
                char value[SETTING_VALUE_SIZE];
                get_setting_value(form_settings, i, value);
                EXPECT_EQ(value, std::to_string(c)) << setting_names[i].name << " choice " << c;
            }
        }
    }
}

// Where a refused character is, for the message that names it.
TEST_F(SettingValuesTest, ARefusedCharacterIsFoundByItsOffset) {
    const struct {
        const char* name;
        std::string value;
        SetResult result;
        // Counted in bytes from 0, not in characters: in "検索 x.hlp" the blank is at 4, after two
        // characters of two bytes.
        size_t at;
    } cases[] = {
        {"display.tab_positions", "8 16,24", SET_NOT_FOR_FIELD, 4},
        {"display.tab_positions", "8 16\x1B", SET_CONTROL_CHARACTER, 4},
        {"function_keys.f4_command", "検\x81", SET_HALF_CHARACTER, 2},
        {"function_keys.f4_command", " x", SET_LEADING_BLANK, 0},
        {"files.help_file_1", "検索 x.hlp", SET_BLANK, 4},
        {"function_keys.f4_guide", "ab\"c", SET_DOUBLE_QUOTE, 2},
        {"option_line.quoted_text", "abc'd", SET_SINGLE_QUOTE, 3},
        {"option_line.quoted_text", "ab\rc", SET_LINE_END, 2},
    };
    for (const auto& c : cases) {
        // No row expects 99, so an offset that the call never wrote shows up as a mismatch.
        size_t at = 99;
        EXPECT_EQ(set_setting_value(form_settings, find_setting(c.name), c.value.c_str(), &at), c.result) << c.value;
        EXPECT_EQ(at, c.at) << c.value;
    }
}

// A value that the form refuses but a settings file could have given the
// field is stored as the file's reader stores it; a choice or a value no
// field holds is not.
TEST_F(SettingValuesTest, AValueAsAFileGivesIt) {
    const struct {
        const char* name;
        std::string value;
        // What set_setting_as_read returns; when false, the default must still be there.
        bool taken;
        std::string after;
    } cases[] = {
        {"display.tab_positions", "every 8", true, "every 8"},
        {"files.help_file_1", "a b", true, "a b"},
        {"print.copies", "0", true, "0"},
        {"display.tab_positions", std::string(41, '8'), false, ""},
        {"display.tab_positions", "8\x1B", false, ""},
        {"display.data_format", "9", false, "0"},
    };
    for (const auto& c : cases) {
        // The framework calls SetUp once for the test, not for each row. Without this call the
        // refused tab positions would read back "every 8" from the first row.
        SetUp();
        EXPECT_EQ(set_setting_as_read(form_settings, find_setting(c.name), c.value.c_str()), c.taken) << c.value;
        EXPECT_EQ(get(c.name), c.after) << c.value;
    }
    // A number right-aligned, as the file's reader leaves it.
    set_setting_as_read(form_settings, find_setting("print.copies"), "0");
    // Reading by name would give "0" whether the digit stood left or right, so the two bytes are
    // compared themselves.
    EXPECT_EQ(std::string(item_field(form_settings, ITEM_COPIES), 2), " 0");
}

// Needs no settings, hence no fixture. A name cut short by one letter must not match, and one of
// 200 letters must simply be unknown.
TEST(SettingNames, AnyCaseOfTheLetters) {
    EXPECT_EQ(setting_by_name("Print.COPIES"), find_setting("print.copies"));
    EXPECT_EQ(setting_by_name("print.copies"), find_setting("print.copies"));
    EXPECT_EQ(setting_by_name("print.copie"), -1);
    EXPECT_EQ(setting_by_name(std::string(200, 'a').c_str()), -1);
}

// Follows one key through three states: guide and command both empty, guide alone, then both set.
// Only the middle one is reported, and set itself accepts the guide without complaint, so the
// check has to be asked for separately.
TEST_F(SettingValuesTest, AGuideIsSavedOnlyWithItsCommand) {
    int guide = find_setting("function_keys.f5_guide");
    EXPECT_FALSE(guide_without_command(form_settings, guide));
    ASSERT_EQ(set("function_keys.f5_guide", "ﾍﾙﾌﾟ"), SET_OK);
    EXPECT_TRUE(guide_without_command(form_settings, guide));
    ASSERT_EQ(set("function_keys.f5_command", "help.com"), SET_OK);
    EXPECT_FALSE(guide_without_command(form_settings, guide));
    // The F4 fields were never set here, so what was stored for F5 must not count for another key.
    EXPECT_FALSE(guide_without_command(form_settings, find_setting("function_keys.f4_guide")));
}

}  // namespace
