// The key tables, and the help made from them.  The texts are in Japanese
// with the keys' English names, as the key caps read.
#include "editor/key_table.h"

#include <cstring>
#include <initializer_list>

namespace {

// The lines of the choice help.
enum : uint8_t { C_NEXT, C_PREVIOUS, C_DOWN, C_UP, C_FIRST, C_LAST_ROW, C_PAGES, C_MODE, C_LEAVE, C_SUSPEND };

// On a choice item the keypad digits, the WordStar letters and the codes of
// the extended cursor keys (0 then H, P, K, M) all move; the help names the
// cursor keys and the Ctrl letters.  The DOS cursor codes (28 to 31) need no
// binding: a byte no binding has is its own code.
const KeyBinding choice_keys[] = {
    {C_NEXT, EVENT_RIGHT, KEY_RIGHT, "Right"},
    {C_NEXT, typed(ctrl_key('D')), KEY_RIGHT, "Ctrl+D"},
    {C_NEXT, typed(ctrl_key('L')), KEY_RIGHT, "Ctrl+L"},
    {C_NEXT, typed('6'), KEY_RIGHT, nullptr},
    {C_NEXT, typed('D'), KEY_RIGHT, nullptr},
    {C_NEXT, typed('M'), KEY_RIGHT, nullptr},
    {C_PREVIOUS, EVENT_LEFT, KEY_LEFT, "Left"},
    {C_PREVIOUS, typed(ctrl_key('S')), KEY_LEFT, "Ctrl+S"},
    {C_PREVIOUS, typed(ctrl_key('H')), KEY_LEFT, "Ctrl+H"},
    {C_PREVIOUS, typed('4'), KEY_LEFT, nullptr},
    {C_PREVIOUS, typed('S'), KEY_LEFT, nullptr},
    {C_PREVIOUS, typed('K'), KEY_LEFT, nullptr},
    {C_DOWN, EVENT_DOWN, KEY_DOWN, "Down"},
    {C_DOWN, typed(KEY_ENTER), KEY_ENTER, "Enter"},
    {C_DOWN, typed(ctrl_key('X')), KEY_DOWN, "Ctrl+X"},
    {C_DOWN, typed(ctrl_key('J')), KEY_DOWN, nullptr},
    {C_DOWN, typed('2'), KEY_DOWN, nullptr},
    {C_DOWN, typed('X'), KEY_DOWN, nullptr},
    {C_DOWN, typed('P'), KEY_DOWN, nullptr},
    {C_UP, EVENT_UP, KEY_UP, "Up"},
    {C_UP, typed(ctrl_key('E')), KEY_UP, "Ctrl+E"},
    {C_UP, typed(ctrl_key('K')), KEY_UP, "Ctrl+K"},
    {C_UP, typed('8'), KEY_UP, nullptr},
    {C_UP, typed('E'), KEY_UP, nullptr},
    {C_UP, typed('H'), KEY_UP, nullptr},
    {C_FIRST, EVENT_HOME, KEY_HOME, "Home"},
    {C_LAST_ROW, typed(KEY_ESCAPE), KEY_ESCAPE, "Escape"},
    {C_LAST_ROW, EVENT_END, KEY_END, "End"},
    {C_PAGES, EVENT_PAGE_UP, KEY_PAGE_UP, "PageUp"},
    {C_PAGES, EVENT_PAGE_DOWN, KEY_PAGE_DOWN, "PageDown"},
    // The readers take both for the mode switch, wherever a key is read.
    {C_MODE, EVENT_INSERT, KEY_MODE_SWITCH, "Insert"},
    {C_MODE, typed(KEY_MODE_SWITCH), KEY_MODE_SWITCH, "Ctrl+V"},
    {C_LEAVE, typed(KEY_BREAK), KEY_BREAK, "Ctrl+C"},
    // The terminal stops the program for it; the readers take it for nothing.
    {C_SUSPEND, typed(KEY_SUSPEND), KEY_SUSPEND, "Ctrl+Z"},
};

// What the lines of several pages say.
constexpr ReadText NEXT_ITEM = {"次の項目", "つぎの こーもく"};
constexpr ReadText PREVIOUS_ITEM = {"前の項目", "まえの こーもく"};
constexpr ReadText TO_LAST_ROW = {"最終行へ", "さいしゅーぎょーえ"};
constexpr ReadText MODE_SWITCH = {"上書きと挿入の切り替え", "うわがきと そーにゅーの きりかえ"};
constexpr ReadText LEAVE_UNSAVED = {"保存しないで終了", "ほぞん しないで しゅーりょー"};
constexpr ReadText BACK_TO_EDITING = {"入力に戻る", "にゅーりょくに もどる"};
constexpr ReadText TO_FIRST_ITEM = {"頁の最初の項目へ", "ぺーじの さいしょの こーもくえ"};
constexpr ReadText TO_THE_PAGES = {"前の頁へ・次の頁へ", "まえの ぺーじえ、つぎの ぺーじえ"};

const HelpLine choice_lines[] = {
    {C_NEXT, {}, {"次の選択肢", "つぎの せんたくし"}},
    {C_PREVIOUS, {}, {"前の選択肢", "まえの せんたくし"}},
    {C_DOWN, {}, NEXT_ITEM},
    {C_UP, {}, PREVIOUS_ITEM},
    {C_FIRST, {}, TO_FIRST_ITEM},
    {C_LAST_ROW, {}, TO_LAST_ROW},
    {C_PAGES, {}, TO_THE_PAGES},
    {C_MODE, {}, MODE_SWITCH},
    {C_LEAVE, {}, LEAVE_UNSAVED},
    {C_SUSPEND, {}, {"一時停止 (fg で戻る)", "いちじ ていし、fg で もどる", "いちじ ていし、えふじー で もどる"}},
};

// The lines of the text and number field help.
enum : uint8_t { T_TYPE, T_MOVE, T_ENDS, T_BACKSPACE, T_DELETE, T_MODE, T_DOWN, T_UP, T_LAST_ROW, T_PAGES, T_LEAVE };

// In a text field every printable byte is text, so only control keys and
// the terminal's named keys move; Ctrl+H is a backspace here (the byte of
// the erase key).
const KeyBinding text_keys[] = {
    {T_MOVE, EVENT_LEFT, KEY_LEFT, "Left"},
    {T_MOVE, EVENT_RIGHT, KEY_RIGHT, "Right"},
    {T_MOVE, typed(ctrl_key('D')), KEY_RIGHT, nullptr},
    {T_MOVE, typed(ctrl_key('L')), KEY_RIGHT, nullptr},
    {T_MOVE, typed(ctrl_key('S')), KEY_LEFT, nullptr},
    {T_ENDS, EVENT_HOME, KEY_HOME, "Home"},
    {T_ENDS, EVENT_END, KEY_END, "End"},
    {T_BACKSPACE, typed(KEY_BACKSPACE), KEY_BACKSPACE, "Backspace"},
    {T_DELETE, EVENT_DELETE, KEY_DELETE, "Delete"},
    {T_DELETE, typed(ctrl_key('G')), KEY_DELETE, "Ctrl+G"},
    {T_MODE, EVENT_INSERT, KEY_MODE_SWITCH, "Insert"},
    {T_MODE, typed(KEY_MODE_SWITCH), KEY_MODE_SWITCH, "Ctrl+V"},
    {T_DOWN, EVENT_DOWN, KEY_DOWN, "Down"},
    {T_DOWN, typed(KEY_ENTER), KEY_ENTER, "Enter"},
    {T_DOWN, typed(ctrl_key('J')), KEY_DOWN, nullptr},
    {T_DOWN, typed(ctrl_key('X')), KEY_DOWN, nullptr},
    {T_UP, EVENT_UP, KEY_UP, "Up"},
    {T_UP, typed(ctrl_key('E')), KEY_UP, nullptr},
    {T_UP, typed(ctrl_key('K')), KEY_UP, nullptr},
    {T_LAST_ROW, typed(KEY_ESCAPE), KEY_ESCAPE, "Escape"},
    {T_PAGES, EVENT_PAGE_UP, KEY_PAGE_UP, "PageUp"},
    {T_PAGES, EVENT_PAGE_DOWN, KEY_PAGE_DOWN, "PageDown"},
    {T_LEAVE, typed(KEY_BREAK), KEY_BREAK, "Ctrl+C"},
};

// A number field has no use for letters: the WordStar letters and the codes
// of the extended cursor keys move the cursor or leave the field.
const KeyBinding number_letters[] = {
    {T_MOVE, typed('S'), KEY_LEFT, "S"},  {T_MOVE, typed('D'), KEY_RIGHT, "D"}, {T_MOVE, typed('K'), KEY_LEFT, nullptr},
    {T_MOVE, typed('M'), KEY_RIGHT, nullptr}, {T_DOWN, typed('X'), KEY_DOWN, "X"},  {T_DOWN, typed('P'), KEY_DOWN, nullptr},
    {T_UP, typed('E'), KEY_UP, "E"},       {T_UP, typed('H'), KEY_UP, nullptr},
};

// The star beside a field is the edit mode: black overwrite, white insert.
constexpr ReadText TYPING = {"入力 (★上書き  ☆挿入)", "にゅーりょく、くろぼし うわがき、しろぼし そーにゅー"};
constexpr ReadText MOVE_IN_FIELD = {"欄の中で移動", "らんの なかで いどー"};
constexpr ReadText DELETE_BEFORE = {"前の文字を削除", "まえの もじを さくじょ"};
constexpr ReadText DELETE_AT_CURSOR = {"カーソルの文字を削除", "かーそるの もじを さくじょ"};
constexpr ReadText TO_FIELD_ENDS = {"欄の最初の文字へ・最後の文字の後へ", "らんの さいしょの もじえ、さいごの もじの あとえ"};

const HelpLine text_lines[] = {
    {T_TYPE, {"文字", "もじ"}, TYPING},
    {T_MOVE, {}, MOVE_IN_FIELD},
    {T_ENDS, {}, TO_FIELD_ENDS},
    {T_BACKSPACE, {}, DELETE_BEFORE},
    {T_DELETE, {}, DELETE_AT_CURSOR},
    {T_MODE, {}, MODE_SWITCH},
    {T_DOWN, {}, NEXT_ITEM},
    {T_UP, {}, PREVIOUS_ITEM},
    {T_LAST_ROW, {}, TO_LAST_ROW},
    {T_PAGES, {}, TO_THE_PAGES},
    {T_LEAVE, {}, LEAVE_UNSAVED},
};

// The number field's lines are the text field's but for what is typed.
const HelpLine number_lines[] = {
    {T_TYPE,
     {"0-9 . + - Space", "0から 9、てん、ぷらす、まいなす、Space", "0から 9、てん、ぷらす、まいなす、すぺーす"},
     TYPING},
    {T_MOVE, {}, MOVE_IN_FIELD},
    {T_ENDS, {}, TO_FIELD_ENDS},
    {T_BACKSPACE, {}, DELETE_BEFORE},
    {T_DELETE, {}, DELETE_AT_CURSOR},
    {T_MODE, {}, MODE_SWITCH},
    {T_DOWN, {}, NEXT_ITEM},
    {T_UP, {}, PREVIOUS_ITEM},
    {T_LAST_ROW, {}, TO_LAST_ROW},
    {T_PAGES, {}, TO_THE_PAGES},
    {T_LEAVE, {}, LEAVE_UNSAVED},
};

// A page's last row is a choice too; what its keys do there.
enum : uint8_t { L_CHOOSE, L_RUN, L_UP, L_DOWN, L_FIRST, L_PAGES, L_LEAVE };
const KeyBinding last_row_keys[] = {
    {L_CHOOSE, EVENT_RIGHT, KEY_RIGHT, "Right"},  {L_CHOOSE, EVENT_LEFT, KEY_LEFT, "Left"},
    {L_RUN, typed(KEY_ENTER), KEY_ENTER, "Enter"}, {L_UP, EVENT_UP, KEY_UP, "Up"},
    {L_UP, typed(ctrl_key('E')), KEY_UP, "Ctrl+E"}, {L_DOWN, EVENT_DOWN, KEY_DOWN, "Down"},
    {L_FIRST, EVENT_HOME, KEY_HOME, "Home"},       {L_PAGES, EVENT_PAGE_UP, KEY_PAGE_UP, "PageUp"},
    {L_PAGES, EVENT_PAGE_DOWN, KEY_PAGE_DOWN, "PageDown"}, {L_LEAVE, typed(KEY_BREAK), KEY_BREAK, "Ctrl+C"},
};
const HelpLine last_row_lines[] = {
    {L_CHOOSE, {}, {"次頁・前頁・終了を選ぶ", "じぺーじ、ぜんぺーじ、しゅーりょーを えらぶ"}},
    {L_RUN, {}, {"選んだものを実行", "えらんだ ものを じっこー"}},
    {L_UP, {}, PREVIOUS_ITEM},
    {L_DOWN, {}, {"次の頁へ", "つぎの ぺーじえ"}},
    {L_FIRST, {}, TO_FIRST_ITEM},
    {L_PAGES, {}, TO_THE_PAGES},
    {L_LEAVE, {}, LEAVE_UNSAVED},
};

// The answers to the questions on row 24, read as choice keys (letters as
// capitals).
const KeyBinding answer_keys[] = {
    {ANSWER_SAVE_LINE, typed('Y'), key_of('Y'), "Y"},   {ANSWER_SAVE_LINE, typed(KEY_ENTER), KEY_ENTER, "Enter"},
    {ANSWER_BACK_LINE, typed('N'), key_of('N'), "N"},   {ANSWER_BACK_LINE, typed(KEY_ESCAPE), KEY_ESCAPE, "Escape"},
    {ANSWER_LEAVE_LINE, typed('Q'), key_of('Q'), "Q"},  {ANSWER_LEAVE_LINE, typed(KEY_BREAK), KEY_BREAK, "Ctrl+C"},
};
const HelpLine prompt_lines[] = {
    {ANSWER_SAVE_LINE, {}, {"保存して終了", "ほぞん して しゅーりょー"}},
    {ANSWER_BACK_LINE, {}, BACK_TO_EDITING},
    {ANSWER_LEAVE_LINE, {}, LEAVE_UNSAVED},
};
const HelpLine overwrite_lines[] = {
    {ANSWER_SAVE_LINE, {}, {"上書きして終了", "うわがき して しゅーりょー"}},
    {ANSWER_BACK_LINE, {}, BACK_TO_EDITING},
    {ANSWER_LEAVE_LINE, {}, LEAVE_UNSAVED},
};
const HelpLine failure_lines[] = {
    {0,
     {"どれかキー", "どれか きー"},
     {"入力に戻る (入力した内容はそのまま)", "にゅーりょくに もどる、にゅーりょく した ないよーわ そのまま"}},
};

const HelpLine moved_lines[] = {
    {ANSWER_SAVE_LINE, {}, {"表示のパスに保存", "ひょーじの ぱすに ほぞん"}},
    {ANSWER_BACK_LINE, {}, BACK_TO_EDITING},
    {ANSWER_LEAVE_LINE, {}, LEAVE_UNSAVED},
};

// The names of the keys, as the help tells them, with their readings.
const ReadText key_names[] = {
    {"Right", "Right", "らいと"},
    {"Left", "Left", "れふと"},
    {"Up", "Up", "あっぷ"},
    {"Down", "Down", "だうん"},
    {"Enter", "Enter", "えんたー"},
    {"Escape", "Escape", "えすけーぷ"},
    {"Insert", "Insert", "いんさーと"},
    {"Home", "Home", "ほーむ"},
    {"End", "End", "えんど"},
    {"PageUp", "PageUp", "ぺーじあっぷ"},
    {"PageDown", "PageDown", "ぺーじだうん"},
    {"Backspace", "Backspace", "ばっくすぺーす"},
    {"Delete", "Delete", "でりーと"},
    {"Ctrl+C", "Ctrl C", "こんとろーる しー"},
    {"Ctrl+D", "Ctrl D", "こんとろーる でぃー"},
    {"Ctrl+E", "Ctrl E", "こんとろーる いー"},
    {"Ctrl+G", "Ctrl G", "こんとろーる じー"},
    {"Ctrl+H", "Ctrl H", "こんとろーる えいち"},
    {"Ctrl+K", "Ctrl K", "こんとろーる けー"},
    {"Ctrl+L", "Ctrl L", "こんとろーる える"},
    {"Ctrl+S", "Ctrl S", "こんとろーる えす"},
    {"Ctrl+V", "Ctrl V", "こんとろーる ぶい"},
    {"Ctrl+X", "Ctrl X", "こんとろーる えっくす"},
    {"Ctrl+Z", "Ctrl Z", "こんとろーる ぜっと"},
    {"D", "D", "でぃー"},
    {"E", "E", "いー"},
    {"N", "N", "えぬ"},
    {"Q", "Q", "きゅー"},
    {"S", "S", "えす"},
    {"X", "X", "えっくす"},
    {"Y", "Y", "わい"},
};

template <int N>
constexpr int count_of(const HelpLine (&)[N]) {
    return N;
}

// What the keys do starts in this column, after their names.
constexpr size_t NAME_COLUMNS = 27;

// Appends `text` to the help, as far as there is room.
void append(char* out, size_t& length, const char* text) {
    size_t n = std::strlen(text);
    if (n > HELP_TEXT_SIZE - 1 - length) n = HELP_TEXT_SIZE - 1 - length;
    std::memcpy(out + length, text, n);
    length += n;
    out[length] = '\0';
}

// The names of the keys bound to line `line`, in the order of the tables.
void append_names(const HelpPage& page, int line, char* out, size_t& length) {
    bool first = true;
    for_each_key_name(page, line, [&](const char* name) {
        if (!first) append(out, length, ", ");
        append(out, length, name);
        first = false;
    });
}

}  // namespace

const KeyMap choice_key_map = key_map(choice_keys);
const KeyMap text_key_map = key_map(text_keys);
const KeyMap number_letter_map = key_map(number_letters);
const KeyMap answer_key_map = key_map(answer_keys);
const KeyMap last_row_key_map = key_map(last_row_keys);

int answer_line(KeyCode key) {
    for (const KeyBinding& answer : answer_keys)
        if (answer.code == key) return answer.line;
    return -1;
}

const HelpPage choice_help = {{"選択項目のキー", "せんたく こーもくの きー"}, choice_lines, count_of(choice_lines),
                              {&choice_key_map}, 1};
const HelpPage text_help = {{"文字入力欄のキー", "もじ にゅーりょくらんの きー"}, text_lines, count_of(text_lines),
                            {&text_key_map}, 1};
const HelpPage number_help = {{"数値入力欄のキー", "すーち にゅーりょくらんの きー"}, number_lines,
                              count_of(number_lines), {&text_key_map, &number_letter_map}, 2};
const HelpPage last_row_help = {{"最終行のキー", "さいしゅーぎょーの きー"}, last_row_lines, count_of(last_row_lines),
                                {&last_row_key_map}, 1};
const HelpPage prompt_help = {{"保存の確認のキー", "ほぞんの かくにんの きー"}, prompt_lines, count_of(prompt_lines),
                              {&answer_key_map}, 1};
const HelpPage overwrite_help = {{"上書きの確認のキー (読込後に他で変更されたファイル)",
                                  "うわがきの かくにんの きー、よみこみごに ほかで へんこー された ふぁいる"},
                                 overwrite_lines, count_of(overwrite_lines), {&answer_key_map}, 1};
const HelpPage failure_help = {{"保存できなかったときのキー", "ほぞん できなかった ときの きー"}, failure_lines,
                               count_of(failure_lines), {}, 0};
const HelpPage moved_help = {{"フォルダ移動の確認のキー (読込後に移動されたフォルダ)",
                              "ふぉるだ いどーの かくにんの きー、よみこみごに いどー された ふぉるだ"},
                             moved_lines, count_of(moved_lines), {&answer_key_map}, 1};

const HelpPage* const help_pages[HELP_PAGE_COUNT] = {&choice_help, &text_help,   &number_help,   &last_row_help,
                                                     &prompt_help, &overwrite_help, &failure_help, &moved_help};
const ReadText help_closing_line = {"どれかキーを押すとヘルプを閉じます", "どれか きーを おすと へるぷを とじます"};

TextReading key_name_reading(const char* name) {
    for (const ReadText& key : key_names)
        if (std::strcmp(key.text, name) == 0) return key.reading;
    return NO_READING;
}

TextReading help_text_reading(const char* text) {
    if (same_text_within_blanks(help_closing_line.text, text)) return help_closing_line.reading;
    for (const HelpPage* page : help_pages) {
        if (same_text_within_blanks(page->title.text, text)) return page->title.reading;
        for (int k = 0; k < page->line_count; k++)
            for (const ReadText* line_text : {&page->lines[k].typed, &page->lines[k].action})
                if (line_text->text && same_text_within_blanks(line_text->text, text)) return line_text->reading;
    }
    return key_name_reading(text);
}

void compose_help(const HelpPage& page, char* out) {
    size_t length = 0;
    out[0] = '\0';
    append(out, length, page.title.text);
    append(out, length, "\n");
    for (int line = 0; line < page.line_count; line++) {
        size_t start = length;
        const HelpLine& help_line = page.lines[line];
        if (help_line.typed.text) append(out, length, help_line.typed.text);
        else append_names(page, help_line.line, out, length);
        // A CP932 text's bytes are its columns; one blank at least.
        append(out, length, " ");
        while (length - start < NAME_COLUMNS) append(out, length, " ");
        append(out, length, help_line.action.text);
        append(out, length, "\n");
    }
    append(out, length, help_closing_line.text);
    append(out, length, "\n");
}
