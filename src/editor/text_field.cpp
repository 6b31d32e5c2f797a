// The text field editor: a one-line editor over a fixed-length Shift-JIS
// text, with overwrite and insert entry, and the step that edits a form
// field with it.
#include <cstdio>
#include <cstring>

#include "console/port.h"
#include "editor/editor.h"
#include "editor/key_table.h"
#include "items/items.h"
#include "text/sjis.h"
#include "settings/bytes.h"
#include "settings/option_state.h"
#include "settings/settings_file.h"

namespace {

// The widest field and its NUL, with room to spare.
constexpr int WORK_BUFFER_SIZE = 50;
unsigned char byte_at(const char* text, int index) { return static_cast<unsigned char>(text[index]); }

// Whether a double-byte character starts at index k.  Only a scan from the
// start can tell a lead byte from a trail byte of the same value.
bool begins_double(const char* text, int k) {
    int i = 0;
    while (i < k) i += is_lead_byte(byte_at(text, i)) ? 2 : 1;
    return i == k && is_lead_byte(byte_at(text, k));
}

// A number field has no use for letters, so the WordStar letters and the
// codes of the extended cursor keys move the cursor or leave the field.
KeyCode numeric_key(KeyCode key) {
    if (!is_byte_key(key)) return key;
    return number_letter_map.code_of(typed(ascii_upper(key_byte(key))));
}

int16_t as_int16(int value) { return static_cast<int16_t>(value); }

// How far the cursor goes back from pos over the character before it.
int step_back(const char* text, int pos) {
    if (pos >= 2 && begins_double(text, pos - 2)) return 2;
    return pos >= 1 ? 1 : 0;
}

// Where End puts the cursor: after the text's last non-blank character, or
// on the last character when the text is full to its end.
int end_position(const char* text, int n) {
    int end = n;
    while (end > 0 && text[end - 1] == ' ') end--;
    if (end < n) return end;
    int last = 0;
    for (int i = 0; i < n; i += is_lead_byte(byte_at(text, i)) ? 2 : 1) last = i;
    return last;
}

// A key that is no typed character, inside the text; false when it ends
// editing.
bool control_key(char* text, int n, int& pos, KeyCode key) {
    switch (key) {
    case KEY_BREAK: case KEY_ENTER: case KEY_ESCAPE: case KEY_UP: case KEY_DOWN:
    case KEY_PAGE_UP: case KEY_PAGE_DOWN:
        return false;
    case KEY_HOME:
        pos = 0;
        break;
    case KEY_END:
        pos = end_position(text, n);
        break;
    case KEY_DELETE:  // Ctrl+G too
        shift_line(text, as_int16(pos), is_lead_byte(byte_at(text, pos)) ? -2 : -1);
        break;
    case KEY_BACKSPACE: {
        int back = step_back(text, pos);
        pos -= back;
        if (back > 0) shift_line(text, as_int16(pos), as_int16(-back));
        break;
    }
    case KEY_LEFT:
        pos -= step_back(text, pos);
        break;
    case KEY_RIGHT:
        if (is_lead_byte(byte_at(text, pos))) {
            if (pos < n - 2) pos += 2;
        } else if (pos < n - 1) {
            pos += 1;
        }
        break;
    default:
        break;  // no action, KEY_NONE after a mode switch among them
    }
    return true;
}

void type_double(char* text, int n, int& pos, unsigned char lead, unsigned char trail, int16_t mode) {
    if (pos > n - 2) return;  // no room for both bytes on the last byte
    if (mode == EDIT_INSERT) {
        shift_line(text, as_int16(pos), 2);
    } else {
        // Over a single-byte character the new one takes that byte and the
        // next character moves right by one, so it is not cut in half.
        unsigned char under = byte_at(text, pos);
        if (is_single_byte_character(under)) shift_line(text, as_int16(pos), 1);
    }
    text[pos] = static_cast<char>(lead);
    text[pos + 1] = static_cast<char>(trail);
    if (pos < n - 2) pos += 2;
}

void type_single(char* text, int n, int& pos, unsigned char byte, int16_t mode) {
    if (pos > n - 1) return;  // an empty text
    if (mode == EDIT_INSERT) {
        shift_line(text, as_int16(pos), 1);
    } else if (pos < n - 1 && is_lead_byte(byte_at(text, pos))) {
        // Over a double-byte character: its trail byte goes too.
        shift_line(text, as_int16(pos + 1), -1);
    }
    text[pos] = static_cast<char>(byte);
    if (pos < n - 1) pos += 1;
}

void write_display_string(CellGrid& screen, const Settings& settings, int item) {
    char display[DISPLAY_STRING_MAX];
    display_string(settings, item, display);
    console_write(screen, " ");
    console_write(screen, display);
    console_write(screen, " ");
}

// A new file's columns and lines: a wrong page size must be mended before
// the field can be left.
bool page_size_accepted(CellGrid& screen, const FormItem& item, const char* text) {
    // Past the field's blank, brackets, value and unit, and one blank more.
    int16_t column = static_cast<int16_t>(item.value_column + item.width + static_cast<int>(std::strlen(item.unit)) + 5);
    move_cursor(screen, column, item.row);
    if (!page_size_valid(text)) {
        set_red(screen);
        for (int bell = 0; bell < 3; bell++) ring_bell(screen);
        console_write(screen, message_text(MESSAGE_OUT_OF_RANGE));
        console_write(screen, ".");
        set_normal(screen);
        return false;
    }
    // As wide as the message, so it goes whether or not it is shown.
    set_normal(screen);
    console_write(screen, "                     ");
    return true;
}

}  // namespace

TextFieldType field_type(int16_t item) { return is_free_text(item) ? TEXT_FREE : TEXT_NUMERIC; }

bool is_number_field(int16_t item) { return FormTable[item].width > 0 && FormTable[item].width < NUMBER_FIELD_WIDTH; }

bool field_accepts(TextFieldType type, unsigned char byte) {
    bool digit = is_digit(byte);
    switch (type) {
    case TEXT_NUMERIC:
        return digit || byte == '.' || byte == '-' || byte == '+' || byte == ' ';
    case TEXT_HEX:
        return digit || (byte >= 'A' && byte <= 'F') || (byte >= 'a' && byte <= 'f');
    case TEXT_FREE:
        break;
    }
    return true;  // everything that is not a control byte
}

void format_number(char* text, int width, bool left_aligned) {
    int value = static_cast<int>(read_decimal(text));
    char number[WORK_BUFFER_SIZE];
    std::snprintf(number, sizeof number, left_aligned ? "%-*d" : "%*d", width, value);
    std::memcpy(text, number, static_cast<size_t>(width));
    text[width] = '\0';
}

int16_t shift_line(char* buffer, int16_t pos, int16_t count) {
    size_t length = std::strlen(buffer);
    size_t at = static_cast<uint16_t>(pos);  // a negative pos is past any text
    if (at >= length) return -1;
    size_t room = length - at;
    if (count < 0) {
        size_t removed = static_cast<size_t>(-count) < room ? static_cast<size_t>(-count) : room;
        std::memmove(buffer + at, buffer + at + removed, room - removed);
        std::memset(buffer + length - removed, ' ', removed);
    } else {
        size_t inserted = static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room;
        std::memmove(buffer + at + inserted, buffer + at, room - inserted);
        std::memset(buffer + at, ' ', inserted);
        // What was pushed off the end may have been half a character.
        if (begins_double(buffer, static_cast<int>(length) - 1)) buffer[length - 1] = ' ';
    }
    return 0;
}

namespace {

// Types a character: false, with the bell and the text as it was, when the
// text it leaves could not be saved and read back as it stands.  A field
// that holds no blank inside (a file name) takes none typed at all.
bool type_character(CellGrid& screen, int16_t mode, char* text, int n, int& pos, unsigned char lead,
                    unsigned char trail, int16_t item) {
    if (item >= 0 && lead == ' ' && !file_holds_text(item, "a b")) {
        ring_bell(screen);
        return false;
    }
    char before[WORK_BUFFER_SIZE];
    std::memcpy(before, text, static_cast<size_t>(n) + 1);
    int pos_before = pos;
    if (trail) type_double(text, n, pos, lead, trail, mode);
    else type_single(text, n, pos, lead, mode);
    if (item < 0 || file_holds_text(item, text)) return true;
    std::memcpy(text, before, static_cast<size_t>(n) + 1);
    pos = pos_before;
    ring_bell(screen);
    return false;
}

}  // namespace

KeyCode Editor::edit_line(char* buffer, TextFieldType type, int16_t item) {
    const int n = static_cast<int>(std::strlen(buffer));
    const int16_t start_column = cursor_column(screen_);
    const int16_t start_row = cursor_row(screen_);
    int pos = 0;
    bool held = false;  // a key read as a second byte that was none
    KeyCode key = KEY_NONE;
    for (;;) {
        move_cursor(screen_, start_column, start_row);
        console_write(screen_, buffer);
        // In the kana and braille styles the message is told once, and the
        // field's line, with the cursor in it, is back at the next key.
        const bool styled = marks_style_ >= MARKS_KANA;
        int16_t typing_column = 0;
        if (item >= 0 && range_message_shown_ && (!styled || range_cursor_pending_))
            draw_focus_gist(message_text(MESSAGE_OUT_OF_RANGE), ATTR_RED, message_text(MESSAGE_MEND_THE_NUMBER));
        else if (item >= 0) typing_column = draw_field_focus_line(buffer, pos);
        move_cursor(screen_, static_cast<int16_t>(start_column + pos), start_row);
        if (typing_column > 0) move_cursor(screen_, typing_column, FOCUS_ROW);
        // Once, with the message new: the cursor on its gist, where a
        // reader looks first.
        if (item >= 0 && range_cursor_pending_ && choice_marks_) move_cursor(screen_, 1, FOCUS_ROW);
        range_cursor_pending_ = false;
        if (!held) key = text_key();
        held = false;
        if (type == TEXT_NUMERIC) key = numeric_key(key);
        const unsigned char byte = key_byte(key);
        if (!is_byte_key(key) || is_control_byte(byte)) {
            if (!control_key(buffer, n, pos, key)) return key;
        } else if (!field_accepts(type, byte)) {
            // refused without a sign
        } else if (is_lead_byte(byte)) {
            KeyCode trail = text_key();
            // A lead byte followed by a control key (Enter, an arrow, Escape)
            // is no character: the lead byte goes, the key is acted on, and
            // no control byte ever gets into the field.
            if (is_byte_key(trail) && is_trail_byte(key_byte(trail))) {
                type_character(screen_, edit_mode_, buffer, n, pos, byte, key_byte(trail), item);
            } else {
                key = trail;
                held = true;
            }
        } else {
            type_character(screen_, edit_mode_, buffer, n, pos, byte, 0, item);
        }
    }
}

KeyCode Editor::edit_text_field() {
    const FormItem& item = FormTable[current_item_];
    const int width = item.width;
    const bool number_field = is_number_field(current_item_);
    char* field = item_field(settings_, current_item_);
    char text[WORK_BUFFER_SIZE];
    for (;;) {
        std::memcpy(text, field, static_cast<size_t>(width));
        text[width] = '\0';
        set_current_highlight(screen_);
        // Past the blank and the "[" in front of the field.
        move_cursor(screen_, static_cast<int16_t>(item.value_column + 2), item.row);
        if (number_field) format_number(text, width, true);
        KeyCode key = edit_line(text, field_type(current_item_), current_item_);
        if (number_field) {
            range_message_shown_ = current_item_ == ITEM_NEW_FILE_SIZE && !page_size_accepted(screen_, item, text);
            range_cursor_pending_ = range_message_shown_;
            if (range_message_shown_) {
                // With the input at its end nobody can mend the value: leave
                // without storing it rather than ask for ever.
                if (port_.input_closed()) return KEY_BREAK;
                continue;
            }
            format_number(text, width, false);
        }
        as_file_gives_back(current_item_, text, static_cast<size_t>(width));
        copy_into_field(field, static_cast<size_t>(width), text);
        set_normal(screen_);
        move_cursor(screen_, item.value_column, item.row);
        write_display_string(screen_, settings_, current_item_);
        return key;
    }
}
