// The help key's texts, made from the key tables, word for word (the F1
// screens change only with the keys).
#include <cstring>

#include "editor_fixture.h"
#include "support/cell_rows.h"

namespace {

const char expected_choice_help[] =
    "選択項目のキー\n"
    "Right, Ctrl+D, Ctrl+L      次の選択肢\n"
    "Left, Ctrl+S, Ctrl+H       前の選択肢\n"
    "Down, Enter, Ctrl+X        次の項目\n"
    "Up, Ctrl+E, Ctrl+K         前の項目\n"
    "Home                       頁の最初の項目へ\n"
    "Escape, End                最終行へ\n"
    "PageUp, PageDown           前の頁へ・次の頁へ\n"
    "Insert, Ctrl+V             上書きと挿入の切り替え\n"
    "Ctrl+C                     保存しないで終了\n"
    "Ctrl+Z                     一時停止 (fg で戻る)\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_text_help[] =
    "文字入力欄のキー\n"
    "文字                       入力 (★上書き  ☆挿入)\n"
    "Left, Right                欄の中で移動\n"
    "Home, End                  欄の最初の文字へ・最後の文字の後へ\n"
    "Backspace                  前の文字を削除\n"
    "Delete, Ctrl+G             カーソルの文字を削除\n"
    "Insert, Ctrl+V             上書きと挿入の切り替え\n"
    "Down, Enter                次の項目\n"
    "Up                         前の項目\n"
    "Escape                     最終行へ\n"
    "PageUp, PageDown           前の頁へ・次の頁へ\n"
    "Ctrl+C                     保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_number_help[] =
    "数値入力欄のキー\n"
    "0-9 . + - Space            入力 (★上書き  ☆挿入)\n"
    "Left, Right, S, D          欄の中で移動\n"
    "Home, End                  欄の最初の文字へ・最後の文字の後へ\n"
    "Backspace                  前の文字を削除\n"
    "Delete, Ctrl+G             カーソルの文字を削除\n"
    "Insert, Ctrl+V             上書きと挿入の切り替え\n"
    "Down, Enter, X             次の項目\n"
    "Up, E                      前の項目\n"
    "Escape                     最終行へ\n"
    "PageUp, PageDown           前の頁へ・次の頁へ\n"
    "Ctrl+C                     保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_last_row_help[] =
    "最終行のキー\n"
    "Right, Left                次頁・前頁・終了を選ぶ\n"
    "Enter                      選んだものを実行\n"
    "Up, Ctrl+E                 前の項目\n"
    "Down                       次の頁へ\n"
    "Home                       頁の最初の項目へ\n"
    "PageUp, PageDown           前の頁へ・次の頁へ\n"
    "Ctrl+C                     保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_prompt_help[] =
    "保存の確認のキー\n"
    "Y, Enter                   保存して終了\n"
    "N, Escape                  入力に戻る\n"
    "Q, Ctrl+C                  保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_overwrite_help[] =
    "上書きの確認のキー (読込後に他で変更されたファイル)\n"
    "Y, Enter                   上書きして終了\n"
    "N, Escape                  入力に戻る\n"
    "Q, Ctrl+C                  保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_moved_help[] =
    "フォルダ移動の確認のキー (読込後に移動されたフォルダ)\n"
    "Y, Enter                   表示のパスに保存\n"
    "N, Escape                  入力に戻る\n"
    "Q, Ctrl+C                  保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char expected_failure_help[] =
    "保存できなかったときのキー\n"
    "どれかキー                 入力に戻る (入力した内容はそのまま)\n"
    "どれかキーを押すとヘルプを閉じます\n";

}  // namespace

using HelpTest = EditorTest;

// A row's bytes, all 80 columns of it.
static std::string row_text_of(const CellGrid& screen, int row) {
    char bytes[2 * CellGrid::COLUMNS];
    return std::string(bytes, row_bytes(screen, row, bytes));
}

TEST_F(HelpTest, EachPlaceHasTheHelpOfItsKeys) {
    struct Case {
        const char* place;
        int16_t item;
        int answers;  // keys typed first: Escape, Right, Enter to the save prompt
        const char* expected;
    };
    const Case cases[] = {
        {"a choice item", ITEM_KEY_INPUT_METHOD, 0, expected_choice_help},
        {"a note label's neighbour, a choice", ITEM_DATA_FORMAT, 0, expected_choice_help},
        {"a text field", ITEM_HELP_FILE_1, 0, expected_text_help},
        {"a number field", ITEM_NEW_FILE_SIZE, 0, expected_number_help},
        {"a page's last row", ITEM_NAV_PAGE0, 0, expected_last_row_help},
    };
    for (const Case& c : cases) {
        editor->set_current_item(c.item);
        EXPECT_EQ(std::string(editor->help_text()), c.expected) << c.place;
    }
}

namespace {

// A saver that gives the results it is told, one after the other; its
// directory moved away when told so.
struct ScriptedSaver : SettingsSaver {
    std::vector<int> results;
    bool moved = false;
    bool directory_moved(SettingsFile&) override { return moved; }
    int save(SettingsFile&, const Settings&, bool) override {
        int result = results.empty() ? SAVE_OK : results.front();
        if (!results.empty()) results.erase(results.begin());
        return result;
    }
};

}  // namespace

// What waits on row 24 has the help of its answers while it waits; then the
// help is the last row's again.
TEST_F(HelpTest, TheQuestionsOnRow24HaveTheHelpOfTheirAnswers) {
    struct Case {
        const char* what;
        std::vector<int> results;
        std::string answers;
        std::vector<const char*> helps;  // as each answer is read
        bool moved = false;
    };
    const Case cases[] = {
        {"the save prompt", {}, "N", {expected_prompt_help}},
        {"the question before overwriting", {SAVE_CHANGED_ON_DISK}, "YN", {expected_prompt_help, expected_overwrite_help}},
        {"a failed save", {SAVE_WRITE_FAILED}, "Y ", {expected_prompt_help, expected_failure_help}},
        {"the question about a moved directory", {}, "YN", {expected_prompt_help, expected_moved_help}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        ScriptedSaver saver;
        saver.results = c.results;
        saver.moved = c.moved;
        std::vector<std::string> helps;
        type({"\x1B", "\x04\r", c.answers});
        size_t answers_from = 3;  // Escape, Right, Enter
        size_t read = 0;
        port.on_read([&]() {
            if (read++ >= answers_from && helps.size() < c.answers.size()) helps.push_back(editor->help_text());
        });
        editor->edit_form(&saver);
        ASSERT_EQ(helps.size(), c.helps.size()) << c.what;
        for (size_t i = 0; i < helps.size(); i++) EXPECT_EQ(helps[i], c.helps[i]) << c.what << ", answer " << i;
        EXPECT_EQ(editor->question(), NO_QUESTION) << c.what;
        EXPECT_EQ(std::string(editor->help_text()), expected_last_row_help) << c.what;
    }
}

// F1 shows the help over the form until the next key, which only closes it;
// then the form is as it was.
TEST_F(HelpTest, TheHelpKeyShowsTheHelpOverTheFormUntilTheNextKey) {
    port.type_help();
    port.type("\x04");  // Right: closes the help, and steps nothing
    EXPECT_EQ(editor->edit_form(), 0);
    EXPECT_EQ(choice_of(form_settings, ITEM_KEY_INPUT_METHOD), 0);
    const CellGrid& form = port.screen_at_key(0);
    const CellGrid& help = port.screen_at_key(1);
    char bytes[2 * CellGrid::COLUMNS];
    std::string title(bytes, row_bytes(help, 6, bytes));
    EXPECT_EQ(title.substr(0, 4 + std::strlen("選択項目のキー")), std::string("    ") + "選択項目のキー");
    EXPECT_EQ(help.cell(5, 6).attribute, 3);  // yellow
    EXPECT_EQ(help.column(), 5);
    EXPECT_EQ(help.row(), 6);
    // Row 2, above the help, is the form's.
    EXPECT_EQ(std::string(bytes, row_bytes(help, 2, bytes)), row_text_of(form, 2));
    // At the end of the input the form is shown again, cell for cell.
    for (int row = 1; row <= CellGrid::ROWS; row++) EXPECT_EQ(row_text_of(port.screen(), row), row_text_of(form, row)) << row;
}

// The input ending while the help is shown leaves it on the screen.
TEST_F(HelpTest, TheHelpStaysWhenTheInputEndsWhileItIsShown) {
    port.type_help();
    EXPECT_EQ(editor->edit_form(), 0);
    EXPECT_NE(&port.screen(), &editor->screen());
    char bytes[2 * CellGrid::COLUMNS];
    std::string title(bytes, row_bytes(port.screen(), 6, bytes));
    EXPECT_NE(title.find("選択項目のキー"), std::string::npos);
}
