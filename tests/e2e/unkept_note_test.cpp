// A choice the settings file cannot keep, as the user meets it in tmux: row
// 24 says which item saving changes and to what, in the help row's green,
// until the next key, which is acted on; once on a visit of the item; in
// marks mode the focus line tells it too.
#include "program.h"

using namespace e2e;

namespace {

class UnkeptNote : public NeedsTmux {};

const char direct_on_note[] = u8"保存すると B.Note 制御は ﾀﾞｲﾚｸﾄ表示 ON になります";
const char direct_off_note[] = u8"保存すると B.Note 制御は ﾀﾞｲﾚｸﾄ表示 OFF になります";

bool current_row_is(Program& p, int row);

// From page 0's first item to page 2's direct display (B.Note 40A 20A 制御),
// up from the page's last row.
bool to_direct_display(Program& p) {
    if (!p.session->wait_for_text(u8"入力、画面表示関係")) return false;
    p.key("Escape");
    if (!p.key("Enter", u8"ファイル、検索辞書、ヘルプ関係")) return false;
    p.key("Escape");
    if (!p.key("Enter", u8"印刷、ピンディスプレー関係")) return false;
    p.key("Escape");
    for (int i = 0; i < 3; i++) p.key("Up");
    return current_row_is(p, 17);
}

// The row of the current item, which has the star beside it.
bool current_row_is(Program& p, int row) {
    return p.session->wait_for([&] { return p.session->line(row).find(u8"★") != std::string::npos; });
}

// A row without the blanks that fill it.
std::string row(Program& p, int number) {
    std::string line = p.session->line(number);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

bool row_24_is(Program& p, const std::string& text) {
    return p.session->wait_for([&] { return row(p, 24) == text; });
}

TEST_F(UnkeptNote, RowTwentyFourTellsWhatSavingMakesOfAChoiceOnceAVisit) {
    Program p;  // the sample: BN 46C, direct display off
    ASSERT_TRUE(to_direct_display(p)) << p.session->screen();
    ASSERT_TRUE(p.key("Right", direct_on_note)) << p.session->screen();
    EXPECT_EQ(row(p, 24), direct_on_note);
    // In green, as the help row.
    const std::string coloured = p.session->screen(true);
    const size_t note = coloured.find(direct_on_note);
    ASSERT_NE(note, std::string::npos);
    EXPECT_NE(coloured.rfind("\x1b[32m", note), std::string::npos);
    EXPECT_EQ(coloured.rfind("\x1b[32m", note), coloured.rfind("\x1b[", note)) << coloured.substr(note - 20, 40);
    EXPECT_NE(p.session->line(17).find(u8"しない"), std::string::npos);

    // The next key is acted on: back to "ﾀﾞｲﾚｸﾄ表示 OFF", the row blank.
    const auto on_off = p.session->cursor();
    p.key("Left");
    ASSERT_TRUE(row_24_is(p, "")) << p.session->screen();
    EXPECT_TRUE(p.session->wait_for([&] { return p.session->cursor() != on_off; }));
    // Once on a visit: "しない" again, and no word of it.
    const auto on_direct_off = p.session->cursor();
    p.key("Right");
    ASSERT_TRUE(p.session->wait_for([&] { return p.session->cursor() != on_direct_off; }));
    EXPECT_EQ(row(p, 24), "");

    // Another item's choice: Canon keeps direct display off only.
    p.key("Up");
    ASSERT_TRUE(current_row_is(p, 16));
    ASSERT_TRUE(p.key("Right", direct_off_note)) << p.session->screen();
    p.key("Down");
    ASSERT_TRUE(row_24_is(p, "")) << p.session->screen();
    EXPECT_TRUE(current_row_is(p, 17));

    // Saved, the file holds what row 24 said: Canon, direct display off.
    ASSERT_TRUE(p.save());
    EXPECT_NE(p.file().find("\xCA(4"), std::string::npos) << p.file();
}

TEST_F(UnkeptNote, MarksTellItOnTheFocusLine) {
    Program p(read_file(sample), 80, 25, "env KCFG_MARKS=1 ");
    ASSERT_TRUE(to_direct_display(p)) << p.session->screen();
    ASSERT_TRUE(p.key("Right", direct_on_note)) << p.session->screen();
    EXPECT_TRUE(p.session->wait_for([&] {
        return p.session->line(22).rfind(direct_on_note, 0) == 0 && p.session->cursor() == std::make_pair(1, 22);
    })) << p.session->screen();
    p.key("Left");
    EXPECT_TRUE(p.session->wait_for([&] {
        return p.session->line(22).find(u8"[ﾀﾞｲﾚｸﾄ表示 OFF] 2/3") != std::string::npos;
    })) << p.session->line(22);
    EXPECT_EQ(row(p, 24), "");
    p.key("C-c");
    ASSERT_TRUE(p.ended());
}

}  // namespace
