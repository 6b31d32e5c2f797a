/*
 * Checks the form's item table against the settings it edits and the list of setting names. The
 * table tests walk FormTable, whose width sorts items into plain texts, choices and text fields.
 * The binding tests write through item_field and set_choice into a Settings object, then read back
 * through display_string and choice_of. The name tests tie each value-holding item to one entry of
 * setting_names, so a change to the table usually needs a matching change there.
 */
#include "form/form.h"
#include "settings/options.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { form_settings = default_settings(); }
    Settings form_settings;
};

TEST_F(FormTest, EveryItemHasItsTexts) {
    int total = 0;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        total += item.text_count;
        for (int j = 0; j < item.text_count; j++) EXPECT_GT(std::strlen(item.texts[j]), 0u) << i;
        // Width tells the kind of item: -1 is a lone text, above 0 a field of that many bytes, 0 a
        // list of choices.
        if (item.width == -1) {
            EXPECT_EQ(item.text_count, 1) << i;
        }
        if (item.width > 0) {
            EXPECT_EQ(item.text_count, 1) << i;  // the label; the value is the setting's
        }
        if (item.width == 0) {
            // The label in texts[0] and at least two choices after it.
            EXPECT_GE(item.text_count, 3) << i;
        }
    }
    EXPECT_EQ(total, 347);  // labels and choices; the 14 text fields show their settings

    const struct { int item, count; } cases[] = {
        {0, 1}, {1, 1}, {2, 1}, {22, 1}, {44, 1}, {46, 1}, {24, 18}, {42, 10},
        {71, 5}, {72, 9}, {85, 5}, {86, 9}, {20, 1}, {23, 1}, {68, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FormTable[c.item].text_count, c.count) << c.item;
}

// The returned length bounds the string, so blanks that fill up a field are kept and compared.
std::string shown(const Settings& settings, int item) {
    char display[DISPLAY_STRING_MAX];
    return std::string(display, static_cast<size_t>(display_string(settings, item, display)));
}

TEST_F(FormTest, DisplayStringsAreBlankFieldsWithTheirUnits) {
    EXPECT_EQ(shown(form_settings, 43), "[10]字");  // the left margin's default
    EXPECT_EQ(shown(form_settings, 68), "[ 0]ﾏｽ目");
    EXPECT_EQ(shown(form_settings, 20), "[" + std::string(40, ' ') + "]");
    EXPECT_EQ(shown(form_settings, 34), "[" + std::string(6, ' ') + "]");
    EXPECT_EQ(item_field(form_settings, 3), nullptr);
    // The pointer leads into the Settings passed in, not to a copy, so writing through it changes
    // the setting.
    EXPECT_EQ(item_field(form_settings, 20), form_settings.tab_positions.bytes);
}

TEST_F(FormTest, FieldsAreWritableAndEachItemHasItsOwn) {
    // Four bytes without a terminator: the other 36 of the 40 stay blank.
    std::memcpy(item_field(form_settings, 20), "8 16", 4);
    EXPECT_EQ(shown(form_settings, 20), "[8 16" + std::string(36, ' ') + "]");
    EXPECT_EQ(shown(form_settings, 30), "[" + std::string(40, ' ') + "]");
    form_settings = default_settings();  // the defaults again
    EXPECT_EQ(shown(form_settings, 20), "[" + std::string(40, ' ') + "]");
}

// Every item with a setting is bound to a field of its own, of its kind.
TEST_F(FormTest, EverySettingItemHasAFieldOfItsOwn) {
    // All marks are written before any is read, so if two items shared a field, the later mark
    // would show up under the earlier item.
    Settings marked = default_settings();
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        EXPECT_EQ(item.value.choice != nullptr, item.width == 0 && !is_navigation_row(i)) << i;
        EXPECT_EQ(item.value.text != nullptr, item.width > 0) << i;
        // The item number may exceed the item's number of choices (item 24 has 18 texts), so this
        // relies on set_choice storing it unchecked.
        if (item.value.choice) set_choice(marked, i, i);
        // Fills FIELD_MAX_WIDTH bytes even for a narrower item, so every text field needs that
        // much storage. Item 43 gets 'a' + 17, an 'r'.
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
    // The selection counts from 0 and texts[0] is the label, hence the + 1: selection 0 shows
    // texts[1].
    EXPECT_STREQ(first_shown(21), "次  頁");
    EXPECT_STREQ(first_shown(38), "次頁");
    EXPECT_STREQ(first_shown(56), "次頁");
    EXPECT_STREQ(first_shown(69), "次頁");
    EXPECT_STREQ(first_shown(88), "前  頁");
}

TEST_F(FormTest, HeaderAndCreditFitTheirRows) {
    // Columns count from 1, so a text of 28 bytes at column 3 ends at 3 - 1 + 28 = 30.
    EXPECT_LE(FormTable[1].label_column - 1 + static_cast<int>(std::strlen(FormTable[1].texts[0])), 80);
    EXPECT_LE(std::strlen(FormTable[1].texts[0]), 28u);
    EXPECT_LE(FormTable[0].label_column - 1 + static_cast<int>(std::strlen(FormTable[0].texts[0])), 80);
    // Every choice item's cells end by column 80.
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        if (item.width != 0) continue;
        int end = item.value_column - 1;
        // Each choice takes its bytes and two columns more; from column 30, two choices of 4 bytes
        // end at 29 + 6 + 6 = 41.
        for (int j = 1; j < item.text_count; j++) end += static_cast<int>(std::strlen(item.texts[j])) + 2;
        EXPECT_LE(end, 80) << i;
    }
}

}  // namespace

#include "form/setting_names.h"


namespace {

// Every item that holds a value has exactly one name, every name is lower-case
// ASCII words, and each one is found by its own text.
TEST(SettingNamesTest, EveryValueItemHasOneWellFormedName) {
    int named[FORM_ITEM_COUNT] = {};
    for (int i = 0; i < SETTING_NAME_COUNT; i++) {
        const SettingName& s = setting_names[i];
        // A name listed twice would fail here, as the search can return only one of the two
        // indexes.
        EXPECT_EQ(find_setting(s.name), i) << s.name;
        for (const char* p = s.name; *p; p++)
            EXPECT_TRUE((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_' || *p == '.') << s.name;
        if (s.item >= 0) named[s.item]++;
        // Names of form items follow the table's order; a negative item marks a name with no form
        // item, and pairs containing one are not compared.
        if (i > 0 && s.item >= 0 && setting_names[i - 1].item >= 0) {
            EXPECT_LT(setting_names[i - 1].item, s.item);
        }
    }
    for (int item = 0; item < FORM_ITEM_COUNT; item++) {
        // Plain texts have width -1, and navigation rows have choices but no setting, so neither
        // may be named.
        bool holds_value = FormTable[item].width >= 0 && !is_navigation_row(item);
        EXPECT_EQ(named[item], holds_value ? 1 : 0) << "item " << item;
    }
    EXPECT_EQ(find_setting("display.no_such_thing"), -1);
    EXPECT_EQ(setting_names[SETTING_NAME_COUNT - 1].item, -1);
}

}  // namespace
