// The whole program as a user meets it: the built binary in tmux at 80x25,
// keys typed with send-keys, the screen read with capture-pane, and the
// settings file on disk afterwards.  Expected screen texts are UTF-8
// (u8"..."), as the terminal shows them; the file is compared as CP932 bytes.
#include "program.h"
#include "without_cp932_converter.h"

#include <sys/stat.h>

using namespace e2e;

namespace {

class EndToEnd : public NeedsTmux {};

TEST_F(EndToEnd, TheFirstPageAsTheUserSeesIt) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << p.session->screen();
    EXPECT_NE(p.session->line(1).find(u8"ＫＵＭＯ 環境設定 (KUMO.DEF)"), std::string::npos);
    EXPECT_NE(p.session->line(2).find(u8"《" + p.dir.path() + u8"/KUMO.DEF》"), std::string::npos);
    EXPECT_NE(p.session->line(5).find(u8"ｷｰ入力方式(ﾌｫﾛｰﾚﾍﾞﾙ)"), std::string::npos);
    EXPECT_NE(p.session->line(20).find("[8 16 24 32 40"), std::string::npos);
    EXPECT_NE(p.session->line(23).find(u8"[ESC]最終行へ"), std::string::npos);
    // The sample's Q21 selects u8"ﾛｰﾏ字": the cursor is on its cell, which is
    // in the current item's highlight (reverse, yellow).
    EXPECT_EQ(p.session->cursor(), std::make_pair(50, 5));
    std::string row5 = p.session->screen(true);
    row5 = row5.substr(row5.find(u8"ｷｰ入力方式"));
    size_t cell = row5.find(u8" ﾛｰﾏ字 ");
    ASSERT_NE(cell, std::string::npos);
    std::string before_cell = row5.substr(0, cell);
    EXPECT_NE(before_cell.rfind("\x1b[7m"), std::string::npos);
    EXPECT_NE(before_cell.rfind("33m"), std::string::npos);

    p.key("C-c");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 0);
    EXPECT_TRUE(modes_kept(p));
    EXPECT_EQ(p.file(), read_file(sample));
}

TEST_F(EndToEnd, AChoiceChangedAndSaved) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    for (int i = 0; i < 3; i++) p.key("Down");  // items 4 and 5, then 6 on row 8
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor().second == 8; }));
    p.key("Right");  // u8"かな" to u8"英字"
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(42, 8); }));
    p.key("Escape");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor().second == 21; }));
    p.key("Right");
    ASSERT_TRUE(p.key("Enter", u8"作成しますか Y:する N:入力に戻る Q:しない ?"));
    p.key("y");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 0);
    EXPECT_TRUE(modes_kept(p));

    std::string expected = read_file(sample);
    expected.replace(expected.find("/DD:"), 4, "/DDD:");
    EXPECT_EQ(p.file(), expected);
    EXPECT_EQ(p.session->line(24).find_first_not_of(' '), std::string::npos);
}

TEST_F(EndToEnd, LeavingWithoutSavingTouchesNothing) {
    for (const char* answer : {"q", "C-c"}) {
        Program p;
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
        struct stat before;
        stat((p.dir / "KUMO.DEF").c_str(), &before);
        p.key("Escape");
        p.key("Right");
        ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
        p.key("n");  // back to editing: the prompt goes, the row keeps u8"終  了"
        ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(24).find(u8"作成") == std::string::npos; }));
        ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
        p.key(answer);
        ASSERT_TRUE(p.ended()) << answer;
        EXPECT_EQ(p.status(), 0);
        struct stat after;
        stat((p.dir / "KUMO.DEF").c_str(), &after);
        EXPECT_EQ(p.file(), read_file(sample));
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
        EXPECT_TRUE(modes_kept(p));
    }
}

// Keys sent in one burst, as a fast typist or a script sends them: every one
// is acted on, Escape and the arrow behind it too.
TEST_F(EndToEnd, KeysTypedAheadAreAllActedOn) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.session->keys("Down Down Down Right Escape Right Enter");
    ASSERT_TRUE(p.session->wait_for_text(u8"作成しますか"));
    p.key("y");
    ASSERT_TRUE(p.ended());
    EXPECT_NE(p.file().find("/DDD:"), std::string::npos);
}

TEST_F(EndToEnd, AllFivePagesForwardAndBack) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    const char* titles[] = {u8"ファイル、検索辞書、ヘルプ関係", u8"印刷、ピンディスプレー関係", u8"音声関係", u8"表示色"};
    for (const char* title : titles) {
        p.key("Escape");
        ASSERT_TRUE(p.key("Enter", title)) << p.session->screen();
    }
    EXPECT_NE(p.session->screen().find(u8"編  集    画  面"), std::string::npos);
    EXPECT_EQ(p.session->cursor().second, 4);  // item 71, the first of page 4
    // Up from the first item goes back to page 3's last row.
    ASSERT_TRUE(p.key("Up", u8"音声関係"));
    EXPECT_EQ(p.session->cursor().second, 21);
    p.key("Left");  // u8"前頁"
    ASSERT_TRUE(p.key("Enter", u8"印刷、ピンディスプレー関係"));
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

// Home, End, PageUp and PageDown as tmux sends them for its own TERM: the
// pages turn as by the last row's 前頁 and 次頁, Home and End go to a page's
// first item and last row, and in a text field to its first character and
// after its last one.
TEST_F(EndToEnd, HomeEndPageUpAndPageDown) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    ASSERT_TRUE(p.key("NPage", u8"ファイル、検索辞書、ヘルプ関係"));
    ASSERT_TRUE(p.key("NPage", u8"印刷、ピンディスプレー関係"));
    ASSERT_TRUE(p.key("NPage", u8"音声関係"));
    ASSERT_TRUE(p.key("NPage", u8"表示色"));
    EXPECT_EQ(p.session->cursor().second, 4);  // item 71, the first of page 4
    p.session->keys("NPage");  // the last page has no next: nothing changes
    p.key("Down");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor().second == 5; }));
    EXPECT_NE(p.session->screen().find(u8"表示色"), std::string::npos);
    p.key("End");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(p.session->cursor().second).find(u8"終  了") != std::string::npos; }));
    p.key("Home");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor().second == 4; }));
    ASSERT_TRUE(p.key("PPage", u8"音声関係"));
    ASSERT_TRUE(p.key("PPage", u8"印刷、ピンディスプレー関係"));
    ASSERT_TRUE(p.key("PPage", u8"ファイル、検索辞書、ヘルプ関係"));
    for (int i = 0; i < 7; i++) p.key("Down");  // from item 23 to item 30, "user.dic"
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(32, 12); }));
    p.key("End");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(40, 12); }));
    p.session->text("x");
    ASSERT_TRUE(p.session->wait_for_text("[user.dicx"));
    p.key("Home");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(32, 12); }));
    p.session->text("U");
    ASSERT_TRUE(p.session->wait_for_text("[User.dicx"));
    ASSERT_TRUE(p.key("PPage", u8"入力、画面表示関係"));  // the field is left, and kept
    ASSERT_TRUE(p.save());
    EXPECT_NE(to_utf8(p.file()).find("\r\n0     User.dicx\r\n"), std::string::npos);
}

TEST_F(EndToEnd, TextFieldsTakeJapaneseTextAndTheEditKeys) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.key("Escape");
    ASSERT_TRUE(p.key("Enter", u8"ファイル、検索辞書、ヘルプ関係"));
    for (int i = 0; i < 7; i++) p.key("Down");  // from item 23 to item 30
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() == std::make_pair(32, 12); }));
    // Overwrite: each character covers one byte and keeps the next.
    p.session->text(u8"点字");
    ASSERT_TRUE(p.session->wait_for_text(u8"[点字er.dic"));
    p.key("IC", u8"☆");  // Insert switches to insert entry
    p.session->text("x");
    ASSERT_TRUE(p.session->wait_for_text(u8"[点字xer.dic"));
    p.key("BSpace");
    ASSERT_TRUE(p.session->wait_for_text(u8"[点字er.dic"));
    p.key("Left");
    p.key("DC");  // Delete removes both bytes of 字
    ASSERT_TRUE(p.session->wait_for_text(u8"[点er.dic"));
    p.key("Enter");
    ASSERT_TRUE(p.save());
    EXPECT_NE(to_utf8(p.file()).find(u8"\r\n0     点er.dic\r\n"), std::string::npos);
}

TEST_F(EndToEnd, APageSizeOutOfRangeIsRefused) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.key("Escape");
    ASSERT_TRUE(p.key("Enter", u8"新規ファイル桁行"));
    p.session->text("0530");
    ASSERT_TRUE(p.key("Enter", u8"範囲がはずれています."));
    // Still on item 23, which holds its value from before again, with the
    // cursor at its start.
    EXPECT_NE(p.session->line(5).find("[3225]"), std::string::npos) << p.session->line(5);
    EXPECT_EQ(p.session->cursor(), std::make_pair(32, 5));
    p.session->text("2830");
    p.key("Enter");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->screen().find(u8"範囲がはずれています.") == std::string::npos; }));
    ASSERT_TRUE(p.save());
    EXPECT_NE(p.file().find("N2830"), std::string::npos);
}

// Alt and a key arrive as Escape and the key's character: Alt+Shift+P is the
// insert switch and Alt+Shift+V or D a Delete, while Alt+P (a lower-case p)
// does nothing at all.
TEST_F(EndToEnd, AltKeysAsATerminalSendsThem) {
    Program p;
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.key("Escape");
    ASSERT_TRUE(p.key("Enter", u8"新規ファイル桁行"));
    p.key("M-p");
    p.key("M-P", u8"☆");
    EXPECT_NE(p.session->line(5).find("[3225]"), std::string::npos) << "Alt+P typed nothing";
    p.key("M-P", u8"★");
    ASSERT_TRUE(p.key("M-V", "[225 ]"));
    ASSERT_TRUE(p.key("M-D", "[25  ]"));
    // 25 is no page size: even Ctrl+C is refused once, and the field holds
    // its value from before again; then Ctrl+C ends.
    ASSERT_TRUE(p.key("C-c", u8"範囲がはずれています."));
    EXPECT_NE(p.session->line(5).find("[3225]"), std::string::npos) << p.session->line(5);
    p.key("C-c");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.file(), read_file(sample));
}

TEST_F(EndToEnd, ATerminalTooSmallIsToldAndNothingIsDrawn) {
    Program p(read_file(sample), 70, 25);
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 2);
    EXPECT_NE(read_file(p.dir / "stderr").find("80"), std::string::npos);
    EXPECT_EQ(p.session->screen().find("KUMO"), std::string::npos);
    EXPECT_EQ(p.file(), read_file(sample));
}

// Without the C library's CP932 converter the form is drawn, typed into and
// saved as with it: the terminal layer converts by the program's own table.
TEST_F(EndToEnd, WithoutTheCLibrarysCp932ConverterTheFormWorks) {
    WithoutCp932Converter without;
    if (std::string why = without.cannot_be_made(); !why.empty()) GTEST_SKIP() << why;
    Program p(read_file(sample), 80, 25, "env " + without.environment() + " ");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << p.session->screen();
    EXPECT_NE(p.session->line(1).find(u8"ＫＵＭＯ 環境設定 (KUMO.DEF)"), std::string::npos);
    ASSERT_TRUE(p.save());
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(read_file(p.dir / "stderr"), "");
}

// After a failed save the edits are still there: the message is shown
// until a key is pressed, then editing goes on, on the page's last row.
TEST_F(EndToEnd, AFailedSaveIsToldAndTheStatusSaysSo) {
    Program p("a link to nowhere");  // a new file, in a directory that is not there
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    ASSERT_TRUE(p.fail_to_save()) << p.session->screen();
    EXPECT_FALSE(std::filesystem::exists(p.dir / "after"));  // still editing
    EXPECT_EQ(p.session->cursor().second, 21);
    p.key("q");  // on a choice: no key of its own; then leave without saving
    p.key("Enter", u8"作成しますか");
    p.key("q");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 1);
    EXPECT_NE(read_file(p.dir / "stderr").find("could not save"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(p.dir / "KUMO.DEF"));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "nowhere"));
    EXPECT_TRUE(modes_kept(p));
}

// The user mends the cause in another terminal and saves again: the edits
// reach the file, and the run ends well.
TEST_F(EndToEnd, AFailedSaveCanBeMendedAndSavedAgain) {
    Program p("a link to nowhere");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    for (int i = 0; i < 3; i++) p.key("Down");
    p.key("Right");  // item 6 one choice on
    ASSERT_TRUE(p.fail_to_save()) << p.session->screen();
    std::filesystem::create_directory(p.dir / "nowhere");
    ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
    p.key("y");  // still no file, as when it was read: no question
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 0) << read_file(p.dir / "stderr");
    EXPECT_EQ(read_file(p.dir / "stderr"), "");
    EXPECT_NE(p.file().find("/D"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(p.dir / "KUMO.DEF"));
}

// Another program (a second kcfg, an editor, the word processor) changes the
// file while kcfg is open: nothing is written over it unless the user says
// so.
TEST_F(EndToEnd, AChangeByAnotherProgramIsNotOverwrittenUnasked) {
    for (const char* answer : {"n", "q", "y"}) {
        Program p;
        ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
        const std::string theirs = read_file(sample) + "*9\r\nsomeone else's line\r\n";
        write_file(p.dir / "KUMO.DEF", theirs);
        p.key("Escape");
        p.key("Right");
        ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
        ASSERT_TRUE(p.key("y", u8"読込後に変更されています 上書きしますか Y:する N:入力に戻る Q:しない ?")) << answer;
        EXPECT_EQ(p.file(), theirs);
        EXPECT_NE(p.session->screen(true).find("31m"), std::string::npos);  // in red
        p.key(answer);
        if (std::string(answer) == "n") {
            ASSERT_TRUE(p.session->wait_for([&] { return p.session->line(24).find(u8"上書き") == std::string::npos; }));
            EXPECT_FALSE(std::filesystem::exists(p.dir / "after"));
            p.key("C-c");
        }
        ASSERT_TRUE(p.ended()) << answer;
        EXPECT_EQ(p.status(), 0);
        EXPECT_EQ(p.file(), std::string(answer) == "y" ? read_file(sample) : theirs) << answer;
        EXPECT_TRUE(modes_kept(p));
    }
}

// Standard input closed at the start is the end of the input: the run ends
// as after Ctrl+C, and nothing is written.
TEST_F(EndToEnd, AClosedStandardInputEndsTheRun) {
    Program p(read_file(sample), 80, 25, "", "", " <&-");
    ASSERT_TRUE(p.ended()) << p.session->screen();
    EXPECT_EQ(p.status(), 0) << read_file(p.dir / "stderr");
    EXPECT_EQ(p.file(), read_file(sample));
    EXPECT_TRUE(modes_kept(p));
}

// A terminfo entry whose strings ask the terminfo library for arguments
// that kcfg never passes (a string for %s and %l, a third one for %p3) and
// for a sequence no library knows: the form is drawn without those moves
// and the run ends as any other, the terminal given back.
TEST_F(EndToEnd, AHostileTerminfoEntryIsDrawnWithoutItsStrings) {
    if (std::system("command -v tic > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no tic, which compiles the test's terminfo entry (ncurses-bin has it)";
    TempDir terminfo;
    write_file(terminfo / "hostile.src",
               "kcfg-hostile|strings that ask for arguments never passed,\n"
               "\tam, cols#80, lines#25, colors#8,\n"
               "\tcup=\\E[%i%p1%d;%p2%dH, cuu=\\E[%p1%sA, cud=\\E[%p1%lB, cuf=\\E[%p3%dC,\n"
               "\tcub=\\E[%p1%zD, hpa=\\E[%i%p1%dG, vpa=\\E[%p2%s%i%p1%dd,\n"
               "\tcud1=^J, cub1=^H, cr=^M, el=\\E[K, clear=\\E[H\\E[2J,\n"
               "\tsgr0=\\E[m, rev=\\E[7m, blink=\\E[5m, smul=\\E[4m,\n"
               "\tsetaf=\\E[3%p1%sm, setab=\\E[4%p1%dm,\n");
    const std::string compile = "tic -x -o " + TmuxSession::quote(terminfo.path()) + " " +
                                TmuxSession::quote(terminfo / "hostile.src") + " 2> /dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    Program p(read_file(sample), 80, 25, "env TERM=kcfg-hostile TERMINFO=" + TmuxSession::quote(terminfo.path()) + " ");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係")) << p.session->screen();
    p.key("Down");
    p.key("C-c");
    ASSERT_TRUE(p.ended()) << p.session->screen();
    EXPECT_EQ(p.status(), 0) << read_file(p.dir / "stderr");
    EXPECT_EQ(read_file(p.dir / "stderr"), "");
    EXPECT_TRUE(modes_kept(p));
    EXPECT_EQ(p.file(), read_file(sample));
}

std::string listing(const TempDir& dir) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string()[0] == '.') names += entry.path().filename().string() + " ";
    return names;
}

// Beyond a file size limit the write fails like any other: the message, the
// old file as it was, no temporary file, the terminal given back.
TEST_F(EndToEnd, AFileSizeLimitFailsTheSaveWithoutHarm) {
    Program p(read_file(sample), 80, 25, "ulimit -f 1; ");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係"));
    p.key("Down");
    p.key("Right");
    p.key("Escape");
    p.key("Right");
    ASSERT_TRUE(p.key("Enter", u8"作成しますか"));
    ASSERT_TRUE(p.key("y", u8"保存できません")) << p.session->screen();
    EXPECT_NE(p.session->line(24).find("File too large"), std::string::npos) << p.session->line(24);
    EXPECT_EQ(p.file(), read_file(sample));
    EXPECT_EQ(listing(p.dir), "");  // no hidden temporary file
    p.key("Enter");
    p.key("C-c");
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.status(), 1);
    EXPECT_NE(read_file(p.dir / "stderr").find("File too large"), std::string::npos);
    EXPECT_TRUE(modes_kept(p));
    EXPECT_EQ(listing(p.dir), "");
}

// A settings file that is there but cannot be read is not taken for a
// missing one: the defaults in its place would be saved over the user's
// settings.  The run ends before anything is drawn.
TEST_F(EndToEnd, ASettingsFileThatCannotBeReadEndsTheRunUntouched) {
    const struct {
        const char* settings;
        std::filesystem::file_type type;
        const char* reason;
    } cases[] = {
        {"a directory", std::filesystem::file_type::directory, "not a regular file"},
        // Reading a process's own memory from address 0.
        {"a link to an I/O error", std::filesystem::file_type::symlink, "Input/output error"},
    };
    for (const auto& c : cases) {
        Program p(c.settings);
        ASSERT_TRUE(p.ended()) << c.settings;
        EXPECT_EQ(p.status(), 2) << c.settings;
        EXPECT_EQ(read_file(p.dir / "stderr"), "kcfg: cannot read " + p.dir.path() + "/KUMO.DEF: " + c.reason + "\n");
        EXPECT_EQ(p.session->screen().find("KUMO"), std::string::npos) << p.session->screen();
        EXPECT_TRUE(modes_kept(p));
        EXPECT_EQ(std::filesystem::symlink_status(p.dir / "KUMO.DEF").type(), c.type) << c.settings;
        EXPECT_EQ(listing(p.dir), "");
    }
}

// One whole session under valgrind's memcheck: no error, no leak.
TEST_F(EndToEnd, AWholeSessionUnderMemcheck) {
#ifdef KCFG_SANITIZED
    GTEST_SKIP() << "memcheck does not run a sanitized program";
#endif
    if (std::system("command -v valgrind > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "valgrind is not installed: no memcheck run (tools/install-deps installs it)";
    Program p(read_file(sample), 80, 25, "valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite ");
    ASSERT_TRUE(p.session->wait_for_text(u8"入力、画面表示関係", 60));
    p.key("Down");
    p.key("Escape");
    p.key("Enter");
    ASSERT_TRUE(p.session->wait_for_text(u8"新規ファイル桁行", 30));
    p.session->text(u8"2830");
    p.key("Down");
    p.key("Right");
    ASSERT_TRUE(p.save(60));
    EXPECT_EQ(p.status(), 0) << read_file(p.dir / "stderr");
    EXPECT_EQ(read_file(p.dir / "stderr"), "");
    EXPECT_NE(p.file().find("N2830"), std::string::npos);
}

}  // namespace
