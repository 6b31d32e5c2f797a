#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "text/sjis.h"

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
    const Case cases[] = {
        {"start", {}, 3, 0, 2},
        {"down", {DOWN}, 4, 0, 2},
        {"up on the first item stays", {UP}, 3, 0, 2},
        {"down onto the navigation row rings", {repeat(DOWN, 18)}, 21, 1, 2},
        {"down from the navigation row enters the next page", {repeat(DOWN, 19)}, 23, 1, 22},
        {"enter on a choice moves down", {"\r"}, 4, 0, 2},
        {"enter on the text field before the navigation row", {repeat(DOWN, 17) + "\r"}, 21, 1, 2},
        {"escape goes to the navigation row, silently", {ESC}, 21, 0, 2},
        {"escape on the navigation row only rings", {ESC, ESC}, 21, 1, 2},
        {"right on the navigation row rings", {ESC, RIGHT}, 21, 1, 2},
        {"next page from page 0", to_page(1), 23, 1, 22},
        {"up from the first item of page 1", join(to_page(1), {UP}), 21, 1, 2},
        {"down across the note label 44", join(to_page(2), {repeat(DOWN, 4)}), 45, 2, 39},
        {"down across both note labels", join(to_page(2), {repeat(DOWN, 5)}), 47, 2, 39},
        {"up across the note label 46", join(to_page(2), {repeat(DOWN, 5) + UP}), 45, 2, 39},
        {"previous page from item 38", join(to_page(1), {ESC, LEFT + "\r"}), 3, 3, 2},
        {"previous page from item 56", join(to_page(2), {ESC, LEFT + "\r"}), 23, 4, 22},
        {"next page to page 4", to_page(4), 71, 4, 70},
        {"up from item 71", join(to_page(4), {UP}), 69, 4, 57},
        {"previous page from item 88", join(to_page(4), {ESC, "\r"}), 58, 5, 57},
        {"down on item 88 is not acted on", join(to_page(4), {ESC, DOWN + DOWN}), 88, 4, 70},
        {"break on a navigation row", {ESC, "\x03"}, 21, 0, 2},
        // Home, End, PageUp and PageDown
        {"Home on the first item stays", {HOME}, 3, 0, 2},
        {"Home goes to the page's first item", {repeat(DOWN, 5), HOME}, 3, 0, 2},
        {"Home from the navigation row", {ESC, HOME}, 3, 0, 2},
        {"Home in a text field stays in it", {repeat(DOWN, 17), HOME}, 20, 0, 2},
        {"Home on page 4", join(to_page(4), {DOWN, HOME}), 71, 4, 70},
        {"End goes to the navigation row, silently", {END}, 21, 0, 2},
        {"End on the navigation row only rings", {ESC, END}, 21, 1, 2},
        {"End on page 2", join(to_page(2), {END}), 56, 2, 39},
        {"PageDown enters the next page", {PAGE_DOWN}, 23, 0, 22},
        {"PageDown from the navigation row", {ESC, PAGE_DOWN}, 23, 0, 22},
        {"PageDown from a text field", {repeat(DOWN, 17), PAGE_DOWN}, 23, 0, 22},
        {"PageDown to page 4", {PAGE_DOWN, PAGE_DOWN, PAGE_DOWN, PAGE_DOWN}, 71, 0, 70},
        {"PageDown on page 4 does nothing", join(to_page(4), {DOWN, PAGE_DOWN}), 72, 4, 70},
        {"PageUp on page 0 does nothing", {DOWN, PAGE_UP}, 4, 0, 2},
        {"PageUp enters the previous page", join(to_page(2), {PAGE_UP}), 23, 2, 22},
        {"PageUp from item 88", join(to_page(4), {ESC, PAGE_UP}), 58, 4, 57},
        {"PageDown, then PageUp", {PAGE_DOWN, PAGE_UP}, 3, 0, 2},
        {"under F1 Home is only the key that closes the help", {DOWN, F1, HOME}, 4, 0, 2},
        {"under F1 PageDown likewise", {F1, PAGE_DOWN}, 3, 0, 2},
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
    // passed within the same key, and Down on item 88 does nothing.
    run({repeat(DOWN, 85)});
    ASSERT_EQ(editor->current_item(), 88);
    int pages_drawn = 0;
    int16_t item = 3;
    for (size_t key = 0; key < 85; key++) {
        std::vector<int> rows{FormTable[item].row};
        if (item < 88) item++;
        while (FormTable[item].value_column == 0 || FormTable[item].width < 0) {
            rows.push_back(FormTable[item].row);
            item++;
        }
        rows.push_back(FormTable[item].row);
        uint32_t drawn = port.rows_for_key(key);
        if (drawn == (1u << CellGrid::ROWS) - 1) {  // a page drawn
            pages_drawn++;
            continue;
        }
        for (int row : rows_in(drawn))
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
                << "row " << row << " written by key " << key << ", reaching item " << item;
        if (rows.front() == 88) {
            EXPECT_EQ(drawn, 0u);
            EXPECT_EQ(port.output_for_key(key), "");
        }
    }
    EXPECT_EQ(pages_drawn, 4);
}

TEST_F(NavigationTest, TheCellsOfAMoveFromItemThreeToItemFour) {
    set_choice(form_settings, 3, 1);
    set_choice(form_settings, 4, 2);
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
    // Item 3 loses its indicator, its selected cell back to cyan; item 4
    // gets it, its selected cell in yellow, the cursor on that cell.
    EXPECT_EQ(text(27, 54), "    6点(ﾛｰﾏｼﾞ)  英数ｶﾅ  ﾛｰﾏ字  6点(ｶﾅ) ★  0  1  2  3 ");
    EXPECT_EQ(attributes(5, 27, 54), std::string(3 + 12, '.') + std::string(8, 'C') + std::string(16, '.') + "ggg" +
                                         std::string(6, '.') + "YYY...");
    EXPECT_EQ(screen.column(), 75);
    EXPECT_EQ(screen.row(), 5);
    EXPECT_EQ(screen.attribute(), ATTR_NORMAL);
}

TEST_F(NavigationTest, RightAndLeftStepTheChoiceWithoutWrapping) {
    // Item 6 has seven choices; item 7 two.
    run({repeat(DOWN, 3) + repeat(RIGHT, 8) + DOWN + repeat(LEFT, 2)});
    EXPECT_EQ(choice_of(form_settings, 6), 6);
    EXPECT_EQ(choice_of(form_settings, 7), 0);
    EXPECT_EQ(editor->current_item(), 7);
    EXPECT_EQ(port.screen().bells(), 0);
    // The last step: only item 7's row, its indicator drawn again in place.
    EXPECT_EQ(rows_in(port.rows_for_key(13)), std::vector<int>{9});
    EXPECT_EQ(row_part(9, 27, 3), "★ ");
    EXPECT_EQ(attributes(9, 27, 3), "ggg");
    EXPECT_EQ(port.screen().cell(30, 9).attribute, ATTR_REVERSE | 3);
}

TEST_F(NavigationTest, ATogglePressedOnAChoiceRedrawsOnlyTheIndicator) {
    run({"\x16"});
    EXPECT_EQ(editor->edit_mode(), EDIT_INSERT);
    EXPECT_EQ(row_part(5, 27, 2), "☆");
    EXPECT_EQ(editor->current_item(), 3);
}

class SavePromptTest : public NavigationTest {
protected:
    // Escape, Right to the exit choice of item 21, Enter; then the answers.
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
        {{"N\r", "Y"}, 1, 2, true},            // back at item 21, whose Enter asks again
        {{"N" + UP + DOWN + "\r", "y"}, 1, 2, true},
        {{HOME, END, PAGE_UP, PAGE_DOWN, "Y"}, 1, 1, true},  // the named keys ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        SetUp();
        EXPECT_EQ(exit_and_answer(c.answers), c.result);
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_EQ(editor->current_item(), 21);
        EXPECT_EQ(editor->shown_choice(21), 1);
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
        EXPECT_EQ(editor->current_item(), 21);  // editing goes on, if at all, on the page's last row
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
    std::string row(bytes, before_key.row_bytes(24, bytes));
    EXPECT_EQ(row.substr(0, 14), "保存できません");
    EXPECT_EQ(before_key.cell(1, 24).attribute, 1);  // red
    // ... then row 24 is blank, and the last row of the page is current.
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_part(21, 27, 2), "★");
    EXPECT_EQ(port.screen().cell(38, 21).attribute, ATTR_REVERSE | 3);  // "終  了" current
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
        std::string row(bytes, before_key.row_bytes(24, bytes));
        const std::string head = "保存できません (内部エラー: colors.edit_screen_mode): ";
        EXPECT_EQ(row.substr(0, head.size()), head);
        EXPECT_NE(row.find("KUMO.DEF"), std::string::npos) << to_utf8(row);
        EXPECT_EQ(before_key.cell(1, 24).attribute, 1);  // red
        std::string focus(bytes, before_key.row_bytes(FOCUS_ROW, bytes));
        const std::string gist = "保存できません (内部エラー)";
        EXPECT_EQ(focus.substr(0, gist.size()) == gist, marks) << to_utf8(focus);
        EXPECT_EQ(row_text(24), "");
        EXPECT_EQ(editor->current_item(), 21);
    }
}
