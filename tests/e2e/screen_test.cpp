// How the terminal presents the form, in tmux: the marks for braille and
// speech, the screen given back at every way out, the colours on any theme,
// a terminal made too small, the help key.
#include "program.h"

#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <vector>

#include "editor/editor.h"
#include "form/pages.h"
#include "items/items.h"
#include "text/sjis.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "items/settings.h"
#include "support/settings_reading.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The settings file that the test finds, reads and writes.
static SettingsFile settings_file;

using namespace e2e;

namespace {

class Screen : public NeedsTmux {};

const std::string rich = std::string(KCFG_SOURCE_DIR) + "/tests/settings/golden/rich.def";

// The part of a captured row (UTF-8) that stands in terminal columns `from`
// to `from + count - 1`, as tmux lays it out (wide characters two columns,
// everything else one).
std::string columns(const std::string& line, int from, int count) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::mbstate_t state{};
    std::string out;
    int column = 1;
    for (size_t i = 0; i < line.size();) {
        wchar_t wide = 0;
        size_t length = std::mbrtowc(&wide, line.data() + i, line.size() - i, &state);
        if (length == 0 || length > line.size() - i) length = 1;
        int width = wcwidth(wide) > 1 ? 2 : 1;
        if (column >= from && column < from + count) out += line.substr(i, length);
        column += width;
        i += length;
    }
    return out;
}

// The form as kcfg shows it after reading `settings` from `dir`.
void read_form(const std::string& dir) {
    form_settings = default_settings();
    read_settings_file(settings_file, form_settings, dir.c_str());
}

int selected_column(int i) {
    const FormItem& item = FormTable[i];
    int column = item.value_column;
    for (int j = 1; j <= shown_choice(form_settings, i); j++) column += static_cast<int>(std::strlen(item.texts[j])) + 2;
    return column;
}

TEST_F(Screen, MarksShowEverySelectedChoiceInPlainText) {
    struct Way {
        const char* runner;
        const char* arguments;
    };
    for (const Way& way : {Way{"", "--marks"}, Way{"env KCFG_MARKS=1 ", ""}}) {
        Program p(read_file(rich), 80, 25, way.runner, way.arguments);
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << p.session->screen();
        read_form(p.dir.path());
        int shown = 0;
        for (int i = page_first_item[0]; i <= page_navigation_row[0]; i++) {
            const FormItem& item = FormTable[i];
            if (item.width != 0 || item.text_count < 2) continue;
            const char* choice = item.texts[shown_choice(form_settings, i) + 1];
            int width = static_cast<int>(std::strlen(choice));
            std::string row = p.session->line(item.row);
            EXPECT_EQ(columns(row, selected_column(i), width + 2), "[" + to_utf8(choice) + "]")
                << "item " << i << ": " << row;
            shown++;
        }
        EXPECT_GT(shown, 15);
        // The cursor on the first character of the current item's choice
        // where row 22 tells it again, then of the next item's after a move.
        for (int item_index : {ITEM_KEY_INPUT_METHOD, ITEM_FOLLOW_LEVEL}) {
            const FormItem& item = FormTable[item_index];
            const char* choice = item.texts[shown_choice(form_settings, item_index) + 1];
            while (*choice == ' ') choice++;
            std::string first(choice, is_lead_byte(static_cast<unsigned char>(choice[0])) ? 2 : 1);
            ASSERT_TRUE(p.session->wait_for([&] {
                std::pair<int, int> at = p.session->cursor();
                return at.second == 22 &&
                       columns(p.session->line(22), at.first, static_cast<int>(first.size())) == to_utf8(first);
            })) << item_index << ": " << p.session->line(22);
            p.key("Down");
        }
        p.key("C-c");
        ASSERT_TRUE(p.ended());
        EXPECT_EQ(p.file(), read_file(rich));
    }
}

// A form text without the blanks around it.
std::string trimmed_text(const char* text) {
    std::string t(text);
    size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
    return first == std::string::npos ? "" : t.substr(first, last - first + 1);
}

// What names an item for a reader: its label, or for one labelled with a
// blank that of the item it belongs to; a page's last row by its page.
std::string reader_label(int i) {
    for (int page = 0; page < PAGE_COUNT; page++)
        if (page_navigation_row[page] == i) return trimmed_text(FormTable[page_first_item[page]].texts[0]);
    while (trimmed_text(FormTable[i].texts[0]).empty()) i--;
    return trimmed_text(FormTable[i].texts[0]);
}

// A braille display of 40 cells shows the cursor's row in halves (columns
// 1-40, 41-80).  Walking the whole form with the marks, on 25 rows and on 24,
// the half that holds the cursor holds, at every choice item and page's last
// row, the item's label and its whole selected choice, and the cursor is on
// a character, never on a blank.
TEST_F(Screen, MarksShowEachItemAndItsChoiceInTheCursorsHalfRow) {
    for (int rows : {25, 24}) {
        Program p(read_file(rich), 80, rows, "", "--marks");
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << rows;
        read_form(p.dir.path());
        int checked = 0;
        for (int page = 0; page < PAGE_COUNT; page++) {
            for (int i = page_first_item[page] + 1; i <= page_navigation_row[page]; i++) {
                const FormItem& item = FormTable[i];
                if (item.width < 0) continue;  // a note, passed over
                if (item.width > 0) {
                    p.session->keys("Down");
                    continue;
                }
                const std::string label = to_utf8(reader_label(i));
                const std::string choice = to_utf8(trimmed_text(item.texts[shown_choice(form_settings, i) + 1]));
                std::string half, under_cursor;
                bool found = p.session->wait_for([&] {
                    std::pair<int, int> at = p.session->cursor();
                    std::string line = p.session->line(at.second);
                    half = columns(line, at.first <= 40 ? 1 : 41, 40);
                    under_cursor = columns(line, at.first, 1);
                    // and the cursor settled on its character, not between two writes
                    return half.find(label) != std::string::npos && half.find("[" + choice + "]") != std::string::npos &&
                           !under_cursor.empty() && under_cursor != " ";
                });
                EXPECT_TRUE(found) << rows << " rows, item " << i << ": " << half;
                EXPECT_NE(under_cursor, " ") << rows << " rows, item " << i << ": " << half;
                EXPECT_FALSE(under_cursor.empty()) << rows << " rows, item " << i;
                checked++;
                p.session->keys(is_navigation_row(i) ? "Enter" : "Down");
            }
        }
        int choice_items = 0;  // the choice items and the pages' last rows
        for (int i = 0; i < FORM_ITEM_COUNT; i++) choice_items += is_choice_item(i);
        EXPECT_EQ(checked, choice_items) << rows;
        p.key("C-c");
        ASSERT_TRUE(p.ended());
        EXPECT_EQ(p.file(), read_file(rich));
    }
}

// What waits on row 24, and the range message, is told on the focus line
// too: its gist first, then its keys, with the cursor on it; the help's
// first line has the cursor while the help is shown.
TEST_F(Screen, MarksFocusLineTellsEveryQuestion) {
    // A read-only file: the notice when the form opens, and a save fails.
    Program p(read_file(sample), 80, 25, "env KCFG_MARKS=1 sh -c 'chmod 0444 \"$1/KUMO.DEF\" && exec \"$0\" \"$1\"' ");
    auto told = [&](const char* gist, const char* keys) {
        bool shown = p.session->wait_for([&] {
            std::string line = p.session->line(22);
            return line.rfind(gist, 0) == 0 && line.find(keys) != std::string::npos &&
                   p.session->cursor() == std::make_pair(1, 22);
        });
        return shown ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << p.session->screen();
    };
    EXPECT_TRUE(told(u8"書込み禁止のファイルです", u8"保存できません"));
    p.key("Escape");
    ASSERT_TRUE(p.key("Enter", u8"新規ファイル桁行"));
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->line(22).find(u8"[3225] 上書き") != std::string::npos; }))
        << p.session->line(22);
    EXPECT_EQ(p.session->cursor(), std::make_pair(32, 5));  // where the typing goes
    p.key("IC");
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->line(22).find(u8"挿入") != std::string::npos; }));
    p.key("IC");
    p.session->text("0530");
    ASSERT_TRUE(p.key("Enter", u8"範囲がはずれています."));
    EXPECT_TRUE(told(u8"範囲がはずれています", u8"[ﾘﾀｰﾝ]"));
    p.session->text("2830");
    p.key("Enter");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->screen().find(u8"範囲がはずれています") == std::string::npos; }));

    // Another program's change, to a file that may be written again for now.
    std::filesystem::permissions(p.dir / "KUMO.DEF", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    write_file(p.dir / "KUMO.DEF", read_file(sample) + "*9\r\n");
    p.key("Escape");
    p.key("Right");
    ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
    EXPECT_TRUE(told(u8"作成しますか", u8"Y:する N:入力に戻る Q:しない"));
    p.key("F1");
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(5, 6); }));
    EXPECT_NE(p.session->line(6).find(u8"保存の確認のキー"), std::string::npos) << p.session->line(6);
    p.key("F1");
    EXPECT_TRUE(told(u8"作成しますか", u8"Y:する N:入力に戻る Q:しない"));
    ASSERT_TRUE(p.key("y", u8"上書きしますか"));
    EXPECT_TRUE(told(u8"上書きしますか", u8"Y:する N:入力に戻る Q:しない"));
    std::filesystem::permissions(p.dir / "KUMO.DEF", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(p.key("y", u8"保存できません"));
    EXPECT_TRUE(told(u8"保存できません", u8"どれかキーで入力に戻る"));
    p.key("Enter");
    // Back on the last row, told as every item is.
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->line(22).find(u8"[終了] 3/3") != std::string::npos; }))
        << p.session->line(22);
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

// One character of a capture with attributes, with the colours it is drawn
// in: -1 is the terminal's default (its theme's colour).
struct ShownCharacter {
    std::string text;
    int row, column;
    int foreground, background;
    bool reverse;
    bool underline = false;
    // What the eye sees: reverse video swaps the two.
    int text_colour() const { return reverse ? background : foreground; }
    int back_colour() const { return reverse ? foreground : background; }
};

// Reads capture-pane -e output: SGR sequences and UTF-8 characters.
std::vector<ShownCharacter> shown_characters(const std::string& capture) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::vector<ShownCharacter> out;
    int foreground = -1, background = -1, row = 1, column = 1;
    bool reverse = false, underline = false;
    std::mbstate_t state{};
    for (size_t i = 0; i < capture.size();) {
        if (capture[i] == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            size_t end = capture.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
            if (end == std::string::npos) break;
            if (capture[end] == 'm') {
                std::string parameters = capture.substr(i + 2, end - i - 2);
                if (parameters.empty()) parameters = "0";
                size_t at = 0;
                while (at <= parameters.size()) {
                    size_t next = parameters.find(';', at);
                    if (next == std::string::npos) next = parameters.size();
                    int n = std::atoi(parameters.substr(at, next - at).c_str());
                    if (n == 0) foreground = background = -1, reverse = underline = false;
                    else if (n == 7) reverse = true;
                    else if (n == 27) reverse = false;
                    else if (n == 4) underline = true;
                    else if (n == 24) underline = false;
                    else if (n >= 30 && n <= 37) foreground = n - 30;
                    else if (n == 39) foreground = -1;
                    else if (n >= 40 && n <= 47) background = n - 40;
                    else if (n == 49) background = -1;
                    at = next + 1;
                }
            }
            i = end + 1;
            continue;
        }
        if (capture[i] == '\n') {
            row++;
            column = 1;
            i++;
            continue;
        }
        wchar_t wide = 0;
        size_t length = std::mbrtowc(&wide, capture.data() + i, capture.size() - i, &state);
        if (length == 0 || length > capture.size() - i) length = 1;
        out.push_back({capture.substr(i, length), row, column, foreground, background, reverse, underline});
        column += wcwidth(wide) > 1 ? 2 : 1;
        i += length;
    }
    return out;
}

// A capture without the blanks at the ends of its rows: a terminal may keep
// a row's erased end as blanks or as nothing, which looks the same.
std::string trimmed(const std::string& screen) {
    std::string out;
    size_t start = 0;
    while (start < screen.size()) {
        size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        std::string line = screen.substr(start, end - start);
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

// Every character but the blanks with its place and colours, one a line: what
// two captures must share to look the same.
std::string visible_colours(const std::string& capture) {
    std::string out;
    for (const ShownCharacter& c : shown_characters(capture)) {
        if (c.text == " ") continue;
        out += c.text + " " + std::to_string(c.column) + "," + std::to_string(c.row) + " " +
               std::to_string(c.foreground) + "/" + std::to_string(c.background) + (c.reverse ? " reverse\n" : "\n");
    }
    return out;
}

// Row `row` (from 1) of a capture with attributes.
std::string attribute_line(const TmuxSession& session, int row) {
    std::string s = session.screen(true);
    size_t start = 0;
    for (int r = 1; r < row && start != std::string::npos; r++) {
        start = s.find('\n', start);
        if (start != std::string::npos) start++;
    }
    return start == std::string::npos ? "" : s.substr(start, s.find('\n', start) - start);
}

// The screen once what the keys sent has been painted: two captures alike.
std::string settled_screen(TmuxSession& session) {
    std::string before;
    session.wait_for([&] {
        std::string now = trimmed(session.screen());
        bool same = now == before;
        before = now;
        return same;
    });
    return before;
}

// Ends a form once it is shown, by keys or by a signal sent to the process
// whose pid the runner wrote into `pid_file`; true when the program ended.
bool end_the_form(Program& p, const char* keys, const char* signal, const std::string& pid_file) {
    if (!p.session->wait_for_text(u8"入力、画面表示関係")) return false;
    if (keys[0] != '\0') p.session->keys(keys);
    if (signal[0] != '\0') {
        std::string command = std::string("kill -") + signal + " " + read_file(pid_file);
        if (std::system(command.c_str()) != 0) return false;
    }
    return p.ended();
}

// However the program ends, the user's screen comes back as it was, with
// the cursor where it stood: the form was on the alternate screen.
TEST_F(Screen, TheShellsScreenComesBackAtEveryWayOut) {
    struct Way {
        const char* name;
        const char* settings;  // "a link to nowhere": saving fails
        const char* keys;      // then, if not empty, the signal
        const char* signal;
        int status;
    };
    const Way ways[] = {
        {"saved", "", "Escape Right Enter y", "", 0},
        {"left without saving", "", "Escape Right Enter q", "", 0},
        {"Ctrl+C", "", "C-c", "", 0},
        // The message, a key back to editing, the prompt again, and Q.
        {"left after a failed save", "a link to nowhere", "Escape Right Enter y Enter Enter q", "", 1},
        {"SIGTERM", "", "", "TERM", 128 + SIGTERM},
        {"SIGSEGV", "", "", "SEGV", 128 + SIGSEGV},
        // A signal the program has no use for, which ends it all the same.
        {"SIGUSR1", "", "", "USR1", 128 + SIGUSR1},
        {"SIGRTMIN", "", "", "RTMIN", 128 + SIGRTMIN},
    };
    for (const Way& way : ways) {
        std::string settings = std::string(way.settings).empty() ? read_file(sample) : way.settings;
        TempDir scratch;
        std::string pid = scratch / "pid";
        Program p(settings, 80, 25, "echo the shell before kcfg; sh -c 'echo $$ > " + pid + "; exec \"$0\" \"$@\"' ");
        ASSERT_TRUE(end_the_form(p, way.keys, way.signal, pid)) << way.name << ": " << p.session->screen();
        EXPECT_EQ(p.status(), way.status) << way.name;
        EXPECT_EQ(p.session->line(1), "the shell before kcfg") << way.name;
        std::string screen = p.session->screen();
        EXPECT_EQ(screen.find_first_not_of(" \n", screen.find('\n')), std::string::npos) << way.name << ": " << screen;
        EXPECT_EQ(p.session->cursor(), std::make_pair(1, 2)) << way.name;
        EXPECT_TRUE(modes_kept(p)) << way.name;
    }
}

// A terminal without an alternate screen (a vt100) keeps the last page at
// every way out, row 24 erased and the cursor at column 1 of row 23.
TEST_F(Screen, WithoutAnAlternateScreenTheLastPageStaysAtEveryWayOut) {
    if (std::system("infocmp vt100 > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "the terminfo database has no vt100 entry (infocmp vt100 fails)";
    struct Way {
        const char* name;
        const char* keys;    // or else
        const char* signal;  // sent once the form is shown
        int status;
    };
    const Way ways[] = {
        {"saved", "Escape Right Enter y", "", 0},
        {"Ctrl+C", "C-c", "", 0},
        {"SIGTERM", "", "TERM", 128 + SIGTERM},
        {"SIGSEGV", "", "SEGV", 128 + SIGSEGV},
    };
    for (const Way& way : ways) {
        TempDir scratch;
        std::string pid = scratch / "pid";
        Program p(read_file(sample), 80, 25, "TERM=vt100 sh -c 'echo $$ > " + pid + "; exec \"$0\" \"$@\"' ");
        ASSERT_TRUE(end_the_form(p, way.keys, way.signal, pid)) << way.name << ": " << p.session->screen();
        EXPECT_EQ(p.status(), way.status) << way.name;
        EXPECT_NE(p.session->line(3).find(u8"入力、画面表示関係"), std::string::npos) << way.name;
        EXPECT_EQ(p.session->line(24).find_first_not_of(' '), std::string::npos)
            << way.name << ": " << p.session->screen();
        EXPECT_EQ(p.session->cursor(), std::make_pair(1, 23)) << way.name;
        EXPECT_TRUE(modes_kept(p)) << way.name;
    }
}

// Ctrl+Z in a shell with job control: the shell's screen while the program
// is stopped, the form as it was after fg.
TEST_F(Screen, SuspendShowsTheShellAndResumeTheForm) {
    if (std::system("command -v bash > /dev/null 2>&1") != 0) GTEST_SKIP() << "no bash for job control";
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    TmuxSession shell("env PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(shell.wait_for_text("$ "));
    shell.text(std::string(KCFG_BINARY) + " " + dir.path());
    shell.keys("Enter");
    ASSERT_TRUE(shell.wait_for_text(u8"入力、画面表示関係"));
    shell.keys("Down");
    ASSERT_TRUE(shell.wait_for([&] { return shell.cursor() == std::make_pair(72, 5); }));
    std::string form = trimmed(shell.screen());
    std::string colours = visible_colours(shell.screen(true));
    shell.keys("C-z");
    ASSERT_TRUE(shell.wait_for_text("Stopped")) << shell.screen();
    EXPECT_EQ(shell.screen().find(u8"入力、画面表示関係"), std::string::npos);
    EXPECT_NE(shell.line(1).find(KCFG_BINARY), std::string::npos);  // the command line typed
    shell.text("fg");
    shell.keys("Enter");
    ASSERT_TRUE(shell.wait_for([&] { return trimmed(shell.screen()) == form; })) << shell.screen();
    EXPECT_EQ(visible_colours(shell.screen(true)), colours);
    EXPECT_EQ(shell.cursor(), std::make_pair(72, 5));
    shell.keys("C-c");
    ASSERT_TRUE(shell.wait_for([&] { return shell.screen().find(u8"入力、画面表示関係") == std::string::npos; }));
    EXPECT_NE(shell.screen().find("Stopped"), std::string::npos);  // the shell's screen, as it was
}

// Made smaller than 80x24 while running: one line saying so instead of a
// wrapped form; large enough again, the form exactly as it was, and the keys
// typed meanwhile acted on only then.
TEST_F(Screen, ATerminalMadeTooSmallShowsWhatItNeeds) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    std::string form = trimmed(p.session->screen());
    std::string colours = visible_colours(p.session->screen(true));
    std::pair<int, int> cursor = p.session->cursor();

    p.session->resize(60, 20);
    ASSERT_TRUE(p.session->wait_for_text(u8"画面は 80x24 以上が必要です (今 60x20)")) << p.session->screen();
    EXPECT_EQ(p.session->screen().find(u8"入力、画面表示関係"), std::string::npos);
    p.session->resize(80, 25);
    ASSERT_TRUE(p.session->wait_for([&] { return trimmed(p.session->screen()) == form; })) << p.session->screen();
    EXPECT_EQ(visible_colours(p.session->screen(true)), colours);
    EXPECT_EQ(p.session->cursor(), cursor);

    p.session->resize(79, 30);
    ASSERT_TRUE(p.session->wait_for_text(u8"(今 79x30)"));
    p.session->keys("Down Down");  // from item 3 to item 5
    EXPECT_TRUE(p.session->wait_for_text(u8"(今 79x30)"));
    p.session->resize(80, 25);
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(55, 6); }))
        << p.session->screen();
    EXPECT_NE(p.session->screen().find(u8"入力、画面表示関係"), std::string::npos);
    p.key("C-c");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 0);
}

// F1 shows the keys of where the cursor is, over the form; the next key
// closes it without being acted on, and the form is as it was.
TEST_F(Screen, HelpKeyShowsTheKeysOfWhereTheCursorIs) {
    struct Place {
        const char* name;
        std::vector<const char*> keys;  // from the start, to get there, one at a time
        const char* ready;              // shown once there
        const char* title;              // of the help
        const char* a_line;             // one line of it
        const char* closing;            // the key that closes it, not acted on
        // Where row 24 waits after a save: "changed" writes the file anew
        // before the keys (the question before overwriting), "a link to
        // nowhere" makes the save fail (its message).
        const char* settings = "";
        std::vector<const char*> leave = {"C-c"};
    };
    const Place places[] = {
        {"a choice item",
         {},
         u8"入力、画面表示関係",
         u8"選択項目のキー",
         u8"Right, Ctrl+D, Ctrl+L      次の選択肢",
         "Down"},
        {"a number field", {"Escape", "Enter"}, u8"新規ファイル桁行", u8"数値入力欄のキー", u8"0-9 . + - Space", "5"},
        {"a text field",
         {"Escape", "Enter", "Down", "Down", "Down", "Down", "Down", "Down", "Down"},
         u8"ファイル、検索辞書",
         u8"文字入力欄のキー",
         u8"Backspace                  前の文字を削除",
         "x"},
        {"the last row", {"Escape"}, u8"入力、画面表示関係", u8"最終行のキー", u8"次頁・前頁・終了を選ぶ", "Enter"},
        {"the prompt",
         {"Escape", "Right", "Enter"},
         u8"作成しますか",
         u8"保存の確認のキー",
         u8"N, Escape                  入力に戻る",
         "y"},
        {"the question before overwriting",
         {"Escape", "Right", "Enter", "y"},
         u8"読込後に変更されています",
         u8"上書きの確認のキー",
         u8"Y, Enter                   上書きして終了",
         "y",
         "changed"},
        {"a failed save's message",
         {"Escape", "Right", "Enter", "y"},
         u8"保存できません",
         u8"保存できなかったときのキー",
         u8"入力に戻る (入力した内容はそのまま)",
         "Enter",
         "a link to nowhere",
         {"Enter", "C-c"}},  // the message closes, then the run ends
    };
    for (const Place& place : places) {
        std::string settings = place.settings;
        Program p(settings == "a link to nowhere" ? settings : read_file(sample));
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
        if (settings == "changed") write_file(p.dir / "KUMO.DEF", read_file(sample) + "*9\r\n");
        const std::string on_disk = p.file();
        for (const char* key : place.keys) p.key(key);
        ASSERT_TRUE(p.session->wait_for_text(place.ready)) << place.name;
        std::string before = settled_screen(*p.session);
        std::string colours = visible_colours(p.session->screen(true));
        std::pair<int, int> cursor = p.session->cursor();

        p.session->keys("F1");
        ASSERT_TRUE(p.session->wait_for_text(place.title)) << place.name << ": " << p.session->screen();
        EXPECT_NE(p.session->screen().find(place.a_line), std::string::npos) << place.name;
        EXPECT_NE(p.session->screen().find(u8"どれかキーを押すとヘルプを閉じます"), std::string::npos);
        EXPECT_EQ(p.session->cursor(), std::make_pair(5, 6)) << place.name;  // on the title
        for (const ShownCharacter& c : shown_characters(p.session->screen(true)))
            EXPECT_EQ(c.background, 0) << place.name << ": " << c.text;  // in the form's colours

        p.session->keys(place.closing);
        ASSERT_TRUE(p.session->wait_for([&] { return trimmed(p.session->screen()) == before; }))
            << place.name << ": " << p.session->screen();
        EXPECT_EQ(visible_colours(p.session->screen(true)), colours) << place.name;
        EXPECT_EQ(p.session->cursor(), cursor) << place.name;
        for (const char* key : place.leave) p.key(key);
        ASSERT_TRUE(p.ended()) << place.name << ": " << p.session->screen();
        EXPECT_EQ(p.file(), on_disk) << place.name;  // "y" at the prompt or the question did not save
    }
}

// A save that fails (a file size limit) with the marks on: once the message
// is gone, editing goes on in the form exactly as it was before the prompt,
// the marks, the colours and the cursor included.
TEST_F(Screen, AfterAFailedSaveTheFormIsAsItWas) {
    Program p(read_file(rich), 80, 25, "ulimit -f 1; ", "--marks");  // 512 bytes
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.key("Escape");
    p.key("Right");
    std::string form = settled_screen(*p.session);
    std::string colours = visible_colours(p.session->screen(true));
    std::pair<int, int> cursor = p.session->cursor();
    EXPECT_NE(p.session->line(5).find(u8"[ﾛｰﾏ字]"), std::string::npos) << p.session->line(5);

    ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
    ASSERT_TRUE(p.key("y", u8"保存できません")) << p.session->screen();
    p.session->keys("Enter");
    ASSERT_TRUE(p.session->wait_for([&] { return trimmed(p.session->screen()) == form; })) << p.session->screen();
    EXPECT_EQ(visible_colours(p.session->screen(true)), colours);
    EXPECT_EQ(p.session->cursor(), cursor);
    EXPECT_EQ(attribute_line(*p.session, 24).find("\x1b[7m"), std::string::npos) << attribute_line(*p.session, 24);

    p.key("Left");  // and the form still answers its keys
    ASSERT_TRUE(p.session->wait_for([&] { return trimmed(p.session->screen()) != form; }));
    p.key("C-c");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 1);
    EXPECT_EQ(p.file(), read_file(rich));
}

// The insert/overwrite switch leaves the highlight in force; the erase of
// row 24 that follows must not paint the row with it.
TEST_F(Screen, RowTwentyFourIsPlainAfterTheSwitchAndN) {
    for (bool switch_at_prompt : {false, true}) {
        Program p;
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
        if (!switch_at_prompt) {
            ASSERT_TRUE(p.key("IC", u8"☆"));
        }
        p.key("Escape");
        p.key("Right");
        ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
        if (switch_at_prompt) {
            ASSERT_TRUE(p.key("IC", u8"☆"));
        }
        p.key("n");
        ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(24).find(u8"作成") == std::string::npos; }));
        EXPECT_EQ(p.session->line(24).find_first_not_of(' '), std::string::npos);
        std::string row = attribute_line(*p.session, 24);
        EXPECT_EQ(row.find("\x1b[7m"), std::string::npos) << (switch_at_prompt ? "at the prompt: " : "") << row;
        p.key("C-c");
        ASSERT_TRUE(p.ended());
    }
}

// On a light theme (a white default background, black default text) no
// character of the form is light on a light background: the form brings its
// own black.
TEST_F(Screen, EveryPageKeepsItsBlackBackgroundOnALightTheme) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.session->option("window-style", "fg=black,bg=white");
    const char* titles[] = {u8"入力、画面表示関係", u8"ファイル、検索辞書、ヘルプ関係", u8"印刷、ピンディスプレー関係",
                            u8"音声関係", u8"表示色"};
    const int white = 7, black = 0;
    for (int page = 0; page < PAGE_COUNT; page++) {
        if (page > 0) {
            p.key("Escape");
            ASSERT_TRUE(p.key("Enter", titles[page])) << page;
        }
        int characters = 0;
        for (const ShownCharacter& c : shown_characters(p.session->screen(true))) {
            // The theme's colours where the cell has none of its own.
            int text = c.text_colour() < 0 ? (c.reverse ? white : black) : c.text_colour();
            int back = c.back_colour() < 0 ? (c.reverse ? black : white) : c.back_colour();
            EXPECT_EQ(c.background, black) << "page " << page << " " << c.text << " at " << c.column << "," << c.row;
            if (c.text == " ") continue;
            characters++;
            // Light text on black, or black text on a reverse cell's colour.
            EXPECT_TRUE((back == black && text != black) || (back != black && text == black))
                << "page " << page << " " << c.text << " at " << c.column << "," << c.row << ": " << text << " on "
                << back;
        }
        EXPECT_GT(characters, 300) << page;
    }
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

// NO_COLOR: not one colour is sent, yet reverse video still shows the
// current item's choice and every selected one, and the marks stay.
TEST_F(Screen, NoColorSendsNoColourButKeepsReverseVideoAndTheMarks) {
    Program p(read_file(sample), 80, 25, "env NO_COLOR=1 ", "--marks");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    std::string capture = p.session->screen(true);
    int reversed = 0;
    for (const ShownCharacter& c : shown_characters(capture)) {
        EXPECT_EQ(c.foreground, -1) << c.text << " at " << c.column << "," << c.row;
        EXPECT_EQ(c.background, -1) << c.text << " at " << c.column << "," << c.row;
        reversed += c.reverse;
    }
    EXPECT_GT(reversed, 100);
    EXPECT_NE(p.session->line(5).find(u8"[ﾛｰﾏ字]"), std::string::npos);
    p.key("Down");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(22).find(u8"[1] 2/4") != std::string::npos; }))  // item 4's "1"
        << p.session->line(22);
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

// NO_COLOR: the current item's choice is underlined on top of its reverse
// video, and nothing else is (with the marks, its choice on row 22 too), so
// it differs from every other selected choice; the underline follows the
// current item.
TEST_F(Screen, NoColorUnderlinesTheCurrentItem) {
    for (const char* arguments : {"", "--marks"}) {
        const bool marks = arguments[0] != '\0';
        Program p(read_file(sample), 80, 25, "env NO_COLOR=1 ", arguments);
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
        read_form(p.dir.path());
        for (int item_index : {ITEM_KEY_INPUT_METHOD, ITEM_FOLLOW_LEVEL}) {
            const FormItem& item = FormTable[item_index];
            const std::string choice = to_utf8(item.texts[shown_choice(form_settings, item_index) + 1]);
            std::string on_row, on_focus_line, elsewhere;
            bool shown = p.session->wait_for([&] {
                on_row.clear(), on_focus_line.clear(), elsewhere.clear();
                for (const ShownCharacter& c : shown_characters(p.session->screen(true))) {
                    if (!c.underline) continue;
                    EXPECT_TRUE(c.reverse) << c.text << " at " << c.column << "," << c.row;
                    if (c.row == item.row) on_row += c.text;
                    else if (c.row == 22) on_focus_line += c.text;
                    else elsewhere += c.text;
                }
                return on_row.find(trimmed_text(choice.c_str())) != std::string::npos &&
                       (!marks || on_focus_line == trimmed_text(choice.c_str()));
            });
            EXPECT_TRUE(shown) << arguments << " item " << item_index << ": " << on_row << " | " << on_focus_line;
            // The choice's cell: its blanks, or with the marks its "[" and "]".
            EXPECT_EQ(on_row.size(), choice.size() + 2) << arguments << " " << item_index << ": " << on_row;
            EXPECT_EQ(elsewhere, "") << arguments << " " << item_index;
            if (!marks) {
                EXPECT_EQ(on_focus_line, "");
            }
            p.key("Down");
        }
        p.key("C-c");
        ASSERT_TRUE(p.ended());
    }
}

// The bytes the terminal receives for the keys the benchmark measures, on
// the sample: a move from item 5 to 6 takes at most 84 bytes, and the
// choice step, the page change and the first frame no more than before
// (37, 1271 and 2052 bytes, with a longer path on row 2).
TEST_F(Screen, BytesSentForSingleKeys) {
    TempDir scratch;
    std::string sent = scratch / "sent", go = scratch / "go";
    // The program starts once its output is recorded, told it runs in xterm
    // as the benchmark is: tmux's own entry lacks the background-colour
    // erase, which makes every blank be written.
    Program p(read_file(sample), 80, 25,
              "while [ ! -e " + go + " ]; do sleep 0.02; done; TERM=xterm-256color ");
    p.session->record_output(sent);
    write_file(go, "");
    auto settled = [&](std::pair<int, int> cursor) {
        EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() == cursor; })) << cursor.first;
        size_t size = 0;
        int same = 0;
        p.session->wait_for([&] {
            size_t now = read_file(sent).size();
            same = now == size ? same + 1 : 0;
            size = now;
            return same >= 3;
        });
        return size;
    };
    size_t total = settled({50, 5});
    EXPECT_LE(total, 2052u) << "first frame";
    p.session->keys("Down");
    size_t before = total;
    total = settled({72, 5});
    p.session->keys("Down");
    total = settled({55, 6});
    p.session->keys("Down");
    before = total;
    total = settled({36, 8});
    EXPECT_LE(total - before, 84u) << "move from item 5 to item 6";
    p.session->keys("Right");
    before = total;
    total = settled({42, 8});
    EXPECT_LE(total - before, 37u) << "choice step";
    p.key("Escape");
    before = settled({30, 21});
    p.session->keys("Enter");
    ASSERT_TRUE(p.session->wait_for_text(u8"ファイル、検索辞書、ヘルプ関係"));
    total = settled({32, 5});  // in the field of item 23
    EXPECT_LE(total - before, 1271u) << "page change";
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

}  // namespace
