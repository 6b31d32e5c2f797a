// The text field editor fed a random key stream through the scripted console.
//
// Input: byte 0 picks the text field, byte 1 holds flags, the next `width`
// bytes are the field's value before editing (control bytes, which no field
// ever holds, become blanks), and the rest are the keys.
//   flag 0x01  insert mode at the start (else overwrite)
//   flag 0x02  every Escape and break is typed alone, after a pause, so
//              that it is not read together with the key behind it
//   flag 0x04  edit_line alone on the field's bytes, with the type given by
//              (flags >> 3) % 3, instead of the whole text field step
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/scripted_port.h"
#include "editor/editor.h"
#include "settings/settings_file.h"
#include "fuzz_checks.h"
#include "settings/bytes.h"
#include "settings/option_state.h"
#include "settings/options.h"
#include "items/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The option letters read, as the file reader keeps them.
static OptionState letters_read = default_option_state;

namespace {

using fuzz::require;

const int16_t text_items[] = {
    ITEM_TAB_POSITIONS, ITEM_NEW_FILE_SIZE, ITEM_USER_DICTIONARY, ITEM_HELP_FILE_1, ITEM_HELP_FILE_2,
    ITEM_HELP_FILE_3,   ITEM_F4_GUIDE,      ITEM_F4_COMMAND,      ITEM_F5_GUIDE,    ITEM_F5_COMMAND,
    ITEM_LEFT_MARGIN,   ITEM_COPIES,        ITEM_PAGE_LINES,      ITEM_CURSOR_BEEP_COLUMN,
};
constexpr int16_t PAGE_SIZE_ITEM = ITEM_NEW_FILE_SIZE;

struct Case {
    int16_t item;
    bool insert;
    bool escapes_alone;
    bool line_only;
    TextFieldType type;
    std::string field;
    std::string keys;
};

Case read_case(const uint8_t* data, size_t size) {
    Case c{};
    c.item = text_items[data[0] % (sizeof text_items / sizeof text_items[0])];
    c.insert = (data[1] & 0x01) != 0;
    c.escapes_alone = (data[1] & 0x02) != 0;
    c.line_only = (data[1] & 0x04) != 0;
    c.type = c.line_only ? static_cast<TextFieldType>((data[1] >> 3) % 3) : field_type(c.item);
    const size_t width = static_cast<size_t>(FormTable[c.item].width);
    size_t i = 2;
    for (; i < size && c.field.size() < width; i++) {
        c.field.push_back(is_control_byte(data[i]) ? ' ' : static_cast<char>(data[i]));
    }
    c.field.resize(width, ' ');
    c.keys.assign(reinterpret_cast<const char*>(data) + i, size - i);
    return c;
}

// The keys, typed all at once or with a pause after each Escape and break.
void type_keys(ScriptedPort& port, const Case& c) {
    if (!c.escapes_alone) {
        port.type(c.keys);
        return;
    }
    std::string burst;
    for (char k : c.keys) {
        burst.push_back(k);
        if (k == '\x1B' || k == '\x03') {
            port.type(burst);
            burst.clear();
        }
    }
    if (!burst.empty()) port.type(burst);
}

bool ends_editing(KeyCode key) {
    return key == KEY_BREAK || key == KEY_ENTER || key == KEY_ESCAPE || key == KEY_UP || key == KEY_DOWN;
}

bool accepted(TextFieldType type, unsigned char b) {
    bool digit = b >= '0' && b <= '9';
    if (type == TEXT_NUMERIC) return digit || b == '.' || b == '-' || b == '+' || b == ' ';
    if (type == TEXT_HEX) return digit || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
    return !is_control_byte(b);
}

// The codes the key readers make of other bytes (cursor keys, delete, the
// mode switch), and the break that the scripted console gives once its keys
// have run out.
bool reader_code(unsigned char b) {
    return (b >= KEY_RIGHT && b <= KEY_DOWN) || b == KEY_DELETE || b == KEY_NONE || b == KEY_BACKSPACE ||
           b == KEY_BREAK;
}

// Every byte of the result was in the field before, or is a blank, or is a
// byte the type accepts that was typed.  A double-byte character's second
// byte is taken as it comes, so in a free field it may also be a key code.
void check_bytes_came_from_input(const Case& c, const std::string& result) {
    for (char r : result) {
        unsigned char b = static_cast<unsigned char>(r);
        if (b == ' ' || c.field.find(r) != std::string::npos) continue;
        if (c.type == TEXT_FREE && reader_code(b)) continue;
        require(c.keys.find(r) != std::string::npos);
        require(c.type == TEXT_FREE || accepted(c.type, b));
    }
}

std::string right_aligned_number(const std::string& text, int width) {
    char number[32];
    std::snprintf(number, sizeof number, "%*d", width, static_cast<int>(read_decimal(text.c_str())));
    return number;
}

// A number field is stored as its number, right-aligned; item 23 only with a
// page size that passes the check, or unchanged when the input ended first.
void check_number_field(const Case& c, const std::string& result) {
    const int width = static_cast<int>(c.field.size());
    if (c.item == PAGE_SIZE_ITEM && result == c.field) return;
    require(result == right_aligned_number(result, width));
    if (c.item == PAGE_SIZE_ITEM) require(check_page_size(letters_read, result.c_str()));
}

// The display strings of all items, to see that editing one field touches
// no other.
std::string all_display_strings() {
    std::string all;
    for (int i = 0; i < FORM_ITEM_COUNT; i++)
        if (is_text_field(i)) all += fuzz::shown_field(form_settings, i);
    return all;
}

void run_text_field_step(const Case& c, ScriptedPort& port, Editor& editor) {
    std::memcpy(item_field(form_settings, c.item), c.field.data(), c.field.size());
    std::string others = all_display_strings();
    const KeyCode key = editor.edit_text_field();
    require(ends_editing(key));
    fuzz::check_form(form_settings);
    std::string result(item_field(form_settings, c.item), c.field.size());
    std::memcpy(item_field(form_settings, c.item), c.field.data(), c.field.size());
    require(all_display_strings() == others);
    std::memcpy(item_field(form_settings, c.item), result.data(), result.size());

    if (c.field.size() < NUMBER_FIELD_WIDTH) check_number_field(c, result);
    else check_bytes_came_from_input(c, result);
    // A page size still out of range when the keys have run out is left
    // as it was, without showing the item again.
    if (c.item == PAGE_SIZE_ITEM && key == KEY_BREAK && port.input_closed() && result == c.field) return;
    // The item is shown again with its new value, in the normal attribute,
    // and the cursor right after it.
    const FormItem& item = FormTable[c.item];
    const std::string shown = " " + fuzz::shown_field(form_settings, c.item) + " ";
    const CellGrid& screen = port.screen();
    std::string cells;
    const int end = item.value_column + static_cast<int>(shown.size());
    for (int column = item.value_column; column < end && column <= CellGrid::COLUMNS; column++) {
        const ScreenCell& cell = screen.cell(column, item.row);
        require(cell.attribute == ATTR_NORMAL);
        if (cell.kind == CELL_TRAIL_HALF) continue;
        cells += static_cast<char>(cell.lead);
        if (cell.kind == CELL_LEAD_HALF) cells += static_cast<char>(cell.trail);
    }
    require(cells == shown);
    require(screen.column() == end && screen.row() == item.row);
    require(screen.attribute() == ATTR_NORMAL);
}

void run_edit_line(const Case& c, Editor& editor) {
    char buffer[64];
    std::memcpy(buffer, c.field.data(), c.field.size());
    buffer[c.field.size()] = '\0';
    move_cursor(editor.screen(), 10, 7);
    const KeyCode key = editor.edit_line(buffer, c.type);
    require(ends_editing(key));
    require(std::strlen(buffer) == c.field.size());  // the length never changes
    check_bytes_came_from_input(c, std::string(buffer, c.field.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    form_settings = default_settings();
    fuzz::remember_field_tails();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    form_settings = default_settings();
    const Case c = read_case(data, size);
    ScriptedPort port;
    type_keys(port, c);
    SettingsFile file;
    Editor editor(port, form_settings, file);
    editor.set_current_item(c.item);
    editor.set_edit_mode(c.insert ? EDIT_INSERT : EDIT_OVERWRITE);
    if (c.line_only) run_edit_line(c, editor);
    else run_text_field_step(c, port, editor);
    return 0;
}
