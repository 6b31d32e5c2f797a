// The help key's texts: the keys of the item kind the cursor is on, or of
// what waits on row 24, in Japanese with the keys' English names, as the key
// caps read.
#include "editor/editor.h"
#include "form/form.h"

namespace {

const char choice_help[] =
    "選択項目のキー\n"
    "Right, Ctrl+D, Ctrl+L      次の選択肢\n"
    "Left, Ctrl+S, Ctrl+H       前の選択肢\n"
    "Down, Enter, Ctrl+X        次の項目\n"
    "Up, Ctrl+E, Ctrl+K         前の項目\n"
    "Escape                     最終行へ\n"
    "Insert, Ctrl+V             上書きと挿入の切り替え\n"
    "Ctrl+C                     保存しないで終了\n"
    "Ctrl+Z                     一時停止 (fg で戻る)\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char text_help[] =
    "文字入力欄のキー\n"
    "文字                       入力 (★上書き  ☆挿入)\n"
    "Left, Right                欄の中で移動\n"
    "Backspace                  前の文字を削除\n"
    "Delete, Ctrl+G             カーソルの文字を削除\n"
    "Insert, Ctrl+V             上書きと挿入の切り替え\n"
    "Down, Enter                次の項目\n"
    "Up                         前の項目\n"
    "Escape                     最終行へ\n"
    "Ctrl+C                     保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char number_help[] =
    "数値入力欄のキー\n"
    "0-9 . + - Space            入力 (★上書き  ☆挿入)\n"
    "Left, Right, S, D          欄の中で移動\n"
    "Backspace                  前の文字を削除\n"
    "Delete, Ctrl+G             カーソルの文字を削除\n"
    "Insert, Ctrl+V             上書きと挿入の切り替え\n"
    "Down, Enter, X             次の項目\n"
    "Up, E                      前の項目\n"
    "Escape                     最終行へ\n"
    "Ctrl+C                     保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char last_row_help[] =
    "最終行のキー\n"
    "Right, Left                次頁・前頁・終了を選ぶ\n"
    "Enter                      選んだものを実行\n"
    "Up, Ctrl+E                 前の項目\n"
    "Down                       次の頁へ\n"
    "Ctrl+C                     保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char prompt_help[] =
    "保存の確認のキー\n"
    "Y, Enter                   保存して終了\n"
    "N, Escape                  入力に戻る\n"
    "Q, Ctrl+C                  保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char overwrite_help[] =
    "上書きの確認のキー (読込後に他で変更されたファイル)\n"
    "Y, Enter                   上書きして終了\n"
    "N, Escape                  入力に戻る\n"
    "Q, Ctrl+C                  保存しないで終了\n"
    "どれかキーを押すとヘルプを閉じます\n";

const char failure_help[] =
    "保存できなかったときのキー\n"
    "どれかキー                 入力に戻る (入力した内容はそのまま)\n"
    "どれかキーを押すとヘルプを閉じます\n";

}  // namespace

const char* Editor::help_text() const {
    switch (question_) {
    case SAVE_QUESTION: return prompt_help;
    case OVERWRITE_QUESTION: return overwrite_help;
    case SAVE_FAILURE_SHOWN: return failure_help;
    case NO_QUESTION: break;
    }
    if (is_navigation_row(current_item_)) return last_row_help;
    const FormItem& item = FormTable[current_item_];
    if (item.width > 0) return field_type(current_item_) == TEXT_FREE ? text_help : number_help;
    return choice_help;
}
