// The option letters, in the order in which the writer puts them on the
// line, each with the field it sets and the item that shows it.  Most
// letters switch one field and are written once when their item differs
// from the default; the rest, whose reading takes the next byte or whose
// writing depends on another letter, have their rules in code below.
#include "settings/option_table.h"

#include "settings/bytes.h"
#include "settings/read_report.h"

#include <cstdio>
#include <cstring>

namespace {

using S = OptionState;

void data_format_to_form(const OptionState& s, Settings& out);
void key_input_to_form(const OptionState& s, Settings& out);
void braille_to_form(const OptionState& s, Settings& out);
void page_size_to_form(const OptionState& s, Settings& out);
void beep_column_to_form(const OptionState& s, Settings& out);
void speech_to_form(const OptionState& s, Settings& out);
void pin_display_to_form(const OptionState& s, Settings& out);
void baud_rate_to_form(const OptionState& s, Settings& out);
void data_drive_to_form(const OptionState& s, Settings& out);
void data_check_to_form(const OptionState& s, Settings& out);
void dictionary_to_form(const OptionState& s, Settings& out);
void write_data_format(const Settings& s, LineWriter& w);
void write_key_input(const Settings& s, LineWriter& w);
void write_braille_layout(const Settings& s, LineWriter& w);
void write_page_size(const Settings& s, LineWriter& w);
void write_beep_column(const Settings& s, LineWriter& w);
void write_speech(const Settings& s, LineWriter& w);
void write_pin_display(const Settings& s, LineWriter& w);
void write_baud_rate(const Settings& s, LineWriter& w);
void write_data_drive(const Settings& s, LineWriter& w);
void write_data_check(const Settings& s, LineWriter& w);
void write_dictionary(const Settings& s, LineWriter& w);
void write_quoted_text(const Settings& s, LineWriter& w);

// The items that a letter switches between their two choices, as the list
// of items gives them (FORM_SWITCH): the letter, the item, its default.
struct SwitchRow {
    unsigned char letter;
    ItemName item;
    int16_t by_default;
};
constexpr SwitchRow switch_rows[] = {
#define FORM_ITEM(...)
#define FORM_SETTING(...)
#define FORM_PRINT_OPTION(...)
#define FORM_SWITCH(id, name, field, letter, by_default, ...) {letter, id, by_default},
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
#undef FORM_PRINT_OPTION
#undef FORM_SWITCH
};

// The letter of a switch, at its place on the line.
constexpr OptionLetter on_off(unsigned char letter) {
    for (const SwitchRow& row : switch_rows)
        if (row.letter == letter) return {letter, nullptr, LETTER_SWITCH, 0, 0, SHOW_SWITCH, row.item, row.by_default, nullptr, nullptr};
    return {letter, nullptr, LETTER_CODE, 0, 0, SHOW_NONE, NO_ITEM, 0, nullptr, nullptr};
}
// A letter with rules of its own, and the code that shows and writes its item.
constexpr OptionLetter code(unsigned char letter, int16_t S::*field, ItemName item,
                            void (*to_form)(const OptionState&, Settings&),
                            void (*write)(const Settings&, LineWriter&)) {
    return {letter, field, LETTER_CODE, 0, 0, SHOW_CODE, item, 0, to_form, write};
}

}  // namespace

constexpr OptionLetter option_letters[] = {
    // "D" counts: one or two letters give the second choice (see data_format_to_form).
    {'D', &S::display_format_count, LETTER_COUNTED, 0, 7, SHOW_CODE, ITEM_DATA_FORMAT, 0, data_format_to_form,
     write_data_format},
    on_off(':'),
    on_off('F'),
    on_off('G'),
    // "T": 17 screen lines, "２０行", instead of 22 with the status lines.
    on_off('T'),
    on_off(0xB7),  // ｷ
    on_off('X'),
    on_off('@'),
    // "Q" with the method's digit and the follow level's (ITEM_FOLLOW_LEVEL).
    code('Q', &S::key_input_method, ITEM_KEY_INPUT_METHOD, key_input_to_form, write_key_input),
    // "R" sets the six-dot layout as well, so the letters "K" come after it.
    code('R', &S::braille_raised, ITEM_BRAILLE_FACE, braille_to_form, write_braille_layout),
    {'K', &S::six_dot_layout, LETTER_COUNTED, 0, 5, SHOW_NONE, ITEM_SIX_DOT_LAYOUT, 0, nullptr, nullptr},
    on_off('S'),
    on_off('#'),
    on_off('B'),
    on_off('O'),
    on_off('P'),
    // "N" and the columns and lines as one number, "N2830".
    code('N', &S::new_file_columns, ITEM_NEW_FILE_SIZE, page_size_to_form, write_page_size),
    on_off('A'),
    on_off('C'),
    // "." and the column as a number.
    code('.', &S::cursor_beep_column, ITEM_CURSOR_BEEP_COLUMN, beep_column_to_form, write_beep_column),
    // "V" counts the device; a digit 1 to 5 right after one is the speed (ITEM_SPEECH_SPEED).
    code('V', &S::speech_device, ITEM_SPEECH_DEVICE, speech_to_form, write_speech),
    {'Y', &S::reading_mode, LETTER_COUNTED, 0, 2, SHOW_COUNT, ITEM_READING_MODE, 0, nullptr, nullptr},
    on_off('I'),
    on_off('Z'),
    on_off(','),
    on_off('!'),
    // "J" (B.Note) and "ﾊ" (Canon) share the pin display control, so the
    // model (ITEM_PIN_DISPLAY) and direct display (ITEM_PIN_DIRECT_DISPLAY) are read together.
    code('J', &S::pin_display_control, ITEM_PIN_DISPLAY, pin_display_to_form, write_pin_display),
    {0xCA, &S::canon_display, LETTER_CODE, 0, 0, SHOW_NONE, ITEM_PIN_DISPLAY, 0, nullptr, nullptr},  // ﾊ
    // "(" and the speed's digit; written always, so the line never is "/" alone.
    code('(', &S::baud_rate_choice, ITEM_BAUD_RATE, baud_rate_to_form, write_baud_rate),
    on_off(0xC0),  // ﾀ
    // "[" and the drive letter.
    code('[', &S::data_drive, ITEM_DATA_DRIVE, data_drive_to_form, write_data_drive),
    // Two switches, one item: "ﾁ" the long-vowel check, "ｳ" the u-sound check.
    {0xC1, &S::check_long_vowel, LETTER_TOGGLE, 0, 1, SHOW_CODE, ITEM_DATA_CHECK, 0, data_check_to_form,
     write_data_check},
    {0xB3, &S::check_u_sound, LETTER_TOGGLE, 0, 1, SHOW_NONE, ITEM_DATA_CHECK, 0, nullptr, nullptr},
    on_off('E'),
    on_off('W'),
    // The search dictionary: "]" and its digit is what we write; "{" is read as well.
    code(']', &S::search_dictionary, ITEM_SEARCH_DICTIONARY, dictionary_to_form, write_dictionary),
    {'{', &S::search_dictionary, LETTER_CODE, 0, 0, SHOW_NONE, ITEM_SEARCH_DICTIONARY, 0, nullptr, nullptr},
    on_off('_'),
    on_off(0xB1),  // ｱ
    on_off('%'),
    on_off('='),
    // The quoted text comes last: everything up to the closing "'" is text.
    {'\'', nullptr, LETTER_CODE, 0, 0, SHOW_CODE, NO_ITEM, 0, nullptr, write_quoted_text},
    // "L" takes the next byte with it and sets nothing here.
    {'L', nullptr, LETTER_CODE, 0, 0, SHOW_NONE, NO_ITEM, 0, nullptr, nullptr},
};
const int OPTION_LETTER_COUNT = static_cast<int>(sizeof option_letters / sizeof option_letters[0]);

namespace {

// Every switch of the list of items has its place on the line, once.
constexpr bool every_switch_placed_once() {
    for (const SwitchRow& row : switch_rows) {
        int places = 0;
        for (const OptionLetter& letter : option_letters)
            if (letter.rule == LETTER_SWITCH && letter.item == row.item) places++;
        if (places != 1) return false;
    }
    return true;
}
static_assert(every_switch_placed_once(), "each FORM_SWITCH has one on_off() in the table of letters");

}  // namespace

namespace {

constexpr LetterDispatch make_dispatch() {
    LetterDispatch d{};
    for (const OptionLetter& letter : option_letters) d.row[letter.letter] = &letter;
    // Lower-case letters act as their capitals.
    for (int c = 'a'; c <= 'z'; c++) d.row[c] = d.row[c - 32];
    return d;
}

}  // namespace

// Made when the program is built.
constexpr LetterDispatch letter_dispatch = make_dispatch();

namespace {

void put_number(Settings& out, ItemName item, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    copy_into_field(item_field(out, item), static_cast<size_t>(FormTable[item].width), text);
}

// ---- the settings, from the letters' state

// 0, 1 and 2 letters "D" give the choices 0, 1 and 1; 3 to 7 give 2 to 6.
void data_format_to_form(const OptionState& s, Settings& out) {
    out.data_format = static_cast<int16_t>(s.display_format_count > 1 ? s.display_format_count - 1
                                                                      : s.display_format_count);
}

void key_input_to_form(const OptionState& s, Settings& out) {
    out.key_input_method = s.key_input_method;
    out.follow_level = s.follow_level;
}

void braille_to_form(const OptionState& s, Settings& out) {
    out.braille_face = s.braille_raised != 0 ? BRAILLE_RAISED : BRAILLE_SUNKEN;
    out.six_dot_layout = s.six_dot_layout;
}

void page_size_to_form(const OptionState& s, Settings& out) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", s.new_file_columns % 100, s.new_file_lines % 100);
    copy_into_field(out.new_file_size.bytes, 4, text);
}

void beep_column_to_form(const OptionState& s, Settings& out) {
    put_number(out, ITEM_CURSOR_BEEP_COLUMN, "%2d", s.cursor_beep_column);
}

void speech_to_form(const OptionState& s, Settings& out) {
    out.speech_device = s.speech_device;
    out.speech_speed = s.speech_speed;
}

// Canon has a choice of its own; without B.Note control direct display is
// "しない".
void pin_display_to_form(const OptionState& s, Settings& out) {
    out.pin_display = s.canon_display != 0 ? int16_t{PIN_CANON} : s.pin_display_model;
    out.pin_direct_display = s.pin_display_control == 0 ? DIRECT_NOT_CONTROLLED
                             : s.direct_display != 0    ? DIRECT_ON
                                                        : DIRECT_OFF;
}

void baud_rate_to_form(const OptionState& s, Settings& out) { out.baud_rate = s.baud_rate_choice; }

// Choice 0 is no drive of its own (-1), then A to P.
void data_drive_to_form(const OptionState& s, Settings& out) {
    out.data_drive = static_cast<int16_t>(s.data_drive == -1 ? DRIVE_NONE : DRIVE_A + s.data_drive);
}

void data_check_to_form(const OptionState& s, Settings& out) {
    out.data_check = s.check_u_sound == 0 && s.check_long_vowel == 0 ? CHECK_STANDARD
                     : s.check_u_sound == 1                          ? CHECK_U_SOUND
                                                                     : CHECK_LONG_VOWEL;
}

void dictionary_to_form(const OptionState& s, Settings& out) { out.search_dictionary = s.search_dictionary; }

// ---- the letters, from the settings

void write_data_format(const Settings& s, LineWriter& w) {
    if (s.data_format >= 1) w.repeat('D', s.data_format + 1);
}

void write_key_input(const Settings& s, LineWriter& w) {
    int method = s.key_input_method, follow = s.follow_level;
    const int default_follow = default_option_state.follow_level;
    if (method == 0) {
        if (follow == default_follow) return;
        w.put("Q0");
        w.put(static_cast<char>('0' + follow));
        return;
    }
    w.put('Q');
    w.put(static_cast<char>('0' + method));
    if (follow != default_follow) w.put(static_cast<char>('0' + follow));
}

void write_braille_layout(const Settings& s, LineWriter& w) {
    int layout = s.six_dot_layout;
    if (s.braille_face != BRAILLE_RAISED) {
        // "R" sets the layout to 1 when read; the count of "K" wraps after 5.
        w.put('R');
        w.repeat('K', layout >= 1 ? layout - 1 : 5);
    } else {
        w.repeat('K', layout);
    }
}

void write_page_size(const Settings& s, LineWriter& w) {
    long page_size = field_number(s, ITEM_NEW_FILE_SIZE);
    if (page_size != PAGE_SIZE_DEFAULT) {
        w.put('N');
        w.number(page_size);
    }
}

void write_beep_column(const Settings& s, LineWriter& w) {
    long column = field_number(s, ITEM_CURSOR_BEEP_COLUMN);
    if (column >= 1) {
        w.put('.');
        w.number(column);
    }
}

// The speed digit follows the last "V", which is where it is read.
void write_speech(const Settings& s, LineWriter& w) {
    w.repeat('V', s.speech_device);
    if (s.speech_device >= 1) w.put(static_cast<char>('1' + s.speech_speed));
}

void write_pin_display(const Settings& s, LineWriter& w) {
    if (s.pin_display == PIN_NONE) return;
    if (s.pin_display == PIN_CANON) {
        w.put('\xCA');  // ﾊ
        return;
    }
    w.put(s.pin_direct_display == DIRECT_OFF ? 'j' : 'J');
    // The B.Note models by their digit; the automatic choice has none.
    static const char* const model_digit[] = {"", "4", "2", "6"};
    w.put(model_digit[s.pin_display]);
}

void write_baud_rate(const Settings& s, LineWriter& w) {
    static const char baud_digit[] = {'1', '2', '4', '9', '0'};
    w.put('(');
    w.put(baud_digit[s.baud_rate]);
}

void write_data_drive(const Settings& s, LineWriter& w) {
    if (s.data_drive != DRIVE_NONE) {
        w.put('[');
        w.put(static_cast<char>('A' + s.data_drive - DRIVE_A));
    }
}

void write_data_check(const Settings& s, LineWriter& w) {
    if (s.data_check == CHECK_LONG_VOWEL) w.put('\xC1');  // ﾁ
    if (s.data_check == CHECK_U_SOUND) w.put('\xB3');     // ｳ
}

void write_dictionary(const Settings& s, LineWriter& w) {
    if (s.search_dictionary != default_option_state.search_dictionary) {
        w.put(']');
        w.put(static_cast<char>('0' + s.search_dictionary));
    }
}

void write_quoted_text(const Settings& s, LineWriter& w) {
    char text[QUOTED_TEXT_MAX + 1];
    std::memcpy(text, s.quoted_text, sizeof text);
    if (trim_trailing_spaces(text) > 0) {
        w.put('\'');
        w.put(text);
        w.put('\'');
    }
}

// ---- reading the code letters

void toggle_field(int16_t& field) { field = static_cast<int16_t>(field == 0); }

// The quoted text after "'": up to the closing "'" or 64 bytes.  Returns the
// index at which scanning goes on.
size_t read_quoted_text(OptionState& s, const unsigned char* line, size_t i, ReadListener* heard) {
    size_t start = i + 1;
    const char* text = reinterpret_cast<const char*>(line + start);
    size_t n = strnlen(text, 64);
    if (const void* quote = std::memchr(text, '\'', n)) n = static_cast<size_t>(static_cast<const char*>(quote) - text);
    std::memcpy(s.quoted_text, line + start, n);
    s.quoted_text[n] = '\0';
    size_t next = start + n;
    // The closing quote is consumed even right after 64 bytes, so that a
    // written 64-byte text reads back instead of opening a new quote.
    if (line[next] == '\'') return next + 1;
    if (line[next] != '\0') note_read(heard, READ_QUOTED_TEXT_CUT);
    return next;
}

}  // namespace

// Written without branches: in a long text "J" comes often, and what
// follows it is anyone's guess.
void read_pin_display_letter(OptionState& s, unsigned char raw, unsigned char next) {
    const int16_t control = is_digit(next) ? int16_t{1} : static_cast<int16_t>(s.pin_display_control == 0);
    const int16_t model = static_cast<int16_t>(next == '2' ? 2 : next == '4' ? 1 : next == '6' ? 3 : 0);
    s.pin_display_control = control;
    s.direct_display = raw == 'j' ? 0 : 1;
    s.pin_display_model = control == 1 ? model : s.pin_display_model;
}

namespace {

void read_q(OptionState& s, unsigned char next, unsigned char after) {
    s.key_input_method = static_cast<int16_t>(next == '1' ? 1 : next == '2' ? 2 : next == '3' ? 3 : 0);
    if (is_digit(next) && after >= '0' && after <= '3') s.follow_level = static_cast<int16_t>(after - '0');
}

int16_t baud_choice(unsigned char digit) {
    switch (digit) {
    case '1': return 0;
    case '2': return 1;
    case '4': return 2;
    case '9': return 3;
    case '0': return 4;
    default: return 0;
    }
}

}  // namespace

void LineWriter::number(long n) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", n);
    put(text);
}

size_t read_code_letter(OptionState& s, const unsigned char* line, size_t i, unsigned char letter,
                        ReadListener* heard) {
    const unsigned char next = line[i + 1];
    switch (letter) {
    case 'J': read_pin_display_letter(s, line[i], next); break;
    case 'L': return next != '\0' ? i + 2 : i + 1;
    case 'N':
        if (next == '\0') {
            note_read(heard, READ_LETTER_WITHOUT_VALUE);
            return i + 1;
        }
        if (!check_page_size(s, reinterpret_cast<const char*>(line + i + 1))) note_read(heard, READ_PAGE_SIZE_REFUSED);
        return i + 2;
    case 'Q': read_q(s, next, next != '\0' ? line[i + 2] : '\0'); break;
    case 'R':
        toggle_field(s.braille_raised);
        if (s.braille_raised == 0) s.six_dot_layout = 1;
        break;
    case 'V':
        s.speech_device = static_cast<int16_t>(s.speech_device >= 7 ? 0 : s.speech_device + 1);
        if (next >= '1' && next <= '5') {
            s.speech_speed = static_cast<int16_t>(next - '1');
            return i + 2;
        }
        break;
    case '\'': return read_quoted_text(s, line, i, heard);
    case '(':
        if (is_digit(next)) {
            s.baud_rate_choice = baud_choice(next);
            return i + 2;
        }
        s.baud_rate_choice = 0;
        break;
    case '.': {
        // The number is read where the '.' ends, its line's end too: no
        // digits there read as 0, as every number of the file does, so a
        // '.' with none sets the beep column to 0 wherever it stands.
        bool digits = false;
        long n = read_decimal(reinterpret_cast<const char*>(line + i + 1), &digits);
        if (!digits) note_read(heard, READ_DOT_WITHOUT_DIGITS);
        // Only what fits the two-character field is taken.
        if (n >= -9 && n <= 99) s.cursor_beep_column = static_cast<int16_t>(n);
        else note_read(heard, READ_OPTION_VALUE_OUT_OF_RANGE);
        return next != '\0' ? i + 2 : i + 1;
    }
    case '[': {
        unsigned char drive = ascii_upper(next);
        if (drive >= 'A' && drive <= 'Z') {
            int position = drive - 'A';
            if (position > 15) note_read(heard, READ_DRIVE_OUT_OF_RANGE);
            s.data_drive = static_cast<int16_t>(position <= 15 ? position : -1);
            return i + 2;
        }
        break;
    }
    case ']':
    case '{':
        if (next >= '0' && next <= '2') s.search_dictionary = static_cast<int16_t>(next - '0');
        break;
    case 0xCA:  // ﾊ
        toggle_field(s.canon_display);
        s.pin_display_control = s.canon_display;
        break;
    default: break;
    }
    return i + 1;
}

void letters_to_settings(const OptionState& letters, Settings& out) {
    for (int i = 0; i < OPTION_LETTER_COUNT; i++) {
        const OptionLetter& row = option_letters[i];
        switch (row.show) {
        case SHOW_SWITCH: set_choice(out, row.item, row.by_default ^ letters.switched[row.item]); break;
        case SHOW_COUNT: set_choice(out, row.item, letters.*row.field); break;
        case SHOW_CODE:
            if (row.to_form) row.to_form(letters, out);
            break;
        case SHOW_NONE: break;
        }
    }
    std::memcpy(out.quoted_text, letters.quoted_text, sizeof out.quoted_text);
}
