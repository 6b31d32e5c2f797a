// The focus line of the marks mode: the current item told again as one line
// on row 22, which no page uses.  A braille display shows a row in halves of
// 40 cells and follows the cursor; a speech reader reads the cursor's line.
// On the form itself a value right of column 40 leaves its label out of
// view, and the choices of a row run together; on this line the label and
// the selected choice stand side by side from column 1, and the cursor on
// the choice, so that one half shows one item and its value.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "form/form.h"
#include "settings/bytes.h"

namespace {

// Label and choice fit in the first half of a 40-cell display.
constexpr size_t FOCUS_HALF = 40;

// The edit mode in words: a star says nothing to speech, and braille shows
// it as a full cell.
const char* mode_word(int16_t mode) {
    return message_text(mode == EDIT_INSERT ? MESSAGE_INSERT_MODE : MESSAGE_OVERWRITE_MODE);
}

// A text without the blanks around it: where it starts, and its length.
const char* trimmed(const char* text, size_t& length) {
    while (*text == ' ') text++;
    length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') length--;
    return text;
}

const char* focus_label(int item) { return FormTable[label_item(item)].texts[0]; }

}  // namespace

// The label, shortened (never the choice) so that label, choice and their
// frame end by column 40; returns the column the choice starts in.
int16_t Editor::write_focus_label(size_t choice_length) {
    move_cursor(screen_, 1, FOCUS_ROW);
    set_normal(screen_);
    size_t length = 0;
    const char* label = trimmed(focus_label(current_item_), length);
    // " [" before the choice and "]" after it.
    size_t room = FOCUS_HALF > choice_length + 3 ? FOCUS_HALF - choice_length - 3 : 0;
    if (length > room) length = whole_character_prefix(label, room);
    screen_.put_text(label, length);
    console_write(screen_, " [");
    return static_cast<int16_t>(length + 3);
}

// After the value: a blank, then `tail` (the position, the edit mode, the
// keys) in green as the form's help line, and the rest of the row blank.
void Editor::write_focus_tail(const char* tail) {
    set_normal(screen_);
    console_write(screen_, " ");
    set_green(screen_);
    console_write(screen_, tail);
    set_normal(screen_);
    erase_line_end(screen_);
}

void Editor::draw_focus_line() {
    if (!choice_marks_) return;
    const FormItem& item = FormTable[current_item_];
    if (item.width != 0 || item.text_count < 2) return;  // a field is drawn by its editor
    const int selection = shown_choice(current_item_);
    size_t length = 0;
    const char* choice = trimmed(item.texts[selection + 1], length);
    int16_t choice_column = write_focus_label(length);
    set_current_highlight(screen_);
    screen_.put_text(choice, length);
    set_normal(screen_);
    console_write(screen_, "]");
    char position[24];
    std::snprintf(position, sizeof position, "%d/%d", selection + 1, item.text_count - 1);
    write_focus_tail(position);
    move_cursor(screen_, choice_column, FOCUS_ROW);
}

void Editor::draw_field_focus_line(const char* text) {
    if (!choice_marks_) return;
    const uint8_t attribute = screen_.attribute();  // the field's, which its editor goes on in
    const int16_t column = cursor_column(screen_), row = cursor_row(screen_);
    const FormItem& item = FormTable[current_item_];
    // A field's text may take the whole half: its label is not shortened.
    write_focus_label(0);
    set_current_highlight(screen_);
    console_write(screen_, text);
    set_normal(screen_);
    console_write(screen_, "]");
    console_write(screen_, item.unit ? item.unit : "");
    write_focus_tail(mode_word(edit_mode_));
    move_cursor(screen_, column, row);
    screen_.set_attribute(attribute);
}

void Editor::draw_focus_gist(const char* gist, uint8_t colour, const char* keys) {
    if (!choice_marks_) return;
    const uint8_t attribute = screen_.attribute();
    move_cursor(screen_, 1, FOCUS_ROW);
    screen_.set_attribute(colour);
    console_write(screen_, gist);
    write_focus_tail(keys);
    move_cursor(screen_, 1, FOCUS_ROW);
    screen_.set_attribute(attribute);
}
