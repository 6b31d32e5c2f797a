// The help key's texts: the keys of the item kind the cursor is on, or of
// what waits on row 24, from the key tables.
#include <cstring>

#include "console/port.h"
#include "editor/editor.h"
#include "editor/key_table.h"
#include "form/form.h"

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

const HelpPage& help_page(RowQuestion question, int16_t current_item) {
    switch (question) {
    case SAVE_QUESTION: return prompt_help;
    case OVERWRITE_QUESTION: return overwrite_help;
    case SAVE_FAILURE_SHOWN: return failure_help;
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
    draw_help(help_screen_, help_text());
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
