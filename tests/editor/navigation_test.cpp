#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "text/sjis.h"
#include "support/cell_rows.h"

namespace {

// Keys that mean the same in choice items and in every text field.
const std::string DOWN = "\x18";   // Ctrl+X
const std::string UP = "\x05";     // Ctrl+E
const std::string RIGHT = "\x04";  // Ctrl+D
const std::string LEFT = "\x13";   // Ctrl+S
const std::string ESC = "\x1B";    // alone in its burst

std::string repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; i++) keys += key;
    return keys;
}

// Escape and Enter to leave each page by its navigation row, from page 0 to
// the page given.
std::vector<std::string> to_page(int page) {
    std::vector<std::string> bursts;
    for (int i = 0; i < page; i++) {
        bursts.push_back(ESC);
        bursts.push_back("\r");
    }
    return bursts;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class NavigationTest : public EditorTest {
protected:
    // Runs the form until the keys are used up (the end of input is a break).
    int run(const std::vector<std::string>& bursts) {
        type(bursts);
        return editor->edit_form();
    }
    std::string page_title() { return row_text(3).substr(2); }
    int prompts() {
        int count = 0;
        for (size_t at = 0; (at = port.output().find("作成しますか", at)) != std::string::npos; at++) count++;
        return count;
    }
};

TEST_F(NavigationTest, MovesAndPageChanges) {
    struct Case {
        const char* what;
        std::vector<std::string> bursts;
        int16_t item;  // current when the input ended
        int bells;
        int16_t page_title;
    };
    // Down from the first item of page 0 to its last row: no note between.
    const int page0_moves = ITEM_NAV_PAGE0 - ITEM_KEY_INPUT_METHOD;
    // Down from the first item of page 2 to the item after its first note.
    const int past_note = ITEM_BRAILLE_SIDES - ITEM_PRINT_DATA_KIND - 1;
    const Case cases[] = {
        {"start", {}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
        {"down", {DOWN}, ITEM_FOLLOW_LEVEL, 0, ITEM_PAGE0_TITLE},
        {"up on the first item stays", {UP}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
        {"down onto the navigation row rings", {repeat(DOWN, page0_moves)}, ITEM_NAV_PAGE0, 1, ITEM_PAGE0_TITLE},
        {"down from the navigation row enters the next page", {repeat(DOWN, page0_moves + 1)}, ITEM_NEW_FILE_SIZE, 1,
         ITEM_PAGE1_TITLE},
        {"enter on a choice moves down", {"\r"}, ITEM_FOLLOW_LEVEL, 0, ITEM_PAGE0_TITLE},
        {"enter on the text field before the navigation row", {repeat(DOWN, page0_moves - 1) + "\r"}, ITEM_NAV_PAGE0,
         1, ITEM_PAGE0_TITLE},
        {"escape goes to the navigation row, silently", {ESC}, ITEM_NAV_PAGE0, 0, ITEM_PAGE0_TITLE},
        {"escape on the navigation row only rings", {ESC, ESC}, ITEM_NAV_PAGE0, 1, ITEM_PAGE0_TITLE},
        {"right on the navigation row rings", {ESC, RIGHT}, ITEM_NAV_PAGE0, 1, ITEM_PAGE0_TITLE},
        {"next page from page 0", to_page(1), ITEM_NEW_FILE_SIZE, 1, ITEM_PAGE1_TITLE},
        {"up from the first item of page 1", join(to_page(1), {UP}), ITEM_NAV_PAGE0, 1, ITEM_PAGE0_TITLE},
        {"down across the left margin's note", join(to_page(2), {repeat(DOWN, past_note)}), ITEM_BRAILLE_SIDES, 2,
         ITEM_PAGE2_TITLE},
        {"down across both note labels", join(to_page(2), {repeat(DOWN, past_note + 1)}), ITEM_BRAILLE_PRINTER_PORT, 2,
         ITEM_PAGE2_TITLE},
        {"up across the braille sides' note", join(to_page(2), {repeat(DOWN, past_note + 1) + UP}), ITEM_BRAILLE_SIDES,
         2, ITEM_PAGE2_TITLE},
        {"previous page from page 1's last row", join(to_page(1), {ESC, LEFT + "\r"}), ITEM_KEY_INPUT_METHOD, 3,
         ITEM_PAGE0_TITLE},
        {"previous page from page 2's last row", join(to_page(2), {ESC, LEFT + "\r"}), ITEM_NEW_FILE_SIZE, 4,
         ITEM_PAGE1_TITLE},
        {"next page to page 4", to_page(4), ITEM_EDIT_SCREEN_MODE, 4, ITEM_PAGE4_TITLE},
        {"up from the first item of page 4", join(to_page(4), {UP}), ITEM_NAV_PAGE3, 4, ITEM_PAGE3_TITLE},
        {"previous page from page 4's last row", join(to_page(4), {ESC, "\r"}), ITEM_SPEECH_DEVICE, 5,
         ITEM_PAGE3_TITLE},
        {"down on the last row of the form is not acted on", join(to_page(4), {ESC, DOWN + DOWN}), ITEM_NAV_PAGE4, 4,
         ITEM_PAGE4_TITLE},
        {"break on a navigation row", {ESC, "\x03"}, ITEM_NAV_PAGE0, 0, ITEM_PAGE0_TITLE},
        // Home, End, PageUp and PageDown
        {"Home on the first item stays", {HOME}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
        {"Home goes to the page's first item", {repeat(DOWN, 5), HOME}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
        {"Home from the navigation row", {ESC, HOME}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
        {"Home in a text field stays in it", {repeat(DOWN, page0_moves - 1), HOME}, ITEM_NAV_PAGE0 - 1, 0, ITEM_PAGE0_TITLE},
        {"Home on page 4", join(to_page(4), {DOWN, HOME}), ITEM_EDIT_SCREEN_MODE, 4, ITEM_PAGE4_TITLE},
        {"End goes to the navigation row, silently", {END}, ITEM_NAV_PAGE0, 0, ITEM_PAGE0_TITLE},
        {"End on the navigation row only rings", {ESC, END}, ITEM_NAV_PAGE0, 1, ITEM_PAGE0_TITLE},
        {"End on page 2", join(to_page(2), {END}), ITEM_NAV_PAGE2, 2, ITEM_PAGE2_TITLE},
        {"PageDown enters the next page", {PAGE_DOWN}, ITEM_NEW_FILE_SIZE, 0, ITEM_PAGE1_TITLE},
        {"PageDown from the navigation row", {ESC, PAGE_DOWN}, ITEM_NEW_FILE_SIZE, 0, ITEM_PAGE1_TITLE},
        {"PageDown from a text field", {repeat(DOWN, page0_moves - 1), PAGE_DOWN}, ITEM_NEW_FILE_SIZE, 0, ITEM_PAGE1_TITLE},
        {"PageDown to page 4", {PAGE_DOWN, PAGE_DOWN, PAGE_DOWN, PAGE_DOWN}, ITEM_EDIT_SCREEN_MODE, 0, ITEM_PAGE4_TITLE},
        {"PageDown on page 4 does nothing", join(to_page(4), {DOWN, PAGE_DOWN}), ITEM_EDIT_SCREEN_COLOR, 4, ITEM_PAGE4_TITLE},
        {"PageUp on page 0 does nothing", {DOWN, PAGE_UP}, ITEM_FOLLOW_LEVEL, 0, ITEM_PAGE0_TITLE},
        {"PageUp enters the previous page", join(to_page(2), {PAGE_UP}), ITEM_NEW_FILE_SIZE, 2, ITEM_PAGE1_TITLE},
        {"PageUp from the form's last row", join(to_page(4), {ESC, PAGE_UP}), ITEM_SPEECH_DEVICE, 4, ITEM_PAGE3_TITLE},
        {"PageDown, then PageUp", {PAGE_DOWN, PAGE_UP}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
        {"under F1 Home is only the key that closes the help", {DOWN, F1, HOME}, ITEM_FOLLOW_LEVEL, 0, ITEM_PAGE0_TITLE},
        {"under F1 PageDown likewise", {F1, PAGE_DOWN}, ITEM_KEY_INPUT_METHOD, 0, ITEM_PAGE0_TITLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EXPECT_EQ(run(c.bursts), 0);
        EXPECT_EQ(editor->current_item(), c.item);
        EXPECT_EQ(port.screen().bells(), c.bells);
        EXPECT_EQ(page_title(), FormTable[c.page_title].texts[0]);
        EXPECT_EQ(prompts(), 0);
    }
}

TEST_F(NavigationTest, AMoveWithinAPageRewritesOnlyTheTwoItems) {
    // Down through the whole form, text fields included; a note label is
    // passed within the same key, and Down on the form's last row (six more
    // keys) does nothing.
    int moves = 0;
    for (int i = ITEM_KEY_INPUT_METHOD + 1; i < FORM_ITEM_COUNT; i++)
        if (FormTable[i].width >= 0) moves++;  // neither a page title nor a note
    const int keys = moves + 6;
    run({repeat(DOWN, keys)});
    ASSERT_EQ(editor->current_item(), ITEM_NAV_PAGE4);
    int pages_drawn = 0;
    int16_t item = ITEM_KEY_INPUT_METHOD;
    for (size_t key = 0; key < static_cast<size_t>(keys); key++) {
        const int16_t from = item;
        // Down on a navigation row draws the next page: the rows that differ.
        const bool page_change = is_navigation_row(item) && item < ITEM_NAV_PAGE4;
        std::vector<int> rows{FormTable[item].row};
        if (item < ITEM_NAV_PAGE4) item++;
        while (FormTable[item].value_column == 0 || FormTable[item].width < 0) {
            rows.push_back(FormTable[item].row);
            item++;
        }
        rows.push_back(FormTable[item].row);
        uint32_t drawn = port.rows_for_key(key);
        if (page_change) {
            EXPECT_NE(drawn, 0u) << "key " << key;
            pages_drawn++;
            continue;
        }
        for (int row : rows_in(drawn))
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
                << "row " << row << " written by key " << key << ", reaching item " << item;
        if (from == ITEM_NAV_PAGE4) {
            EXPECT_EQ(drawn, 0u);
            EXPECT_EQ(port.output_for_key(key), "");
        }
    }
    EXPECT_EQ(pages_drawn, PAGE_COUNT - 1);
}

TEST_F(NavigationTest, TheCellsOfAMoveFromItemThreeToItemFour) {
    set_choice(form_settings, ITEM_KEY_INPUT_METHOD, 1);
    set_choice(form_settings, ITEM_FOLLOW_LEVEL, 2);
    run({DOWN});
    EXPECT_EQ(rows_in(port.rows_for_key(0)), std::vector<int>{5});
    const CellGrid& screen = port.screen_at_key(1);  // the end of input, after the move
    auto text = [&](int column, int count) {
        std::string out;
        for (int c = column; c < column + count; c++) {
            const ScreenCell& cell = screen.cell(c, 5);
            if (cell.kind == CELL_TRAIL_HALF) continue;
            out += static_cast<char>(cell.lead);
            if (cell.kind == CELL_LEAD_HALF) out += static_cast<char>(cell.trail);
        }
        return out;
    };
    // The key input method loses its indicator, its selected cell back to
    // cyan; the follow level gets it, its selected cell in yellow, the cursor
    // on that cell.
    EXPECT_EQ(text(27, 54), "    6点(ﾛｰﾏｼﾞ)  英数ｶﾅ  ﾛｰﾏ字  6点(ｶﾅ) ★  0  1  2  3 ");
    EXPECT_EQ(attributes(5, 27, 54), std::string(3 + 12, '.') + std::string(8, 'C') + std::string(16, '.') + "ggg" +
                                         std::string(6, '.') + "YYY...");
    EXPECT_EQ(screen.column(), 75);
    EXPECT_EQ(screen.row(), 5);
    EXPECT_EQ(screen.attribute(), ATTR_NORMAL);
}

TEST_F(NavigationTest, RightAndLeftStepTheChoiceWithoutWrapping) {
    // The data format has seven choices; the dakuten style two.
    run({repeat(DOWN, ITEM_DATA_FORMAT - ITEM_KEY_INPUT_METHOD) + repeat(RIGHT, 8) + DOWN + repeat(LEFT, 2)});
    EXPECT_EQ(choice_of(form_settings, ITEM_DATA_FORMAT), 6);
    EXPECT_EQ(choice_of(form_settings, ITEM_DAKUTEN_STYLE), 0);
    EXPECT_EQ(editor->current_item(), ITEM_DAKUTEN_STYLE);
    EXPECT_EQ(port.screen().bells(), 0);
    // The last step: only the dakuten style's row, its indicator drawn again in place.
    EXPECT_EQ(rows_in(port.rows_for_key(13)), std::vector<int>{9});
    EXPECT_EQ(row_part(9, 27, 3), "★ ");
    EXPECT_EQ(attributes(9, 27, 3), "ggg");
    EXPECT_EQ(port.screen().cell(30, 9).attribute, ATTR_REVERSE | 3);
}

TEST_F(NavigationTest, ATogglePressedOnAChoiceRedrawsOnlyTheIndicator) {
    run({"\x16"});
    EXPECT_EQ(editor->edit_mode(), EDIT_INSERT);
    EXPECT_EQ(row_part(5, 27, 2), "☆");
    EXPECT_EQ(editor->current_item(), ITEM_KEY_INPUT_METHOD);
}

class SavePromptTest : public NavigationTest {
protected:
    // Escape, Right to the exit choice of page 0's last row, Enter; then the answers.
    int exit_and_answer(const std::vector<std::string>& answers) {
        return run(join({ESC, RIGHT + "\r"}, answers));
    }
};

TEST_F(SavePromptTest, Answers) {
    struct Case {
        std::vector<std::string> answers;
        int result;
        int prompts;
        bool prompt_stays;
    };
    const Case cases[] = {
        {{"Y"}, 1, 1, true},   {{"y"}, 1, 1, true},   {{"\r"}, 1, 1, true},
        {{"Q"}, 0, 1, true},   {{"q"}, 0, 1, true},   {{}, 0, 1, true},  // the input ends: break
        {{"N"}, 0, 1, false},  {{"n"}, 0, 1, false},  {{ESC}, 0, 1, false},
        {{"ax2d\x7F\x1B" "D8Y"}, 1, 1, true},  // movement keys, letters, Delete ignored
        {{"N\r", "Y"}, 1, 2, true},            // back at the last row, whose Enter asks again
        {{"N" + UP + DOWN + "\r", "y"}, 1, 2, true},
        {{HOME, END, PAGE_UP, PAGE_DOWN, "Y"}, 1, 1, true},  // the named keys ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        SetUp();
        EXPECT_EQ(exit_and_answer(c.answers), c.result);
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_EQ(editor->current_item(), ITEM_NAV_PAGE0);
        EXPECT_EQ(editor->shown_choice(ITEM_NAV_PAGE0), 1);
        EXPECT_EQ(row_text(24).empty(), !c.prompt_stays);
        EXPECT_EQ(row_text(23).substr(0, 8), "   [ESC]");
    }
}

TEST_F(SavePromptTest, ThePromptOnRow24) {
    exit_and_answer({"Y"});
    EXPECT_EQ(row_text(24), "\"A:\\KUMO\\KUMO.DEF\"作成しますか Y:する N:入力に戻る Q:しない ?");
    // All of it yellow, its last blank too; the normal attribute after it.
    EXPECT_EQ(attributes(24, 1, 63), std::string(62, 'y') + ".");
    EXPECT_EQ(port.screen().attribute(), ATTR_NORMAL);
    // Right and Enter on the navigation row ring; the prompt twice more.
    EXPECT_EQ(port.screen().bells(), 4);
    EXPECT_EQ(port.screen().column(), 63);
    EXPECT_EQ(port.screen().row(), 24);
}

TEST_F(SavePromptTest, NoBlanksRowTwentyFourAndMarksTheNavigationRowAgain) {
    exit_and_answer({"N"});
    const CellGrid& after_no = port.screen_at_key(4);
    for (int column = 1; column <= CellGrid::COLUMNS; column++) {
        EXPECT_EQ(after_no.cell(column, 24).lead, ' ') << column;
        EXPECT_EQ(after_no.cell(column, 24).attribute, ATTR_NORMAL) << column;
    }
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_part(21, 27, 2), "★");
    EXPECT_EQ(port.screen().cell(38, 21).attribute, ATTR_REVERSE | 3);  // "終  了" current
    EXPECT_EQ(port.screen().column(), 38);
}

TEST_F(SavePromptTest, TheModeSwitchWorksAtThePrompt) {
    exit_and_answer({"\x16Y"});
    EXPECT_EQ(editor->edit_mode(), EDIT_INSERT);
    EXPECT_EQ(row_part(21, 27, 2), "☆");
    EXPECT_EQ(port.screen().column(), 63);  // back after the prompt
    EXPECT_EQ(port.screen().row(), 24);
}

TEST_F(SavePromptTest, ALongPathIsShortenedFromTheLeftToKeepThePromptOnRow24) {
    struct Case {
        const char* argument;
        PathRule rule;
        bool shortened;
    };
    const Case cases[] = {
        {"A:\\D234567890123456789012\\", PATH_RULE_DOS, false},   // 34 bytes with KUMO.DEF: 80 columns
        {"A:\\D2345678901234567890123\\", PATH_RULE_DOS, true},   // one more
        {"A:\\あいうえおかきくけこさしすせそ\\", PATH_RULE_DOS, true},
        {"A:\\あいうえおかきくけこさしすせそx\\", PATH_RULE_DOS, true},  // the cut inside "か"
        {u8"/home/利用者/点字ワープロ/設定ファイルのディレクトリ/とても長い名前のフォルダ/", PATH_RULE_HOST, true},
        {u8"/home/user/a/very/long/directory/name/that/goes/on/and/on/and/on/x/", PATH_RULE_HOST, true},
    };
    const std::string question = "\"作成しますか Y:する N:入力に戻る Q:しない ?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        SetUp();
        set_settings_path(settings_file, c.argument, c.rule);
        std::string full = build_settings_path(settings_file);
        exit_and_answer({"Y"});
        std::string row = row_text(24);
        ASSERT_EQ(row.substr(row.size() - question.size()), question) << to_utf8(row);
        std::string shown = row.substr(1, row.size() - question.size() - 1);
        EXPECT_EQ(port.screen().row(), 24);
        EXPECT_EQ(row_text(23).substr(0, 8), "   [ESC]");  // nothing scrolled
        EXPECT_EQ(row_text(25), "");
        if (!c.shortened) {
            EXPECT_EQ(shown, full);
            continue;
        }
        ASSERT_EQ(shown.substr(0, 3), "...");
        std::string tail = shown.substr(3);
        ASSERT_LT(tail.size(), full.size());
        EXPECT_EQ(full.substr(full.size() - tail.size()), tail);
        // The tail starts on a whole character and fills the row but for at
        // most the one column a double-byte character could not take.
        size_t start = full.size() - tail.size();
        size_t i = 0;
        while (i < start) i += is_lead_byte(static_cast<unsigned char>(full[i])) ? 2 : 1;
        EXPECT_EQ(i, start);
        EXPECT_GE(port.screen().column(), 80);
    }
}

namespace {

// A saver that gives the results it is told, one after the other, and
// notes how it was called.
struct ScriptedSaver : SettingsSaver {
    std::vector<int> results;
    std::vector<bool> calls;
    int save(SettingsFile&, const Settings&, bool overwrite) override {
        calls.push_back(overwrite);
        int result = results.empty() ? SAVE_OK : results.front();
        if (!results.empty()) results.erase(results.begin());
        return result;
    }
};

const char overwrite_question[] = "読込後に変更されています 上書きしますか Y:する N:入力に戻る Q:しない ?";

}  // namespace

class SavingTest : public NavigationTest {
protected:
    int save_and_answer(const std::vector<int>& results, const std::vector<std::string>& answers) {
        ScriptedSaver saver;
        saver.results = results;
        type(join({ESC, RIGHT + "\r"}, answers));
        const int answer = editor->edit_form(&saver);
        save_calls = saver.calls;
        return answer;
    }
    int failures() {
        int count = 0;
        for (size_t at = 0; (at = port.output().find("保存できません", at)) != std::string::npos; at++) count++;
        return count;
    }
    int questions() {
        int count = 0;
        for (size_t at = 0; (at = port.output().find(overwrite_question, at)) != std::string::npos; at++) count++;
        return count;
    }
    // How the last save_and_answer's saves were called: overwrite or not.
    std::vector<bool> save_calls;
};

TEST_F(SavingTest, WhatTheEditorDoesWithEachOutcome) {
    struct Case {
        const char* what;
        std::vector<int> results;
        std::vector<std::string> answers;
        int returned;
        std::vector<bool> calls;  // overwrite or not, call by call
        int questions, failures;
    };
    const Case cases[] = {
        {"saved", {SAVE_OK}, {"Y"}, 1, {false}, 0, 0},
        {"changed on disk, overwritten", {SAVE_CHANGED_ON_DISK, SAVE_OK}, {"Y", "Y"}, 1, {false, true}, 1, 0},
        {"changed on disk, Enter overwrites", {SAVE_CHANGED_ON_DISK, SAVE_OK}, {"Y", "\r"}, 1, {false, true}, 1, 0},
        {"changed on disk, back to editing", {SAVE_CHANGED_ON_DISK}, {"Y", "N"}, 0, {false}, 1, 0},
        {"changed on disk, Escape goes back", {SAVE_CHANGED_ON_DISK}, {"Y", ESC}, 0, {false}, 1, 0},
        {"changed on disk, left without saving", {SAVE_CHANGED_ON_DISK}, {"Y", "Q"}, 0, {false}, 1, 0},
        {"changed on disk, other keys ignored", {SAVE_CHANGED_ON_DISK, SAVE_OK}, {"Y", "ax2d8Y"}, 1, {false, true}, 1, 0},
        {"changed, back, and asked again", {SAVE_CHANGED_ON_DISK, SAVE_CHANGED_ON_DISK, SAVE_OK},
         {"Y", "N\r", "Y", "Y"}, 1, {false, false, true}, 2, 0},
        {"failed, then left", {SAVE_WRITE_FAILED}, {"Y", " ", "Q"}, 0, {false}, 0, 1},
        {"failed, the input ends", {SAVE_WRITE_FAILED}, {"Y"}, 0, {false}, 0, 1},
        {"failed, then saved", {SAVE_CANNOT_CREATE, SAVE_OK}, {"Y", " \r", "Y"}, 1, {false, false}, 0, 1},
        {"overwriting failed", {SAVE_CHANGED_ON_DISK, SAVE_WRITE_FAILED}, {"Y", "Y", " "}, 0, {false, true}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EXPECT_EQ(save_and_answer(c.results, c.answers), c.returned);
        EXPECT_EQ(save_calls, c.calls);
        EXPECT_EQ(questions(), c.questions);
        EXPECT_EQ(failures(), c.failures);
        EXPECT_EQ(editor->current_item(), ITEM_NAV_PAGE0);  // editing goes on, if at all, on the page's last row
    }
}

TEST_F(SavingTest, TheQuestionOnRow24IsRed) {
    save_and_answer({SAVE_CHANGED_ON_DISK, SAVE_OK}, {"Y", "Y"});
    // Over the save prompt, which was longer: all of the question and its
    // blank in red, the rest of the row erased, a bell before and after it.
    const CellGrid& asked = port.screen_at_key(4);
    const CellGrid& prompted = port.screen_at_key(3);
    EXPECT_EQ(asked.bells() - prompted.bells(), 2);
    int length = static_cast<int>(std::strlen(overwrite_question)) + 1;
    for (int column = 1; column <= CellGrid::COLUMNS; column++) {
        EXPECT_EQ(asked.cell(column, 24).attribute, column <= length ? 1 : ATTR_NORMAL) << column;
        if (column > length) {
            EXPECT_EQ(asked.cell(column, 24).lead, ' ') << column;
        }
    }
    EXPECT_EQ(asked.attribute(), ATTR_NORMAL);
    EXPECT_EQ(asked.column(), length + 1);
    EXPECT_EQ(row_text(24), overwrite_question);
    EXPECT_EQ(port.screen().cell(1, 24).attribute, 1);  // red
    EXPECT_EQ(port.screen().row(), 24);
}

TEST_F(SavingTest, AfterAFailureEditingGoesOnOnThePagesLastRow) {
    save_and_answer({SAVE_WRITE_FAILED}, {"Y", " "});
    // The message stays until a key is pressed ...
    CellGrid before_key;
    screen_before_key(port, 4, before_key);
    char bytes[2 * CellGrid::COLUMNS];
    std::string row(bytes, row_bytes(before_key, 24, bytes));
    EXPECT_EQ(row.substr(0, 14), "保存できません");
    EXPECT_EQ(before_key.cell(1, 24).attribute, 1);  // red
    // ... then row 24 is blank, and the last row of the page is current.
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_part(21, 27, 2), "★");
    EXPECT_EQ(port.screen().cell(38, 21).attribute, ATTR_REVERSE | 3);  // "終  了" current
}

// A failed save says what became of the file: a link of another user that
// is not followed, or a file left damaged; with the marks the focus line
// begins with the same words.
TEST_F(SavingTest, EachFailureIsToldInItsOwnWords) {
    const struct {
        int result;
        const char* row;  // how row 24 begins
        const char* gist;
    } cases[] = {
        {SAVE_WRITE_FAILED, "保存できません (", "保存できません"},
        {SAVE_UNSAFE_LINK, "保存できません (他の利用者のリンク): ", "保存できません"},
        {SAVE_DAMAGED, "ファイルが壊れています (", "ファイルが壊れています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gist);
        SetUp();
        editor->set_choice_marks(true);
        save_and_answer({c.result}, {"Y", " "});
        CellGrid before_key;
        screen_before_key(port, 4, before_key);
        char bytes[2 * CellGrid::COLUMNS];
        const std::string row(bytes, row_bytes(before_key, 24, bytes));
        EXPECT_EQ(row.substr(0, std::strlen(c.row)), c.row) << to_utf8(row);
        EXPECT_EQ(before_key.cell(1, 24).attribute, 1);  // red
        const std::string focus(bytes, row_bytes(before_key, FOCUS_ROW, bytes));
        EXPECT_EQ(focus.substr(0, std::strlen(c.gist)), c.gist) << to_utf8(focus);
    }
}

namespace {

// A saver whose directory was moved away until it is told to follow it.
struct MovedDirectorySaver : ScriptedSaver {
    bool moved = true;
    int followed = 0;
    bool directory_moved(SettingsFile&) override { return moved; }
    void follow_directory(SettingsFile&) override {
        followed++;
        moved = false;
    }
};

const char moved_question[] = "フォルダが移動されています A:\\KUMO\\KUMO.DEF に保存しますか Y:する N:入力に戻る";

}  // namespace

// The directory of the path shown moved away while the form was open: Y
// saves to the path shown, N goes back to the form with the edits (and is
// asked again at the next save), Q leaves without saving.
TEST_F(SavingTest, AMovedDirectoryIsAskedAboutBeforeTheSave) {
    const struct {
        const char* what;
        std::vector<std::string> answers;
        int returned;
        int followed;
        std::vector<bool> calls;
        int asked;
    } cases[] = {
        {"saved to the path shown", {"Y", "Y"}, 1, 1, {false}, 1},
        {"back to editing, then saved", {"Y", "N", "\r", "Y", "Y"}, 1, 1, {false}, 2},
        {"left without saving", {"Y", "Q"}, 0, 0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        settings_file.location.rule = PATH_RULE_DOS;
        std::strcpy(settings_file.location.disk_path, "A:\\KUMO\\KUMO.DEF");
        editor->set_choice_marks(true);
        MovedDirectorySaver saver;
        type(join({ESC, RIGHT + "\r"}, c.answers));
        EXPECT_EQ(editor->edit_form(&saver), c.returned);
        EXPECT_EQ(saver.followed, c.followed);
        EXPECT_EQ(saver.calls, c.calls);
        int asked = 0;
        for (size_t at = 0; (at = port.output().find(moved_question, at)) != std::string::npos; at++) asked++;
        EXPECT_EQ(asked, c.asked) << to_utf8(port.output());
        // In red, and told on the focus line.
        CellGrid before_answer;
        screen_before_key(port, 4, before_answer);
        EXPECT_EQ(before_answer.cell(1, 24).attribute, 1);
        char bytes[2 * CellGrid::COLUMNS];
        const std::string focus(bytes, row_bytes(before_answer, FOCUS_ROW, bytes));
        EXPECT_EQ(focus.rfind("フォルダが移動されています Y:する N:入力に戻る", 0), 0u) << to_utf8(focus);
    }
    settings_file.location.rule = PATH_RULE_HOST;
    settings_file.location.disk_path[0] = '\0';
}

namespace {

// Saves as the program does, with the file's own save.
struct FileSaver : SettingsSaver {
    int save(SettingsFile& file, const Settings& settings, bool overwrite) override {
        return overwrite ? overwrite_settings_file(file, settings) : write_settings_file(file, settings);
    }
};

}  // namespace

// A value the writer refuses (made here, as no key makes one) is a failed
// save of its own: the setting named on row 24, in red, and with the marks
// the gist on the focus line; editing goes on.
TEST_F(SavingTest, AValueTheWriterRefusesIsAnInternalError) {
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "with the marks" : "without the marks");
        SetUp();
        editor->set_choice_marks(marks);
        set_choice(form_settings, color_mode_item(0), 4);
        FileSaver saver;
        type(join({ESC, RIGHT + "\r"}, {"Y", " "}));
        EXPECT_EQ(editor->edit_form(&saver), 0);
        EXPECT_EQ(settings_file.last_result, SAVE_INTERNAL_ERROR);
        CellGrid before_key;
        screen_before_key(port, 4, before_key);
        char bytes[2 * CellGrid::COLUMNS];
        std::string row(bytes, row_bytes(before_key, 24, bytes));
        const std::string head = "保存できません (内部エラー: colors.edit_screen_mode): ";
        EXPECT_EQ(row.substr(0, head.size()), head);
        EXPECT_NE(row.find("KUMO.DEF"), std::string::npos) << to_utf8(row);
        EXPECT_EQ(before_key.cell(1, 24).attribute, 1);  // red
        std::string focus(bytes, row_bytes(before_key, FOCUS_ROW, bytes));
        const std::string gist = "保存できません (内部エラー)";
        EXPECT_EQ(focus.substr(0, gist.size()) == gist, marks) << to_utf8(focus);
        EXPECT_EQ(row_text(24), "");
        EXPECT_EQ(editor->current_item(), ITEM_NAV_PAGE0);
    }
}
