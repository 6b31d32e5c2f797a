// The help key's texts: the keys of the item kind the cursor is on, or of
// what waits on row 24, from the key tables.
#include <algorithm>
#include <cstring>

#include "console/port.h"
#include "editor/editor.h"
#include "editor/key_table.h"
#include "items/items.h"
#include "form/readings.h"
#include "text/braille.h"
#include "text/sjis.h"

namespace {

// Where the help stands over the form: whole rows, so that a braille display
// or a speech reader meets nothing of the form beside it, from row 5 on, one
// blank row above and below its lines, which are indented by four columns.
constexpr int HELP_TOP = 5;
constexpr int HELP_INDENT = 4;
constexpr int HELP_LINES_MAX = 15;

// The help drawn on `screen` in the form's colours: the title in yellow as
// the form's title line, the keys in the normal attribute, how it closes in
// green as the form's help line; the cursor on the title, where a reader
// starts.  Each row is filled to its end.
void draw_help(CellGrid& screen, const char* text) {
    constexpr int WIDTH = CellGrid::COLUMNS - HELP_INDENT;
    int row = HELP_TOP;
    auto write_row = [&](uint8_t colour, const char* line, size_t length) {
        screen.move_to(1, row++);
        screen.set_attribute(colour);
        for (int i = 0; i < HELP_INDENT; i++) screen.put_byte(' ');
        screen.put_text(line, length);
        for (size_t i = length; i < static_cast<size_t>(WIDTH); i++) screen.put_byte(' ');
    };
    write_row(ATTR_NORMAL, "", 0);
    int lines = 0;
    for (const char* p = text; *p && lines < HELP_LINES_MAX; lines++) {
        const char* end = std::strchr(p, '\n');
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (length > WIDTH) length = WIDTH;
        bool last = !end || end[1] == '\0';
        write_row(lines == 0 ? ATTR_YELLOW : (last ? ATTR_GREEN : ATTR_NORMAL), p, length);
        p = end ? end + 1 : p + length;
    }
    write_row(ATTR_NORMAL, "", 0);
    screen.move_to(HELP_INDENT + 1, HELP_TOP + 1);
}

// The help in the kana or braille style, on a screen of its own: rows of
// readings from column 1, each at most 40 cells (braille) or 80 columns
// (kana), broken between words, so that a reader's window shows every row
// whole; the cursor on the first.
class StyledHelp {
public:
    StyledHelp(CellGrid& screen, MarksStyle style)
        : screen_(screen), braille_(style == MARKS_BRAILLE), limit_(marks_line_limit(style)) {
        screen_.set_attribute(ATTR_NORMAL);
        screen_.erase_screen();
    }
    ~StyledHelp() {
        end_row();
        screen_.set_attribute(ATTR_NORMAL);
        screen_.move_to(1, 1);
    }
    StyledHelp(const StyledHelp&) = delete;
    StyledHelp& operator=(const StyledHelp&) = delete;

    // A fixed text, by its reading (the text itself where it has none), word
    // by word.
    void text(const char* fixed, uint8_t attribute) { text(ReadText{fixed, nullptr}, attribute, text_reading(fixed)); }
    void text(const ReadText& fixed, uint8_t attribute) { text(fixed, attribute, fixed.reading); }
    void text(const ReadText& fixed, uint8_t attribute, const TextReading& reading) {
        const char* p = braille_ ? reading.reading : reading.spoken;
        if (!p) p = fixed.text;
        while (*p) {
            while (*p == ' ') p++;
            size_t length = std::strcspn(p, " ");
            if (length > 0) word(p, length, attribute);
            p += length;
        }
    }
    // What follows starts a row of its own.
    void end_line() {
        end_row();
        column_ = 0;
    }

private:
    static constexpr size_t CELLS_MAX = 2 * CellGrid::COLUMNS;

    void word(const char* p, size_t length, uint8_t attribute) {
        char32_t cells[CELLS_MAX];
        size_t width = braille_ ? std::min(braille_cells(p, length, cells, CELLS_MAX), CELLS_MAX) : length;
        if (column_ > 0 && column_ + 1 + width > limit_) end_line();
        if (row_ > CellGrid::ROWS) return;  // no room left: the rest is not shown
        if (column_ == 0) screen_.move_to(1, row_);
        screen_.set_attribute(attribute);
        if (column_ > 0) {
            braille_ ? screen_.put_braille(0) : screen_.put_byte(' ');
            column_++;
        }
        // A word longer than a row goes on at the start of the next, never
        // half a character on each.
        for (size_t i = 0; i < width;) {
            size_t step = braille_ || !is_lead_byte(static_cast<unsigned char>(p[i])) ? 1 : 2;
            if (column_ + step > limit_) {
                end_line();
                if (row_ > CellGrid::ROWS) return;
                screen_.move_to(1, row_);
            }
            if (braille_) screen_.put_braille(static_cast<uint8_t>(cells[i] - 0x2800));
            else screen_.put_text(p + i, step);
            i += step;
            column_ += step;
        }
    }
    void end_row() {
        if (column_ == 0 || row_ > CellGrid::ROWS) return;
        screen_.set_attribute(ATTR_NORMAL);
        screen_.erase_line_end();
        row_++;
    }

    CellGrid& screen_;
    bool braille_;
    size_t limit_;  // cells or columns a row takes
    int row_ = 1;
    size_t column_ = 0;  // cells or columns written on the row
};

void draw_styled_help(CellGrid& screen, const HelpPage& page, MarksStyle style) {
    StyledHelp help(screen, style);
    help.text(page.title, ATTR_YELLOW);
    help.end_line();
    for (int line = 0; line < page.line_count; line++) {
        const HelpLine& help_line = page.lines[line];
        if (help_line.typed.text) {
            help.text(help_line.typed, ATTR_NORMAL);
        } else {
            for_each_key_name(page, help_line.line, [&](const char* name) { help.text(name, ATTR_NORMAL); });
        }
        help.text(help_line.action, ATTR_NORMAL);
        help.end_line();
    }
    help.text(help_closing_line, ATTR_GREEN);
}

const HelpPage& help_page(RowQuestion question, int16_t current_item) {
    switch (question) {
    case SAVE_QUESTION: return prompt_help;
    case OVERWRITE_QUESTION: return overwrite_help;
    case SAVE_FAILURE_SHOWN: return failure_help;
    case MOVED_QUESTION: return moved_help;
    case NO_QUESTION: break;
    }
    if (is_navigation_row(current_item)) return last_row_help;
    const FormItem& item = FormTable[current_item];
    if (item.width > 0) return field_type(current_item) == TEXT_FREE ? text_help : number_help;
    return choice_help;
}

}  // namespace

const char* Editor::help_text() {
    compose_help(help_page(question_, current_item_), help_text_);
    return help_text_;
}

// F1: the help for where the user is, over the form as it is now, on a
// screen of its own; the next key shows the form again, as it was, and is
// not acted on.  The rows the help covers, and those of the form not yet
// painted, are painted from the one and then, after the help, from the
// other.
bool Editor::show_until_key() {
    uint32_t unpainted = screen_.take_changed_rows();
    help_repaint_ |= unpainted;
    help_screen_ = screen_;
    if (marks_style_ >= MARKS_KANA && choice_marks_) draw_styled_help(help_screen_, help_page(question_, current_item_), marks_style_);
    else draw_help(help_screen_, help_text());
    uint32_t rows = help_screen_.take_changed_rows();
    help_screen_.mark_changed(rows | unpainted);
    port_.present(help_screen_);
    if (port_.read_any_key() < 0) {
        // The input has ended with the help shown: it stays to the end, and
        // the form behind it still rings.
        screen_.ring_bells_on(&help_screen_);
        return false;
    }
    port_.present(screen_);
    port_.repaint_rows(help_repaint_ | rows);
    help_repaint_ = 0;
    return true;
}
