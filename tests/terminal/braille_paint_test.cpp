// Braille cells, which have no CP932 form, reach a UTF-8 terminal as their
// Unicode patterns, one column each, among the form's CP932 text.
#include <gtest/gtest.h>

#include <string>

#include "console/cell_grid.h"
#include "console/screen_painter.h"
#include "text/cp932.h"

namespace {

void collect(void* context, const char* bytes, size_t count) { static_cast<std::string*>(context)->append(bytes, count); }

// Paints `screen` from a blank terminal; what was sent after the clear.
std::string painted(const CellGrid& screen, const Cp932Codec* codec) {
    std::string out;
    ScreenPainter painter;
    painter.open(codec, COLOURS_ON_BLACK, collect, &out);
    painter.paint(CellGrid(), ~0u);
    out.clear();
    painter.paint(screen, ~0u);
    return out;
}

TEST(BraillePaint, PatternsGoAsUtf8OneColumnEach) {
    CellGrid screen;
    screen.move_to(1, 22);
    for (int dots : {0x01, 0x00, 0x24, 0xFF}) screen.put_braille(static_cast<uint8_t>(dots));
    screen.put_text("A");
    EXPECT_EQ(screen.cell(3, 22).kind, CELL_BRAILLE);
    EXPECT_EQ(screen.column(), 6);  // four cells and a letter: one column each
    Cp932Codec codec;
    // ⠁ ⠀ ⠤ ⣿ then A, in one run: no move between them.
    EXPECT_NE(painted(screen, &codec).find(u8"\u2801\u2800\u2824\u28FFA"), std::string::npos);
    // A Shift-JIS terminal has no braille: each shows as "?".
    EXPECT_NE(painted(screen, nullptr).find("????A"), std::string::npos);
    // Written over, a braille cell is an ordinary cell again.
    screen.move_to(1, 22);
    screen.put_text("xy");
    EXPECT_EQ(screen.cell(1, 22).kind, CELL_SINGLE);
    EXPECT_EQ(screen.cell(3, 22).kind, CELL_BRAILLE);
}

}  // namespace
