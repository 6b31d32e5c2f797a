// The table of option letters checked against what the program does with
// it: a row with the wrong field, item or polarity, or a letter taken twice,
// shows up as a line that does not read back.
#include "settings_fixture.h"

#include "form/pages.h"
#include "settings/option_table.h"
#include "settings/option_writer.h"

#include <cstddef>
#include <set>
#include <vector>

namespace {

using OptionTableTest = FreshForm;

std::vector<int> selections() {
    std::vector<int> v;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) v.push_back(choice_of(form_settings, i));
    return v;
}

std::string written_line() {
    char out[256];
    build_option_line(form_settings, out);
    return out;
}

TEST_F(OptionTableTest, EveryLetterIsReadByOneRowOnly) {
    std::set<unsigned char> letters;
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        unsigned char letter = option_letters[i].letter;
        EXPECT_TRUE(letters.insert(letter).second) << "letter " << letter << " twice";
        // A lower-case letter reads as its capital, so the table holds capitals.
        EXPECT_FALSE(letter >= 'a' && letter <= 'z') << letter;
    }
}

// Each letter the table describes in full, alone on a line: it moves its
// item away from the default, the writer writes it back once, and the line
// written reads back to the same form.  A switch with its polarity the wrong
// way round would write the letter for the default and leave it out here.
TEST_F(OptionTableTest, EachSimpleLetterMovesItsItemAndIsWrittenBack) {
    read_line("");
    const std::vector<int> defaults = selections();
    ASSERT_EQ(written_line(), "/(9\n");
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        const OptionLetter& row = option_letters[i];
        if (row.show != SHOW_SWITCH && row.show != SHOW_COUNT) continue;
        const char line[] = {'/', static_cast<char>(row.letter), '\0'};
        SCOPED_TRACE(line);
        read_line(line);
        const std::vector<int> after_letter = selections();
        for (int item = 0; item < FORM_ITEM_COUNT; item++) {
            if (item == row.item) EXPECT_NE(after_letter[item], defaults[item]);
            else EXPECT_EQ(after_letter[item], defaults[item]) << "item " << item;
        }
        std::string written = written_line();
        std::string letters = written;
        letters.erase(letters.find("(9"), 2);  // the speed, written always
        EXPECT_EQ(letters, std::string("/") + static_cast<char>(row.letter) + "\n");
        read_line(written.c_str());
        EXPECT_EQ(selections(), after_letter);
    }
}

// Every choice of every item that a row shows, written and read back.
TEST_F(OptionTableTest, EveryChoiceOfAShownItemReadsBack) {
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        const OptionLetter& row = option_letters[i];
        if (row.show == SHOW_NONE || row.item == NO_ITEM) continue;
        if (!is_choice_item(row.item)) continue;
        for (int16_t c = 0; c <= FormTable[row.item].text_count - 2; c++) {
            read_line("");
            set_choice(form_settings, row.item, c);
            const std::vector<int> before = selections();
            std::string written = written_line();
            read_line(written.c_str());
            EXPECT_EQ(selections()[row.item], before[row.item]) << "item " << row.item << " choice " << c << " "
                                                                << written;
        }
    }
}

// The option letters set every choice item but the navigation rows, the
// colours (section 1) and the print options (section 3), and the number
// fields of the option line; the other fields are the readers' alone.
TEST_F(OptionTableTest, EveryItemWithAValueIsSetOnce) {
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        set_choice(form_settings, i, -7);
        if (is_text_field(i)) std::memset(item_field(form_settings, i), '#', static_cast<size_t>(FormTable[i].width));
    }
    letters_to_settings(letters_read, form_settings);
    auto from_other_section = [](int i) {
        for (const PrintOption& option : print_option_table)
            if (option.item == i) return true;
        return i >= ITEM_EDIT_SCREEN_MODE && i <= ITEM_LINE_NUMBER_COLOR;
    };
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        if (is_choice_item(i)) {
            EXPECT_EQ(choice_of(form_settings, i) == -7, from_other_section(i)) << "item " << i;
            if (is_navigation_row(i)) {
                EXPECT_EQ(item.value.choice, nullptr) << "item " << i;
            }
        } else if (is_text_field(i)) {
            bool untouched = field(i) == std::string(static_cast<size_t>(item.width), '#');
            bool from_file = i == ITEM_TAB_POSITIONS || is_free_text(i) || from_other_section(i);
            EXPECT_EQ(untouched, from_file) << "item " << i;
        }
    }
    // The defaults give every one of them.
    const Settings defaults = default_settings();
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        if (is_choice_item(i)) {
            EXPECT_GE(choice_of(defaults, i), 0) << "item " << i;
        }
    }
}

}  // namespace
