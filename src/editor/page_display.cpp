// Drawing a page of the form and moving the mark of the current item.
#include <cstring>

#include "editor/editor.h"
#include "editor/key_table.h"
#include "items/items.h"
#include "settings/settings_file.h"

namespace {

// A text between two others, as one piece of the screen.
void write_framed(CellGrid& screen, const char* left, const char* text, const char* right) {
    console_write(screen, left);
    console_write(screen, text);
    console_write(screen, right);
}

// A value is framed by one blank on each side: a choice cell, or a text
// field's display string with its brackets.
void write_cell(CellGrid& screen, const char* text) { write_framed(screen, " ", text, " "); }

// The mode indicator fills the three columns left of an item's value.
int16_t indicator_column(const FormItem& item) { return static_cast<int16_t>(item.value_column - 3); }

// The column of the leading blank of the selected cell.
int16_t selected_cell_column(const FormItem& item, int selection) {
    int column = item.value_column;
    for (int j = 1; j <= selection && j < item.text_count; j++)
        column += static_cast<int>(std::strlen(item.texts[j])) + 2;
    return static_cast<int16_t>(column);
}

}  // namespace

// The cells of a choice item side by side from the cursor; `highlight` is
// the attribute of the selected cell.
void Editor::write_choice_cells(const FormItem& item, int selection, void (*highlight)(CellGrid&)) {
    for (int j = 1; j < item.text_count; j++) {
        bool selected = j == selection + 1;
        if (selected) highlight(screen_);
        if (selected && choice_marks_) write_framed(screen_, "[", item.texts[j], "]");
        else write_cell(screen_, item.texts[j]);
        set_normal(screen_);
    }
}

void Editor::write_field_cell(int item) {
    char display[DISPLAY_STRING_MAX];
    display_string(settings_, item, display);
    write_cell(screen_, display);
}

void Editor::draw_item(int i) {
    const FormItem& item = FormTable[i];
    move_cursor(screen_, item.label_column, item.row);
    console_write(screen_, item.texts[0]);
    move_cursor(screen_, item.value_column, item.row);
    if (item.width > 0) write_field_cell(i);
    else if (item.width == 0) write_choice_cells(item, shown_choice(i), set_selected_highlight);
}

void Editor::draw_page(int16_t first_item) {
    clear_screen(screen_);
    const FormItem& title = FormTable[ITEM_TITLE_LINE];
    move_cursor(screen_, title.label_column, title.row);
    set_yellow(screen_);
    console_write(screen_, title.texts[0]);
    move_cursor(screen_, 3, 2);
    set_cyan(screen_);
    write_framed(screen_, "《", file_.shown_path, "》");
    set_normal(screen_);
    // The credit line comes after the path, so a long path is cut off by it.
    const FormItem& credit = FormTable[ITEM_CREDIT_LINE];
    move_cursor(screen_, credit.label_column, credit.row);
    console_write(screen_, credit.texts[0]);
    for (int i = first_item; i < FORM_ITEM_COUNT; i++) {
        draw_item(i);
        if (is_navigation_row(i)) break;
    }
    move_cursor(screen_, 3, 23);
    set_green(screen_);
    console_write(screen_, " [ESC]最終行へ  [→][^D] [←][^S] [↑][^E] [↓][^X][ﾘﾀｰﾝ]  移動");
    set_normal(screen_);
}

void Editor::mark_current_item() {
    const FormItem& item = FormTable[current_item_];
    draw_mode_indicator(screen_, indicator_column(item), item.row, edit_mode_);
    if (item.width > 0) {
        // The text field editor highlights the value and places the cursor.
        write_field_cell(current_item_);
        return;
    }
    const int selection = shown_choice(current_item_);
    write_choice_cells(item, selection, set_current_highlight);
    // With the marks, on the choice itself rather than on the "[" before it
    // (a note label has no choice).
    bool on_choice = choice_marks_ && item.width == 0 && item.text_count > 1;
    move_cursor(screen_, static_cast<int16_t>(selected_cell_column(item, selection) + (on_choice ? 1 : 0)), item.row);
    if (read_only_notice_shown_)
        draw_focus_gist(message_text(MESSAGE_READ_ONLY_FILE), ATTR_RED, message_text(MESSAGE_CANNOT_SAVE));
    else if (unkept_note_shown_)
        draw_focus_gist(unkept_gist_, ATTR_GREEN, message_text(MESSAGE_WILL_BECOME), {unkept_reading_, unkept_spoken_});
    else draw_focus_line();
}

void Editor::unmark_item(int16_t previous_item, int16_t current) {
    const FormItem& item = FormTable[previous_item];
    move_cursor(screen_, indicator_column(item), item.row);
    set_normal(screen_);
    console_write(screen_, "   ");
    // A text field was left in the normal attribute by its editor, and the
    // current item's cells are rewritten by mark_current_item next.
    if (item.width <= 0 && previous_item != current)
        write_choice_cells(item, shown_choice(previous_item), set_selected_highlight);
}

void Editor::show_mode_switch() {
    int16_t column = cursor_column(screen_);
    int16_t row = cursor_row(screen_);
    const FormItem& item = FormTable[current_item_];
    draw_mode_indicator(screen_, indicator_column(item), item.row, edit_mode_);
    move_cursor(screen_, column, row);
    // The text field editor works in this attribute; a switch inside a field
    // must leave it as it found it.
    set_current_highlight(screen_);
}

// The readers tell of a mode switch; it is carried out and shown here.
KeyCode Editor::after_mode_switch(KeyCode key) {
    if (keys_.take_mode_switch()) {
        edit_mode_ = switched_mode(edit_mode_);
        show_mode_switch();
    }
    return key;
}

KeyCode Editor::choice_key() { return after_mode_switch(keys_.read_choice_key(choice_key_map)); }

KeyCode Editor::text_key() { return after_mode_switch(keys_.read_text_key(text_key_map)); }
