// The painter against terminals: what it sends, followed by a small terminal
// that draws the characters of uncertain width one column wide or two, must
// show the program's screen after every key; and it sends few bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/screen_model.h"
#include "console/screen_painter.h"
#include "support/scripted_port.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "editor/editor.h"
#include "items/items.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "items/settings.h"
#include "random_screens.h"
#include "support/settings_reading.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The settings file that the test finds, reads and writes.
static SettingsFile settings_file;

namespace {

constexpr int COLUMNS = ScreenModel::COLUMNS;
constexpr int ROWS = ScreenModel::ROWS;

// A terminal as the painter may meet it: characters that are not wide on
// every terminal take `uncertain_width` columns, an erase takes the
// attribute in force (reverse video too, as the worst terminal does), a line
// feed at the bottom or a character written at the right edge is a fault.
class Terminal {
public:
    struct Cell {
        std::string text = " ";  // "" for the right half of a character two columns wide
        uint8_t attribute = ATTR_NORMAL;
        int background = -1;  // -1: the terminal's own
    };

    // `background_erase`: an erase takes the background in force; without,
    // the terminal's own.
    Terminal(const Cp932Codec& codec, int uncertain_width, bool background_erase = true)
        : codec_(codec), uncertain_width_(uncertain_width), background_erase_(background_erase) {}

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }
    const Cell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
    int column() const { return column_; }
    int row() const { return row_; }
    std::string faults;
    // Every control byte and final byte of a sequence it was sent, once.
    std::string used;

private:
    size_t step(const std::string& b, size_t i) {
        unsigned char byte = static_cast<unsigned char>(b[i]);
        if (byte == 0x1B) return escape(b, i);
        if (byte < 0x20) use(static_cast<char>(byte));
        if (byte == '\r') column_ = 1, pending_ = false;
        else if (byte == '\n') {
            if (row_ == ROWS) faults += "line feed at the bottom; ";
            row_ = std::min(row_ + 1, ROWS);
            pending_ = false;
        } else if (byte == '\b') {
            column_ = std::max(column_ - 1, 1);
            pending_ = false;
        } else if (byte == 0x07) {
        } else if (byte < 0x20) {
            faults += "control byte; ";
        } else {
            return character(b, i);
        }
        return i + 1;
    }

    size_t character(const std::string& b, size_t i) {
        int length = utf8_sequence_length(static_cast<unsigned char>(b[i]));
        if (length == 0 || i + static_cast<size_t>(length) > b.size()) {
            faults += "broken UTF-8; ";
            return i + 1;
        }
        std::string text = b.substr(i, static_cast<size_t>(length));
        unsigned char cp932[2];
        size_t n = codec_.to_cp932(reinterpret_cast<const unsigned char*>(text.data()), text.size(), cp932);
        uint32_t code_point = utf8_code_point(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        int width = is_wide_code_point(code_point) ? 2 : (n == 2 ? uncertain_width_ : 1);
        if (pending_) faults += "written past the last column; ";
        if (column_ + width - 1 > COLUMNS) faults += "no room for a character; ";
        put(column_, text);
        if (width == 2 && column_ < COLUMNS) put(column_ + 1, "");
        column_ += width;
        if (column_ > COLUMNS) {
            column_ = COLUMNS;
            pending_ = true;
        }
        return i + static_cast<size_t>(length);
    }

    void put(int column, const std::string& text) {
        Cell& c = cells_[row_ - 1][column - 1];
        // A wide character cut in half leaves a blank in its other half.
        if (c.text.empty() && column > 1) cells_[row_ - 1][column - 2].text = " ";
        if (column < COLUMNS && cells_[row_ - 1][column].text.empty() && !text.empty()) cells_[row_ - 1][column].text = " ";
        c = {text, attribute_, background_};
    }

    size_t escape(const std::string& b, size_t i) {
        if (i + 1 >= b.size() || b[i + 1] != '[') {
            faults += "escape other than CSI; ";
            return i + 1;
        }
        size_t j = i + 2;
        bool private_marker = j < b.size() && b[j] == '?';
        std::vector<int> p(1, -1);
        for (; j < b.size() && !(b[j] >= 0x40 && b[j] <= 0x7E); j++) {
            if (b[j] == ';') p.push_back(-1);
            else if (b[j] >= '0' && b[j] <= '9') p.back() = (p.back() < 0 ? 0 : p.back() * 10) + (b[j] - '0');
        }
        if (j >= b.size()) return j;
        if (!private_marker) csi(b[j], p);
        return j + 1;
    }

    void use(char byte) {
        if (used.find(byte) == std::string::npos) used += byte;
    }

    static int at(const std::vector<int>& p, size_t k, int fallback) {
        return k < p.size() && p[k] > 0 ? p[k] : fallback;
    }

    void csi(char final_byte, const std::vector<int>& p) {
        pending_ = false;
        use(final_byte);
        int erased_background = background_erase_ ? background_ : -1;
        switch (final_byte) {
        case 'H': row_ = at(p, 0, 1), column_ = at(p, 1, 1); break;
        case 'G': column_ = at(p, 0, 1); break;
        case 'd': row_ = at(p, 0, 1); break;
        case 'A': row_ = std::max(row_ - at(p, 0, 1), 1); break;
        case 'B': row_ = std::min(row_ + at(p, 0, 1), ROWS); break;
        case 'C': column_ = std::min(column_ + at(p, 0, 1), COLUMNS); break;
        case 'D': column_ = std::max(column_ - at(p, 0, 1), 1); break;
        case 'K':
            for (int c = column_; c <= COLUMNS; c++) cells_[row_ - 1][c - 1] = {" ", attribute_, erased_background};
            break;
        case 'J':
            for (auto& r : cells_)
                for (Cell& c : r) c = {" ", attribute_, erased_background};
            break;
        case 'm':
            for (int n : p) {
                if (n <= 0) attribute_ = ATTR_NORMAL, background_ = -1;
                else if (n == 7) attribute_ |= ATTR_REVERSE;
                else if (n == 27) attribute_ &= static_cast<uint8_t>(~ATTR_REVERSE);
                else if (n == 5) attribute_ |= ATTR_BLINK;
                else if (n == 25) attribute_ &= static_cast<uint8_t>(~ATTR_BLINK);
                else if (n >= 30 && n <= 37) attribute_ = static_cast<uint8_t>((attribute_ & ~7) | (n - 30));
                else if (n >= 40 && n <= 47) background_ = n - 40;
                else faults += "attribute " + std::to_string(n) + "; ";
            }
            break;
        default: faults += std::string("sequence ") + final_byte + "; ";
        }
    }

    const Cp932Codec& codec_;
    int uncertain_width_;
    bool background_erase_;
    Cell cells_[ROWS][COLUMNS];
    int column_ = 1, row_ = 1;
    bool pending_ = false;
    uint8_t attribute_ = ATTR_NORMAL;
    int background_ = -1;
};

bool plain(uint8_t attribute) { return (attribute & (ATTR_REVERSE | ATTR_BLINK)) == 0; }

// The terminal shows the program's screen: every character where it
// belongs, in its attribute (a blank in any plain one), on black.
::testing::AssertionResult shows(const Terminal& t, const ScreenModel& s, const Cp932Codec& codec) {
    if (!t.faults.empty()) return ::testing::AssertionFailure() << t.faults;
    for (int row = 1; row <= ROWS; row++) {
        for (int column = 1; column <= COLUMNS; column++) {
            const ScreenCell& cell = s.cell(column, row);
            const Terminal::Cell& shown = t.cell(column, row);
            bool pair = cell.kind == CELL_LEAD_HALF && column < COLUMNS && s.cell(column + 1, row).kind == CELL_TRAIL_HALF;
            std::string want = " ";
            if (pair) {
                unsigned char bytes[2] = {cell.lead, cell.trail}, utf8[4];
                want.assign(reinterpret_cast<char*>(utf8), codec.to_utf8(bytes, 2, utf8));
            } else if (cell.kind == CELL_SINGLE && cell.lead != ' ') {
                unsigned char utf8[4];
                want.assign(reinterpret_cast<char*>(utf8), codec.to_utf8(&cell.lead, 1, utf8));
            }
            bool is_blank = want == " " || (cell.kind == CELL_TRAIL_HALF && shown.text != "");
            if (cell.kind == CELL_TRAIL_HALF && column > 1 && s.cell(column - 1, row).kind == CELL_LEAD_HALF)
                want = shown.text.empty() ? "" : " ";  // the right half: covered, or a blank beside a narrow one
            if (shown.text != want)
                return ::testing::AssertionFailure() << "(" << column << "," << row << ") shows '" << shown.text
                                                     << "' for '" << want << "'";
            bool same = shown.attribute == cell.attribute || (is_blank && plain(shown.attribute) && plain(cell.attribute));
            if (!same)
                return ::testing::AssertionFailure() << "(" << column << "," << row << ") attribute "
                                                     << int(shown.attribute) << " for " << int(cell.attribute);
            if (shown.background != 0)
                return ::testing::AssertionFailure() << "(" << column << "," << row << ") not on black";
        }
    }
    int column = std::min(s.column(), COLUMNS);
    if (t.column() != column || t.row() != s.row())
        return ::testing::AssertionFailure() << "cursor at " << t.column() << "," << t.row() << " for " << column
                                             << "," << s.row();
    return ::testing::AssertionSuccess();
}

void collect(void* context, const char* bytes, size_t count) { static_cast<std::string*>(context)->append(bytes, count); }

// The editor on a scripted console, as main runs it, with the screen it has
// composed before each key.
struct EditorRun {
    std::string output;
    std::vector<size_t> marks;  // output length when each key was read
};

EditorRun run_editor(const std::string& keys, bool marks = false) {
    form_settings = default_settings();
    read_settings_file(settings_file, form_settings, KCFG_SOURCE_DIR "/examples/");
    ScriptedPort port(keys);
    Editor editor(port, form_settings, settings_file, marks);
    editor.edit_form();
    EditorRun run{port.output(), {}};
    for (size_t i = 0; i <= keys.size(); i++) run.marks.push_back(port.output_until_key(i).size());
    return run;
}

class ScreenPainterTest : public ::testing::Test {
protected:
    Cp932Codec codec;
};

// Every key of a walk through the form, its choices and a text field.
std::string walk_keys() {
    std::string keys;
    for (int i = 0; i < 20; i++) keys += i % 3 == 0 ? "\x18\x04" : (i % 4 == 0 ? "\x18\x13" : "\x18");
    keys += "\x1B\r";                         // to page 1
    keys += "\x18\x18\x18\x18\x18\x18\x18";   // down to a file name field
    keys += "ab\x16x\b\x13\x13\x7F\x04" "c\r";  // typed, switched to insert, deleted, moved
    keys += "\x05\x05\x05\x1B\x04\x04\r" "n";   // back up, to the prompt and back
    return keys;
}

// The run painted key by key for a terminal of `abilities` whose stars take
// `width` columns: the terminal must show the program's screen after every
// key.  Returns all that was sent.
std::string paint_keys(const EditorRun& run, const Cp932Codec& codec, int width, const TerminalAbilities& abilities,
                       Terminal& terminal, const char* label) {
    std::string sent, all;
    ScreenPainter painter;
    painter.open(&codec, COLOURS_ON_BLACK, collect, &sent, abilities);
    ScreenModel screen;
    screen.set_plain_erase(true);
    size_t done = 0;
    for (size_t k = 0; k < run.marks.size(); k++) {
        screen.feed(run.output.data() + done, run.marks[k] - done);
        done = run.marks[k];
        sent.clear();
        painter.paint(screen, screen.take_changed_rows());
        terminal.feed(sent);
        all += sent;
        EXPECT_TRUE(shows(terminal, screen, codec)) << "key " << k << ", " << label << ", stars " << width << " wide";
        if (::testing::Test::HasFailure()) break;
    }
    return all;
}

TEST_F(ScreenPainterTest, EveryKeyLeavesTheProgramsScreenOnEitherKindOfTerminal) {
    std::string keys = walk_keys();
    for (bool marks : {false, true}) {
        EditorRun run = run_editor(keys, marks);
        for (int width : {1, 2}) {
            Terminal terminal(codec, width);
            paint_keys(run, codec, width, XTERM_ABILITIES, terminal, marks ? "with marks" : "without marks");
            ASSERT_FALSE(HasFailure());
        }
    }
}

// A terminal that lacks a move or the erase is never sent it, and still
// shows the program's screen after every key; so does one with no move but
// the cursor address, and one whose erase leaves its own background (every
// blank is then written on black).
TEST_F(ScreenPainterTest, OnlyWhatTheTerminalHas) {
    struct Case {
        const char* name;
        std::vector<TerminalAbility> lacking;
        bool background_erase;
        const char* never;  // final bytes and control bytes it must not be sent
    };
    const Case cases[] = {
        {"no column address", {COLUMN_ADDRESS}, true, "G"},
        {"no row address", {ROW_ADDRESS}, true, "d"},
        {"no cursor up", {CURSOR_UP}, true, "A"},
        {"no cursor down", {CURSOR_DOWN}, true, "B"},
        {"no cursor right", {CURSOR_RIGHT}, true, "C"},
        {"no cursor left", {CURSOR_LEFT}, true, "D"},
        {"no line feed", {LINE_FEED}, true, "\n"},
        {"no backspace", {BACKSPACE}, true, "\b"},
        {"no carriage return", {CARRIAGE_RETURN}, true, "\r"},
        {"no erase", {ERASE_LINE}, true, "K"},
        {"the cursor address alone",
         {COLUMN_ADDRESS, ROW_ADDRESS, CURSOR_UP, CURSOR_DOWN, CURSOR_RIGHT, CURSOR_LEFT, LINE_FEED, BACKSPACE,
          CARRIAGE_RETURN},
         true,
         "GdABCD\n\b\r"},
        {"no background colour erase", {}, false, "K"},
    };
    EditorRun run = run_editor(walk_keys());
    for (const Case& c : cases) {
        TerminalAbilities abilities = XTERM_ABILITIES;
        for (TerminalAbility a : c.lacking) abilities.sequences[a] = {nullptr, 0};
        abilities.background_erase = c.background_erase;
        for (int width : {1, 2}) {
            Terminal terminal(codec, width, c.background_erase);
            paint_keys(run, codec, width, abilities, terminal, c.name);
            ASSERT_FALSE(HasFailure());
            for (const char* b = c.never; *b; b++)
                EXPECT_EQ(terminal.used.find(*b), std::string::npos) << c.name << ": sent " << int(*b);
        }
    }
}

// Random screens and changes on terminals of random kinds (any of the moves
// and the erase left out, with or without background colour erase, line
// feeds that keep the column or not, stars one column wide or two): after
// every paint the terminal shows the program's screen, and it is never sent
// what it lacks.
TEST_F(ScreenPainterTest, RandomScreensOnTerminalsOfEveryKind) {
    const TerminalAbility optional[] = {COLUMN_ADDRESS, ROW_ADDRESS, CURSOR_UP,       CURSOR_DOWN, CURSOR_RIGHT,
                                        CURSOR_LEFT,    LINE_FEED,   BACKSPACE,       CARRIAGE_RETURN, ERASE_LINE};
    const char sent_as[] = "GdABCD\n\b\rK";  // the final byte or control byte of each
    for (int number = 0; number < 200; number++) {
        random_screens::Random random(0x7061696Eu + static_cast<uint64_t>(number) * 104729u);
        TerminalAbilities abilities = XTERM_ABILITIES;
        std::string never;
        for (size_t i = 0; i < sizeof optional / sizeof *optional; i++)
            if (random.one_in(3)) {
                abilities.sequences[optional[i]] = {nullptr, 0};
                never += sent_as[i];
            }
        abilities.background_erase = !random.one_in(3);
        if (!abilities.background_erase) never += 'K';  // it would leave the terminal's own background
        bool line_feeds = !random.one_in(3);
        if (!line_feeds) never += '\n';
        int width = 1 + random.below(2);
        std::string sent;
        ScreenPainter painter;
        painter.open(&codec, COLOURS_ON_BLACK, collect, &sent, abilities);
        painter.set_line_feeds(line_feeds);
        Terminal terminal(codec, width, abilities.background_erase);
        ScreenModel screen;
        screen.set_plain_erase(true);
        for (int step = 0; step < 12; step++) {
            std::string bytes = random_screens::random_step(random, true);
            screen.feed(bytes.data(), bytes.size());
            if (random.one_in(30)) painter.forget();
            sent.clear();
            painter.paint(screen, screen.take_changed_rows());
            terminal.feed(sent);
            ASSERT_TRUE(shows(terminal, screen, codec)) << "case " << number << ", step " << step;
        }
        for (char b : never) EXPECT_EQ(terminal.used.find(b), std::string::npos) << "case " << number << ": sent " << int(b);
    }
}

// A terminal without colours is painted as NO_COLOR asks, byte for byte.
TEST_F(ScreenPainterTest, NoColoursAsUnderNoColor) {
    EditorRun run = run_editor(walk_keys());
    TerminalAbilities monochrome = XTERM_ABILITIES;
    monochrome.colour = false;
    std::string without_colours, under_no_color;
    ScreenPainter a, b;
    a.open(&codec, COLOURS_ON_BLACK, collect, &without_colours, monochrome);
    b.open(&codec, NO_COLOUR, collect, &under_no_color);
    ScreenModel screen;
    screen.set_plain_erase(true);
    size_t done = 0;
    for (size_t mark : run.marks) {
        screen.feed(run.output.data() + done, mark - done);
        done = mark;
        uint32_t rows = screen.take_changed_rows();
        a.paint(screen, rows);
        b.paint(screen, rows);
    }
    EXPECT_EQ(without_colours, under_no_color);
    EXPECT_EQ(without_colours.find("40m"), std::string::npos);  // no background set
}

// What a few changes cost, byte for byte: relative moves, a line feed and
// a backspace where shorter, the star without its filler over blanks.
TEST_F(ScreenPainterTest, FewBytesForSmallChanges) {
    struct Case {
        const char* name;
        const char* before;  // the program's bytes drawn first
        const char* change;  // then these
        const char* sent;    // what the change costs
    };
    const Case cases[] = {
        {"along the row", "\x1B[05;10HA", "\x1B[05;20HB", "\x1B[9CB"},
        {"back along the row", "\x1B[05;10HA", "\x1B[05;08HB", "\b\b\bB"},
        {"down a row", "\x1B[05;10HA", "\x1B[06;11HB", "\nB"},
        {"up a row", "\x1B[05;10HA", "\x1B[04;11HB", "\x1B[AB"},
        {"far away", "\x1B[05;10HA", "\x1B[20;70HB", "\x1B[20;70HB"},
        {"to column 1", "\x1B[05;10HA", "\x1B[07;01HB", "\n\n\rB"},
        {"over a short gap", "\x1B[05;10HAxB", "\x1B[05;10HCxD", "\b\b\bCxD"},
        {"the star over blanks", "\x1B[05;10HA", "\x1B[05;20H★", u8"\x1B[9C★\x1B[22G"},
        {"the star over text", "\x1B[05;20Hab", "\x1B[05;20H★", u8"\b\b  \b\b★\x1B[22G"},
        {"attribute changed alone", "\x1B[05;10H\x1B[0;32mA\x1B[0;37m", "\x1B[05;10H\x1B[7;32mA\x1B[0;37m",
         "\b\x1B[7mA"},
        {"the rest of a row erased", "\x1B[05;10Habcdefgh", "\x1B[05;10H\x1B[K", "\x1B[8D\x1B[K"},
    };
    for (const Case& c : cases) {
        std::string sent;
        ScreenPainter painter;
        painter.open(&codec, COLOURS_ON_BLACK, collect, &sent);
        ScreenModel screen;
        screen.set_plain_erase(true);
        screen.feed(c.before, std::strlen(c.before));
        painter.paint(screen, screen.take_changed_rows());
        sent.clear();
        screen.feed(c.change, std::strlen(c.change));
        painter.paint(screen, screen.take_changed_rows());
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

// Where the terminal adds a carriage return to a line feed, a move down
// keeps its column another way.
TEST_F(ScreenPainterTest, NoLineFeedWhereItReturnsTheCarriage) {
    std::string sent;
    ScreenPainter painter;
    painter.open(&codec, COLOURS_ON_BLACK, collect, &sent);
    painter.set_line_feeds(false);
    ScreenModel screen;
    screen.feed("\x1B[05;10HA", 10);
    painter.paint(screen, screen.take_changed_rows());
    sent.clear();
    screen.feed("\x1B[07;11HB", 10);
    painter.paint(screen, screen.take_changed_rows());
    EXPECT_EQ(sent, "\x1B[7dB");  // ESC [ 2 B as long; "\n\n" would do on a raw terminal
}

}  // namespace
