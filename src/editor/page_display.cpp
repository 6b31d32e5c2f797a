// Drawing a page of the form and moving the mark of the current item.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "form/form.h"
#include "settings/settings_file.h"

bool choice_marks = false;

namespace {

void write_composed(const char* format, const char* text) {
    std::snprintf(print_buffer, sizeof print_buffer, format, text);
    console_write(print_buffer);
}

// A value is framed by one blank on each side: a choice cell, or a text
// field's display string with its brackets.
void write_cell(const char* text) { write_composed(" %s ", text); }

// The cells of a choice item side by side from the cursor; `highlight` is
// the attribute of the selected cell.
void write_choice_cells(const FormItem& item, int selection, void (*highlight)()) {
    for (int j = 1; j < item.text_count; j++) {
        bool selected = j == selection + 1;
        if (selected) highlight();
        if (selected && choice_marks) write_composed("[%s]", item.texts[j]);
        else write_cell(item.texts[j]);
        set_normal();
    }
}

void write_field_cell(const Settings& settings, int item) {
    char display[DISPLAY_STRING_MAX];
    display_string(settings, item, display);
    write_cell(display);
}

void draw_item(const Settings& settings, int i) {
    const FormItem& item = FormTable[i];
    move_cursor(item.label_column, item.row);
    console_write(item.texts[0]);
    move_cursor(item.value_column, item.row);
    if (item.width > 0) write_field_cell(settings, i);
    else if (item.width == 0) write_choice_cells(item, shown_choice(settings, i), set_selected_highlight);
}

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

void draw_page(const Settings& settings, const SettingsFile& file, int16_t first_item) {
    clear_screen();
    const FormItem& title = FormTable[ITEM_TITLE_LINE];
    move_cursor(title.label_column, title.row);
    set_yellow();
    console_write(title.texts[0]);
    move_cursor(3, 2);
    set_cyan();
    write_composed("《%s》", file.shown_path);
    set_normal();
    // The credit line comes after the path, so a long path is cut off by it.
    const FormItem& credit = FormTable[ITEM_CREDIT_LINE];
    move_cursor(credit.label_column, credit.row);
    console_write(credit.texts[0]);
    for (int i = first_item; i < FORM_ITEM_COUNT; i++) {
        draw_item(settings, i);
        if (is_navigation_row(i)) break;
    }
    move_cursor(3, 23);
    set_green();
    console_write(" [ESC]最終行へ  [→][^D] [←][^S] [↑][^E] [↓][^X][ﾘﾀｰﾝ]  移動");
    set_normal();
}

void mark_current_item(const Settings& settings) {
    const FormItem& item = FormTable[current_item];
    draw_mode_indicator(indicator_column(item), item.row);
    if (item.width > 0) {
        // The text field editor highlights the value and places the cursor.
        write_field_cell(settings, current_item);
        return;
    }
    const int selection = shown_choice(settings, current_item);
    write_choice_cells(item, selection, set_current_highlight);
    // With the marks, on the choice itself rather than on the "[" before it
    // (a note label has no choice).
    bool on_choice = choice_marks && item.width == 0 && item.text_count > 1;
    move_cursor(static_cast<int16_t>(selected_cell_column(item, selection) + (on_choice ? 1 : 0)), item.row);
}

void unmark_item(const Settings& settings, int16_t previous_item, int16_t current) {
    const FormItem& item = FormTable[previous_item];
    move_cursor(indicator_column(item), item.row);
    set_normal();
    console_write("   ");
    // A text field was left in the normal attribute by its editor, and the
    // current item's cells are rewritten by mark_current_item next.
    if (item.width <= 0 && previous_item != current)
        write_choice_cells(item, shown_choice(settings, previous_item), set_selected_highlight);
}

void show_mode_switch() {
    int16_t column = query_cursor_column();
    int16_t row = query_cursor_row();
    const FormItem& item = FormTable[current_item];
    draw_mode_indicator(indicator_column(item), item.row);
    move_cursor(column, row);
    // The text field editor works in this attribute; a switch inside a field
    // must leave it as it found it.
    set_current_highlight();
}

KeyCode choice_key() {
    KeyCode key = read_choice_key();
    if (take_mode_switch()) show_mode_switch();
    return key;
}

KeyCode text_key() {
    KeyCode key = read_text_key();
    if (take_mode_switch()) show_mode_switch();
    return key;
}
