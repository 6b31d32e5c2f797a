// The table of option letters checked against what the program does with
// it: a row with the wrong field, item or polarity, or a letter taken twice,
// shows up as a line that does not read back.
#include "settings_fixture.h"

#include "settings/option_table.h"

#include <cstddef>
#include <set>
#include <vector>

namespace {

using OptionTableTest = FreshForm;

std::vector<int16_t> selections() {
    std::vector<int16_t> v;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) v.push_back(FormTable[i].selection);
    return v;
}

std::string written_line() {
    char out[256];
    build_option_line(out);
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
    const std::vector<int16_t> defaults = selections();
    ASSERT_EQ(written_line(), "/(9\n");
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        const OptionLetter& row = option_letters[i];
        if (row.show != SHOW_SWITCH && row.show != SHOW_COUNT) continue;
        const char line[] = {'/', static_cast<char>(row.letter), '\0'};
        SCOPED_TRACE(line);
        read_line(line);
        const std::vector<int16_t> after_letter = selections();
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
            FormTable[row.item].selection = c;
            const std::vector<int16_t> before = selections();
            std::string written = written_line();
            read_line(written.c_str());
            EXPECT_EQ(selections()[row.item], before[row.item]) << "item " << row.item << " choice " << c << " "
                                                                << written;
        }
    }
}

// state_to_form sets every choice item but the navigation rows, and the
// number fields; the fields of sections 2, 4 and 5 are the readers' alone.
TEST_F(OptionTableTest, EveryItemWithAValueIsSetOnce) {
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        FormTable[i].selection = -7;
        if (is_text_field(i)) std::memset(item_field(i), '#', static_cast<size_t>(FormTable[i].width));
    }
    state_to_form();
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        const FormItem& item = FormTable[i];
        if (is_choice_item(i)) {
            EXPECT_EQ(item.selection == -7, is_navigation_row(i)) << "item " << i;
        } else if (is_text_field(i)) {
            bool untouched = field(i) == std::string(static_cast<size_t>(item.width), '#');
            bool from_file = i == ITEM_TAB_POSITIONS || is_free_text(i);
            EXPECT_EQ(untouched, from_file) << "item " << i;
        }
    }
}

}  // namespace
