// Row 22 in the kana and braille styles, as the editor draws it: every
// choice of every item, a text field as it is typed, the questions and the
// help, against what a 40-cell braille display and a voice can take.  The
// rules hold whatever the readings are.
#include <cstring>
#include <functional>

#include "editor_fixture.h"
#include "form/readings.h"
#include "text/braille.h"

namespace {

constexpr int BRAILLE_CELLS = 40;
constexpr int KANA_COLUMNS = 80;
constexpr uint8_t FRAME = 0x24;  // ⠤, around the selected choice

// A text's reading in a style, trimmed; the text where it has none.
std::string reading_of(const TextReading& reading, const char* text, MarksStyle style) {
    const char* chosen = style == MARKS_BRAILLE ? reading.reading : reading.spoken;
    std::string r = chosen ? chosen : text;
    size_t first = r.find_first_not_of(' '), last = r.find_last_not_of(' ');
    return first == std::string::npos ? "" : r.substr(first, last - first + 1);
}

// The dots of a reading's cells.
std::string cells_of(const std::string& reading) {
    char32_t cells[4 * CellGrid::COLUMNS];
    size_t n = braille_cells(reading.data(), reading.size(), cells, sizeof cells / sizeof *cells);
    std::string dots;
    for (size_t i = 0; i < n; i++) dots += static_cast<char>(cells[i] - 0x2800);
    return dots;
}

class FocusStyleTest : public EditorTest {
protected:
    void use(MarksStyle style) {
        SetUp();
        editor->set_choice_marks(true);
        editor->set_marks_style(style);
    }
    // The braille cells of row 22 from column 1, up to the first cell that
    // is none (a field's value, or the erased rest).
    std::string braille_run() {
        std::string dots;
        for (int c = 1; c <= CellGrid::COLUMNS && port.screen().cell(c, 22).kind == CELL_BRAILLE; c++)
            dots += static_cast<char>(port.screen().cell(c, 22).lead);
        return dots;
    }
    // Whether row 22 is blank from `column` on.
    bool blank_from(int column) {
        for (int c = column; c <= CellGrid::COLUMNS; c++) {
            const ScreenCell& cell = port.screen().cell(c, 22);
            if (cell.kind != CELL_SINGLE || cell.lead != ' ') return false;
        }
        return true;
    }
    bool cursor_at(int column, int row) { return port.screen().column() == column && port.screen().row() == row; }
};

// Every choice of every item and page's last row: the label's reading, the
// choice's whole between ⠤ and ⠤ (braille) or as spoken (kana), in 40
// cells or 80 columns from column 1, the cursor at column 1.
TEST_F(FocusStyleTest, EveryChoiceFitsWholeWithTheCursorAtColumnOne) {
    for (MarksStyle style : {MARKS_BRAILLE, MARKS_KANA}) {
        int lines = 0;
        for (int i = page_first_item[0]; i <= page_navigation_row[PAGE_COUNT - 1]; i++) {
            const FormItem& item = FormTable[i];
            if (item.width != 0 || item.text_count < 2 || is_page_title(i)) continue;
            const int choices = is_navigation_row(i) ? 1 : item.text_count - 1;
            for (int c = 0; c < choices; c++) {
                use(style);
                if (!is_navigation_row(i)) set_choice(form_settings, i, c);
                const int shown = shown_choice(form_settings, i);
                editor->set_current_item(static_cast<int16_t>(i));
                editor->mark_current_item();
                const std::string choice = reading_of(choice_reading(i, shown), item.texts[shown + 1], style);
                const std::string where = std::to_string(i) + "/" + std::to_string(shown) + " " + to_utf8(choice);
                EXPECT_TRUE(cursor_at(1, 22)) << where;
                if (style == MARKS_BRAILLE) {
                    std::string line = braille_run();
                    EXPECT_LE(line.size(), static_cast<size_t>(BRAILLE_CELLS)) << where;
                    EXPECT_TRUE(blank_from(static_cast<int>(line.size()) + 1)) << where;
                    EXPECT_NE(line.find(std::string(1, FRAME) + cells_of(choice) + std::string(1, FRAME)), std::string::npos) << where;
                } else {
                    std::string line = row_text(22);
                    EXPECT_LE(line.size(), static_cast<size_t>(KANA_COLUMNS)) << where;
                    EXPECT_NE(line.find(choice), std::string::npos) << where << ": " << to_utf8(line);
                }
                lines++;
            }
        }
        EXPECT_GT(lines, 200);
    }
}

// The form's rows 1 to 21 are those of the text style in every style, and
// its text style's row 22 as it was.
TEST_F(FocusStyleTest, RowsAboveTheFocusLineAreTheSameInEveryStyle) {
    std::vector<std::string> text_rows;
    for (MarksStyle style : {MARKS_TEXT, MARKS_KANA, MARKS_BRAILLE}) {
        use(style);
        set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 2);
        editor->draw_page(page_first_item[0]);
        editor->set_current_item(ITEM_KEY_INPUT_METHOD);
        editor->mark_current_item();
        if (style == MARKS_TEXT) {
            EXPECT_EQ(row_part(22, 1, 32), "ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ) [ﾛｰﾏ字] 3/4");
        }
        for (int row = 1; row <= 21; row++) {
            if (style == MARKS_TEXT) {
                text_rows.push_back(row_text(row) + "|" + attributes(row, 1, 80));
                continue;
            }
            EXPECT_EQ(row_text(row) + "|" + attributes(row, 1, 80), text_rows[row - 1]) << style << " row " << row;
        }
    }
}

// A text field in braille: the entry mode and the label in cells, then the
// value's own characters; the cursor where the typing goes as keys type,
// move and switch the mode; mode and label within 40 cells with the value up
// to the cursor.
TEST_F(FocusStyleTest, ATextFieldsCursorFollowsTheTypingOnTheFocusLine) {
    for (MarksStyle style : {MARKS_BRAILLE, MARKS_KANA}) {
        use(style);
        set_field(ITEM_USER_DICTIONARY, "ab");
        editor->set_current_item(ITEM_USER_DICTIONARY);
        // After each key: the value typed so far and the typing position.
        struct Step {
            const char* keys;
            const char* value;
            int pos;
        };
        const Step steps[] = {
            {"", "ab", 0}, {"\x1c", "ab", 1}, {"x", "ax", 2}, {"\x16", "ax", 2}, {"yz", "axyz", 4},
            {"\x1d\x1d", "axyz", 2}, {"\x16", "axyz", 2}, {"q", "axqz", 3}, {"\x1c\x1c\x1c", "axqz", 6},
        };
        // Each step is looked at as the key after its keys is read.
        std::string keys;
        std::vector<size_t> checked_at;
        for (const Step& s : steps) {
            keys += s.keys;
            checked_at.push_back(keys.size());
        }
        port.type(keys + "\r");
        size_t step = 0, read = 0;
        std::vector<std::string> modes;
        port.on_read([&] {
            if (step >= checked_at.size() || read++ != checked_at[step]) return;
            const Step& s = steps[step];
            const std::string where = std::string(style == MARKS_BRAILLE ? "braille" : "kana") + " step " + std::to_string(step);
            int value_column = 0;
            if (style == MARKS_BRAILLE) {
                std::string prefix = braille_run();
                modes.push_back(prefix);
                value_column = static_cast<int>(prefix.size()) + 1;
                EXPECT_EQ(row_part(22, value_column, static_cast<int>(std::strlen(s.value))), s.value) << where;
                EXPECT_LE(value_column + s.pos, BRAILLE_CELLS) << where;
            } else {
                std::string line = row_text(22);
                size_t at = line.rfind(s.value);
                ASSERT_NE(at, std::string::npos) << where << ": " << to_utf8(line);
                EXPECT_EQ(at + std::strlen(s.value), line.size()) << where << ": no trailing blanks";
                value_column = static_cast<int>(at) + 1;
                modes.push_back(line.substr(0, at));
                EXPECT_LE(line.size(), static_cast<size_t>(KANA_COLUMNS)) << where;
            }
            EXPECT_TRUE(cursor_at(value_column + s.pos, 22))
                << where << ": " << port.screen().column() << "," << port.screen().row();
            step++;
        });
        editor->edit_text_field();
        EXPECT_EQ(step, sizeof steps / sizeof *steps) << style;
        ASSERT_GE(modes.size(), 7u);
        // The insert switch changes the mode word, and switching back restores it.
        EXPECT_NE(modes[3], modes[2]) << style;
        EXPECT_EQ(modes[6], modes[2]) << style;
        EXPECT_EQ(field(ITEM_USER_DICTIONARY).substr(0, 5), "axqz ") << style;
    }
}

// The save prompt and a failed save told in the style: the gist, then the
// keys whole, from column 1, within 40 cells or 80 columns, the cursor at
// column 1.
TEST_F(FocusStyleTest, QuestionsTellTheirKeysWhole) {
    for (MarksStyle style : {MARKS_BRAILLE, MARKS_KANA}) {
        use(style);
        editor->set_current_item(ITEM_NAV_PAGE0);
        bool asked = false;
        port.on_read([&] {
            if (asked) return;
            asked = true;
            const char* keys = "Y:する N:入力に戻る Q:しない";
            const std::string spoken = reading_of(text_reading(keys), keys, style);
            EXPECT_TRUE(cursor_at(1, 22)) << style;
            if (style == MARKS_BRAILLE) {
                std::string line = braille_run();
                EXPECT_LE(line.size(), static_cast<size_t>(BRAILLE_CELLS));
                EXPECT_TRUE(blank_from(static_cast<int>(line.size()) + 1));
                const std::string key_cells = cells_of(spoken);
                EXPECT_EQ(line.substr(line.size() - std::min(line.size(), key_cells.size())), key_cells);
            } else {
                std::string line = row_text(22);
                EXPECT_LE(line.size(), static_cast<size_t>(KANA_COLUMNS));
                EXPECT_EQ(line.substr(line.size() - std::min(line.size(), spoken.size())), spoken) << to_utf8(line);
            }
        });
        port.type("n");
        editor->confirm_save();
        EXPECT_TRUE(asked) << style;
    }
}

// The questions and messages that name a place or a cause (a directory
// moved away, a file left damaged, another user's link, a value the writer
// refused, a choice the file cannot keep): each read in the style, with no character a reader cannot
// take (a full cell in braille, a kanji or kana other than hiragana for the
// voice), from column 1, where the cursor stands.
TEST_F(FocusStyleTest, QuestionsAndMessagesOfAPlaceOrACauseAreRead) {
    const struct {
        const char* what;
        std::function<void(Editor&)> show;
        const char* typed;
        bool told_after;  // shown once the key that steps the choice is acted on
    } cases[] = {
        {"the moved directory", [](Editor& e) { e.confirm_moved_directory(); }, "n", false},
        {"a damaged file", [](Editor& e) { e.report_save_failure(SAVE_DAMAGED); }, "\r", false},
        {"another user's link", [](Editor& e) { e.report_save_failure(SAVE_UNSAFE_LINK); }, "\r", false},
        {"a value the writer refused",
         [](Editor& e) {
             settings_file.write_fault = {color_mode_item(0), 4};
             e.report_save_failure(SAVE_INTERNAL_ERROR);
         },
         "\r", false},
        {"a choice the file cannot keep",
         [](Editor& e) {
             set_choice(form_settings, ITEM_PIN_DISPLAY, PIN_BN_46C);
             set_choice(form_settings, ITEM_PIN_DIRECT_DISPLAY, 1);  // off: on is not kept
             e.set_current_item(ITEM_PIN_DIRECT_DISPLAY);
             int16_t page = 2;
             e.edit_item(page);  // Right steps the choice and returns to the form
             e.mark_current_item();
         },
         "\x1c", true},
    };
    for (MarksStyle style : {MARKS_BRAILLE, MARKS_KANA}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (style == MARKS_BRAILLE ? " in braille" : " in kana"));
            use(style);
            bool checked = false;
            auto check = [&] {
                if (checked) return;
                checked = true;
                EXPECT_TRUE(cursor_at(1, 22));
                EXPECT_NE(row_text(24), "");
                if (style == MARKS_BRAILLE) {
                    const std::string line = braille_run();
                    EXPECT_GT(line.size(), 0u);
                    EXPECT_LE(line.size(), static_cast<size_t>(BRAILLE_CELLS));
                    EXPECT_EQ(line.find('\xFF'), std::string::npos);  // a full cell: no rule for a character
                    EXPECT_TRUE(blank_from(static_cast<int>(line.size()) + 1));
                } else {
                    const std::string line = row_text(22);
                    EXPECT_LE(line.size(), static_cast<size_t>(KANA_COLUMNS));
                    for (size_t i = 0; i < line.size(); i++) {
                        const unsigned char byte = static_cast<unsigned char>(line[i]);
                        if (byte < 0x80) continue;
                        // Double-byte: punctuation and ー (0x81), hiragana (0x82).
                        EXPECT_TRUE(byte == 0x81 || byte == 0x82) << "byte " << i << " of " << line;
                        i++;
                    }
                }
            };
            if (!c.told_after) port.on_read(check);
            port.type(c.typed);
            c.show(*editor);
            check();
        }
    }
}

// F1 in the style: rows of whole words from column 1, at most 40 cells or
// 80 columns each, the cursor on the first; every word of the help there in
// order.
TEST_F(FocusStyleTest, TheHelpIsInTheStyleBrokenBetweenWords) {
    for (MarksStyle style : {MARKS_BRAILLE, MARKS_KANA}) {
        use(style);
        editor->set_current_item(ITEM_KEY_INPUT_METHOD);
        bool shown = false;
        int reads = 0;
        port.on_read([&] {
            if (reads++ != 1) return;  // the key after F1, with the help shown
            shown = true;
            EXPECT_TRUE(cursor_at(1, 1)) << style;
            std::string rows;
            for (int row = 1; row <= CellGrid::ROWS; row++) {
                std::string r;
                if (style == MARKS_BRAILLE) {
                    int c = 1;
                    for (; c <= CellGrid::COLUMNS && port.screen().cell(c, row).kind == CELL_BRAILLE; c++)
                        r += static_cast<char>(port.screen().cell(c, row).lead);
                    EXPECT_LE(r.size(), static_cast<size_t>(BRAILLE_CELLS)) << row;
                    for (; c <= CellGrid::COLUMNS; c++) EXPECT_EQ(port.screen().cell(c, row).lead, ' ') << row << "," << c;
                } else {
                    r = row_text(row);
                    EXPECT_LE(r.size(), static_cast<size_t>(KANA_COLUMNS)) << row;
                }
                if (r.empty()) continue;
                rows += (rows.empty() ? "" : std::string(1, style == MARKS_BRAILLE ? '\0' : ' ')) + r;
            }
            // The help's words, each as the style shows it, one blank apart.
            std::string words;
            auto add = [&](const char* text) {
                std::string reading = reading_of(text_reading(text), text, style);
                for (size_t at = 0; at < reading.size();) {
                    size_t end = reading.find(' ', at);
                    if (end == std::string::npos) end = reading.size();
                    if (end > at) {
                        std::string word = reading.substr(at, end - at);
                        if (!words.empty()) words += style == MARKS_BRAILLE ? '\0' : ' ';
                        words += style == MARKS_BRAILLE ? cells_of(word) : word;
                    }
                    at = end + 1;
                }
            };
            add(choice_help.title.text);
            for (int line = 0; line < choice_help.line_count; line++) {
                for (int k = 0; k < choice_help.maps[0]->count; k++) {
                    const KeyBinding& key = choice_help.maps[0]->keys[k];
                    if (key.line == choice_help.lines[line].line && key.name) add(key.name);
                }
                add(choice_help.lines[line].action.text);
            }
            add(help_closing_line.text);
            EXPECT_EQ(rows, words) << style;
        });
        port.type_help();
        port.type("\x1e");
        editor->choice_key();
        EXPECT_TRUE(shown) << style;
    }
}

}  // namespace
