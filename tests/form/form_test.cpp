/*
 * Checks the table of form items, the settings those items are bound to and the table of setting
 * names against one another. FormTable is indexed by item number, and an item's width tells its
 * kind: -1 for a plain text, 0 for a row of choices, a positive number for a text field. The list
 * of items is expanded here into text counts, which the first test compares with the table.
 * FormTest's tests write through item_field or set_choice and read back through display_string or
 * choice_of, while the name test uses the constant tables alone.
 */
#include "form/pages.h"
#include "items/items.h"
#include "settings/options.h"
#include "items/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class FormTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture and calls SetUp for each test, so bytes one test writes into
    // a field do not reach the next.
    void SetUp() override { form_settings = default_settings(); }
    Settings form_settings;
};

// How many texts (a label and its choices) each row of the list of items
// gives, counted in the list itself.
template <typename... Texts> constexpr int16_t count_texts(Texts...) { return sizeof...(Texts); }
// Both macros pass only their trailing arguments to count_texts, so a row with a label and two
// choices yields 3. The rows keep the list's order, which must be the order of item numbers for
// the index i below to match.
constexpr int16_t texts_in_the_list[] = {
#define FORM_ITEM(id, label_column, row, value_column, kind, ...) count_texts(__VA_ARGS__),
#define FORM_SETTING(id, name, field, label_column, row, value_column, kind, ...) count_texts(__VA_ARGS__),
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
};
static_assert(sizeof texts_in_the_list / sizeof texts_in_the_list[0] == FORM_ITEM_COUNT);

TEST_F(FormTest, EveryItemHasItsTexts) {
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        // labels and choices; a text field shows its setting
        EXPECT_EQ(item.text_count, texts_in_the_list[i]) << i;
        for (int j = 0; j < item.text_count; j++) EXPECT_GT(std::strlen(item.texts[j]), 0u) << i;
        if (item.width == -1) {
            EXPECT_EQ(item.text_count, 1) << i;
        }
        if (item.width > 0) {
            EXPECT_EQ(item.text_count, 1) << i;  // the label; the value is the setting's
        }
        if (item.width == 0) {
            // A label and at least two choices, as a single choice would leave nothing to choose.
            EXPECT_GE(item.text_count, 3) << i;
        }
    }

    // Counts written out by hand, label included: 18 for ITEM_DATA_DRIVE is one label and 17
    // choices.
    const struct { int item, count; } cases[] = {
        {ITEM_TITLE_LINE, 1}, {ITEM_CREDIT_LINE, 1}, {ITEM_PAGE0_TITLE, 1}, {ITEM_PAGE1_TITLE, 1},
        {ITEM_LEFT_MARGIN_NOTE, 1}, {ITEM_BRAILLE_SIDES_NOTE, 1}, {ITEM_DATA_DRIVE, 18}, {ITEM_PRINTER, 10},
        {ITEM_EDIT_SCREEN_MODE, 5}, {ITEM_EDIT_SCREEN_COLOR, 9}, {ITEM_LINE_NUMBER_MODE, 5},
        {ITEM_LINE_NUMBER_COLOR, 9}, {ITEM_TAB_POSITIONS, 1}, {ITEM_NEW_FILE_SIZE, 1}, {ITEM_CURSOR_BEEP_COLUMN, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FormTable[c.item].text_count, c.count) << c.item;
}

// Builds the string from the length display_string returns, so the result does not depend on a
// terminating null in the buffer.
std::string shown(const Settings& settings, int item) {
    char display[DISPLAY_STRING_MAX];
    return std::string(display, static_cast<size_t>(display_string(settings, item, display)));
}

TEST_F(FormTest, DisplayStringsAreBlankFieldsWithTheirUnits) {
    // Fields are fixed in width and padded with blanks, so exactly two bytes are copied, without
    // the null of the literal.
    std::memcpy(item_field(form_settings, ITEM_LEFT_MARGIN), "12", 2);
    std::memcpy(item_field(form_settings, ITEM_CURSOR_BEEP_COLUMN), " 7", 2);
    EXPECT_EQ(shown(form_settings, ITEM_LEFT_MARGIN), "[12]字");
    EXPECT_EQ(shown(form_settings, ITEM_CURSOR_BEEP_COLUMN), "[ 7]ﾏｽ目");
    EXPECT_EQ(shown(form_settings, ITEM_TAB_POSITIONS), "[" + std::string(40, ' ') + "]");
    EXPECT_EQ(shown(form_settings, ITEM_F4_GUIDE), "[" + std::string(6, ' ') + "]");
    EXPECT_EQ(item_field(form_settings, ITEM_KEY_INPUT_METHOD), nullptr);
    EXPECT_EQ(item_field(form_settings, ITEM_TAB_POSITIONS), form_settings.tab_positions.bytes);
}

TEST_F(FormTest, FieldsAreWritableAndEachItemHasItsOwn) {
    std::memcpy(item_field(form_settings, ITEM_TAB_POSITIONS), "8 16", 4);
    // The four bytes written replace the first of 40 blanks, leaving 36.
    EXPECT_EQ(shown(form_settings, ITEM_TAB_POSITIONS), "[8 16" + std::string(36, ' ') + "]");
    EXPECT_EQ(shown(form_settings, ITEM_USER_DICTIONARY), "[" + std::string(40, ' ') + "]");
    form_settings = default_settings();  // the defaults again
    EXPECT_EQ(shown(form_settings, ITEM_TAB_POSITIONS), "[" + std::string(40, ' ') + "]");
}

// Every item with a setting is bound to a field of its own, of its kind.
TEST_F(FormTest, EverySettingItemHasAFieldOfItsOwn) {
    // Marks every field first and reads back only afterwards, so a field shared by two items would
    // show the later mark. If items 3 and 5 shared a choice, item 3 would read back 5.
    Settings marked = default_settings();
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        // Navigation rows have width 0 like other choice rows but are bound to no setting.
        EXPECT_EQ(item.value.choice != nullptr, item.width == 0 && !is_navigation_row(i)) << i;
        EXPECT_EQ(item.value.text != nullptr, item.width > 0) << i;
        // The item number serves as the mark even where it exceeds the item's choices, so this
        // needs set_choice and choice_of to pass a value through unclamped.
        if (item.value.choice) set_choice(marked, i, i);
        // Fills FIELD_MAX_WIDTH bytes whatever the item's width, so each text field needs that
        // much storage. Item 27 gets the letter 'b', as 27 % 26 is 1.
        if (item.value.text) std::memset(item_field(marked, i), 'a' + i % 26, FIELD_MAX_WIDTH);
    }
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        if (FormTable[i].value.choice) {
            EXPECT_EQ(choice_of(marked, i), i);
        }
        if (FormTable[i].value.text) {
            EXPECT_EQ(item_field(marked, i)[0], 'a' + i % 26) << i;
        }
    }
}

TEST_F(FormTest, PagesAndNavigationRows) {
    for (int page = 0; page < PAGE_COUNT; page++) {
        const FormItem& title = FormTable[page_first_item[page]];
        EXPECT_EQ(title.value_column, 0);
        EXPECT_EQ(title.label_column, 3);
        EXPECT_EQ(title.row, 3);
        const FormItem& nav = FormTable[page_navigation_row[page]];
        EXPECT_EQ(nav.width, 0);
        EXPECT_EQ(nav.row, 21);
        EXPECT_STREQ(nav.texts[0], " ");
        EXPECT_TRUE(is_navigation_row(page_navigation_row[page]));
    }
    // The next-page choice shows first, on page 4 the previous-page one.
    auto first_shown = [](int item) { return FormTable[item].texts[FormTable[item].selection + 1]; };
    // The lambda adds 1 because texts[0] is the label: selection 0 shows texts[1].
    EXPECT_STREQ(first_shown(ITEM_NAV_PAGE0), "次  頁");
    EXPECT_STREQ(first_shown(ITEM_NAV_PAGE1), "次頁");
    EXPECT_STREQ(first_shown(ITEM_NAV_PAGE2), "次頁");
    EXPECT_STREQ(first_shown(ITEM_NAV_PAGE3), "次頁");
    EXPECT_STREQ(first_shown(ITEM_NAV_PAGE4), "前  頁");
}

TEST_F(FormTest, HeaderAndCreditFitTheirRows) {
    const FormItem &credit = FormTable[ITEM_CREDIT_LINE], &title = FormTable[ITEM_TITLE_LINE];
    // Columns count from 1, so a 28-byte text at column 53 ends at 52 + 28 = 80.
    EXPECT_LE(credit.label_column - 1 + static_cast<int>(std::strlen(credit.texts[0])), 80);
    EXPECT_LE(std::strlen(credit.texts[0]), 28u);
    EXPECT_LE(title.label_column - 1 + static_cast<int>(std::strlen(title.texts[0])), 80);
    // Every choice item's cells end by column 80.
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        if (item.width != 0) continue;
        int end = item.value_column - 1;
        // Starts at 1 to pass over the label, and gives each choice two cells beyond its text.
        // With value_column 21 and choices of 4 and 6 bytes, the end is 20 + 6 + 8 = 34.
        for (int j = 1; j < item.text_count; j++) end += static_cast<int>(std::strlen(item.texts[j])) + 2;
        EXPECT_LE(end, 80) << i;
    }
}

}  // namespace

#include "items/setting_names.h"


namespace {

// Every item that holds a value has exactly one name, every name is lower-case
// ASCII words, and each one is found by its own text.
TEST(SettingNamesTest, EveryValueItemHasOneWellFormedName) {
    int named[FORM_ITEM_COUNT] = {};
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        const SettingName& s = setting_names[i];
        // Looking each name up must give its own index, which also rules out duplicates, since one
        // lookup cannot return two indexes.
        EXPECT_EQ(find_setting(s.name), i) << s.name;
        for (const char* p = s.name; *p; p++)
            EXPECT_TRUE((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_' || *p == '.') << s.name;
        if (s.item >= 0) named[s.item]++;
        // Neighbouring names that both belong to items must follow item order; a name with a
        // negative item is left out of the comparison.
        if (i > 0 && s.item >= 0 && setting_names[i - 1].item >= 0) {
            EXPECT_LT(setting_names[i - 1].item, s.item);
        }
    }
    for (int item = 0; item < FORM_ITEM_COUNT; item++) {
        bool holds_value = FormTable[item].width >= 0 && !is_navigation_row(item);
        EXPECT_EQ(named[item], holds_value ? 1 : 0) << "item " << item;
    }
    EXPECT_EQ(find_setting("display.no_such_thing"), -1);
    // The last name belongs to no form item, which is why the count above skips negative items.
    EXPECT_EQ(setting_names[SETTING_NAME_COUNT - 1].item, -1);
}

}  // namespace
