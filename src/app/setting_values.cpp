#include "app/setting_values.h"

#include "editor/editor.h"
#include "items/items.h"
#include "items/setting_names.h"
#include "text/sjis.h"
#include "settings/bytes.h"
#include "settings/option_state.h"
#include "settings/settings_file.h"

#include <cstdio>
#include <cstring>

namespace {

int item_of(int index) { return setting_names[index].item; }

// The setting of a form item (every choice and field but the navigation
// rows has one).
int setting_of_item(int item) {
    for (int i = 0; i < SETTING_NAME_COUNT; i++)
        if (setting_names[i].item == item) return i;
    return -1;
}

bool is_blank(unsigned char b) { return b == ' '; }
char ascii_lower(unsigned char b) { return static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b); }

// Whether two texts are the same once blanks are left out and ASCII letters
// are compared without case: "する" is "す  る", "bn 40a" is "BN 40A".  A
// double-byte character is compared whole, since its second byte may be an
// ASCII letter's.
bool loosely_equal(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;;) {
        while (is_blank(*p)) p++;
        while (is_blank(*q)) q++;
        if (*p == '\0' || *q == '\0') return *p == *q;
        if (is_lead_byte(*p)) {
            if (p[0] != q[0] || p[1] != q[1] || p[1] == '\0') return false;
            p += 2;
            q += 2;
            continue;
        }
        if (ascii_upper(*p) != ascii_upper(*q)) return false;
        p++;
        q++;
    }
}

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// A number or a choice without the blanks and tabs around it, which a value
// copied from a listing, a table or a script so often brings along; they
// belong to no number and to no choice's text (a text field keeps them, as
// --list prints them).  A value too long for any choice is kept as it is,
// to be refused.
struct Unpadded {
    explicit Unpadded(const char* value) : text(value) {
        while (is_blank_or_tab(*value)) value++;
        size_t length = std::strlen(value);
        while (length > 0 && is_blank_or_tab(value[length - 1])) length--;
        if (length >= sizeof copy) return;
        std::memcpy(copy, value, length);
        copy[length] = '\0';
        text = copy;
    }
    Unpadded(const Unpadded&) = delete;
    Unpadded& operator=(const Unpadded&) = delete;
    const char* text;
    char copy[SETTING_VALUE_SIZE];
};

bool all_digits(const char* text) {
    if (*text == '\0') return false;
    for (; *text; text++)
        if (!is_digit(static_cast<unsigned char>(*text))) return false;
    return true;
}

SetResult set_choice_text(Settings& settings, int item, const char* value) {
    const FormItem& f = FormTable[item];
    const int choices = f.text_count - 1;
    int chosen = -1;
    // Digits are a position; a number past the last one may still be a
    // choice's text (" 9600 ").
    bool digits = all_digits(value);
    if (digits && read_decimal(value) < choices) chosen = static_cast<int>(read_decimal(value));
    for (int i = 0; i < choices && chosen < 0; i++)
        if (std::strcmp(f.texts[i + 1], value) == 0) chosen = i;
    for (int i = 0; i < choices && chosen < 0; i++)
        if (loosely_equal(f.texts[i + 1], value)) chosen = i;
    if (chosen < 0) return digits ? SET_NO_SUCH_POSITION : SET_NOT_A_CHOICE;
    set_choice(settings, item, chosen);
    return SET_OK;
}

// The bytes of a text, character by character: no control byte, every lead
// byte with its second byte, every byte one the field takes.  *at is the
// offset of the byte refused.
SetResult check_characters(const char* value, TextFieldType type, size_t* at) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value);
    for (; *p; p++) {
        *at = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(value));
        if (is_control_byte(*p)) return SET_CONTROL_CHARACTER;
        if (!field_accepts(type, *p)) return SET_NOT_FOR_FIELD;
        if (is_lead_byte(*p)) {
            if (!is_trail_byte(p[1])) return SET_HALF_CHARACTER;
            p++;
        }
    }
    return SET_OK;
}

SetResult check_length(const char* value, size_t width) {
    if (trimmed_length(value) <= width) return SET_OK;
    return whole_character_prefix(value, width) < width ? SET_CUT_INSIDE_CHARACTER : SET_TOO_LONG;
}

// The option line's quoted text ends at a single quote or at the line's end.
SetResult check_quoted_text(const char* value, size_t* at) {
    for (const char* p = value; *p; p++) {
        *at = static_cast<size_t>(p - value);
        if (*p == '\'') return SET_SINGLE_QUOTE;
        if (*p == '\r' || *p == '\n' || *p == 0x1A) return SET_LINE_END;
    }
    return SET_OK;
}

// Whether the saved file gives a field's `width` bytes back as they are
// (the file's readers drop the blanks in front of some texts and pass over
// some numbers).
bool given_back_as_is(int item, const char* text, size_t width) {
    char given[FIELD_MAX_WIDTH + 1];
    std::memcpy(given, text, width);
    given[width] = '\0';  // a number is read up to its first other byte
    as_file_gives_back(item, given, width);
    return std::memcmp(given, text, width) == 0;
}

// A number as the editor stores it once the field is left: right-aligned in
// the field's width.
void stored_number(int item, long n, char* text) {
    std::snprintf(text, FIELD_MAX_WIDTH + 1, "%ld", n);
    format_number(text, FormTable[item].width, false);
}

bool number_given_back(int item, long n) {
    char text[FIELD_MAX_WIDTH + 1];
    stored_number(item, n, text);
    return given_back_as_is(item, text, static_cast<size_t>(FormTable[item].width));
}

// A number field's value: blanks, an optional sign, digits and blanks, as
// the editor stores it once the field is left, right-aligned.
SetResult set_number(Settings& settings, int item, const char* value) {
    const char* p = value;
    while (is_blank(static_cast<unsigned char>(*p))) p++;
    if (*p == '+' || *p == '-') p++;
    const char* digits = p;
    while (is_digit(static_cast<unsigned char>(*p))) p++;
    const char* end = p;
    while (is_blank(static_cast<unsigned char>(*p))) p++;
    if (end == digits || *p != '\0') return SET_NOT_A_NUMBER;
    long n = read_decimal(value);
    if (item == ITEM_NEW_FILE_SIZE) {
        if (!page_size_valid(value)) return SET_PAGE_SIZE_REFUSED;
    } else {
        long low, high;
        setting_number_range(setting_of_item(item), &low, &high);
        if (n < low || n > high) return SET_OUT_OF_RANGE;
    }
    char text[FIELD_MAX_WIDTH + 1];
    stored_number(item, n, text);
    std::memcpy(item_field(settings, item), text, static_cast<size_t>(FormTable[item].width));
    return SET_OK;
}

// The offset of the first `c` in the value (there is one).
size_t offset_of(const char* value, char c) { return static_cast<size_t>(std::strchr(value, c) - value); }

SetResult set_text(Settings& settings, int item, const char* value, size_t* at) {
    const size_t width = static_cast<size_t>(FormTable[item].width);
    SetResult r = check_characters(value, field_type(static_cast<int16_t>(item)), at);
    if (r == SET_OK) r = check_length(value, width);
    if (r != SET_OK) return r;
    char text[FIELD_MAX_WIDTH + 1];
    std::memset(text, ' ', width);
    std::memcpy(text, value, trimmed_length(value));
    // What reading the saved file would not give back: blanks in front that
    // it drops, a blank or a double quote where it ends the text.
    *at = 0;
    if (!given_back_as_is(item, text, width)) return SET_LEADING_BLANK;
    if (!file_holds_text(item, value)) {
        if (value[0] == ' ' && !file_holds_text(item, "1 1")) return SET_LEADING_BLANK;
        const bool quote = std::strchr(value, '"') != nullptr;
        *at = offset_of(value, quote ? '"' : ' ');
        return quote ? SET_DOUBLE_QUOTE : SET_BLANK;
    }
    std::memcpy(item_field(settings, item), text, width);
    return SET_OK;
}

SetResult set_quoted_text(Settings& settings, const char* value, size_t* at) {
    // Any byte but the line's end and the closing quote is kept as read.
    SetResult r = check_length(value, QUOTED_TEXT_MAX);
    if (r == SET_OK) r = check_quoted_text(value, at);
    if (r != SET_OK) return r;
    size_t n = trimmed_length(value);
    std::memcpy(settings.quoted_text, value, n);
    settings.quoted_text[n] = '\0';
    return SET_OK;
}

}  // namespace

SettingKind setting_kind(int index) {
    int item = item_of(index);
    if (item < 0) return SETTING_QUOTED_TEXT;
    if (is_choice_item(item)) return SETTING_CHOICE;
    return is_number_field(static_cast<int16_t>(item)) ? SETTING_NUMBER : SETTING_TEXT;
}

void get_setting_value(const Settings& settings, int index, char* out) {
    int item = item_of(index);
    switch (setting_kind(index)) {
    case SETTING_CHOICE: std::snprintf(out, SETTING_VALUE_SIZE, "%d", choice_of(settings, item)); return;
    case SETTING_QUOTED_TEXT: std::snprintf(out, SETTING_VALUE_SIZE, "%s", settings.quoted_text); break;
    case SETTING_NUMBER:
    case SETTING_TEXT: {
        char text[FIELD_MAX_WIDTH + 1];
        field_text(settings, item, text);
        const char* start = text;
        // A number without the blanks that align it.
        if (setting_kind(index) == SETTING_NUMBER)
            while (*start == ' ') start++;
        std::snprintf(out, SETTING_VALUE_SIZE, "%s", start);
        break;
    }
    }
    trim_trailing_spaces(out);
}

SetResult set_setting_value(Settings& settings, int index, const char* value, size_t* refused_at) {
    size_t at = 0;
    if (!refused_at) refused_at = &at;
    *refused_at = 0;
    int item = item_of(index);
    switch (setting_kind(index)) {
    case SETTING_CHOICE: return set_choice_text(settings, item, Unpadded(value).text);
    case SETTING_NUMBER: return set_number(settings, item, Unpadded(value).text);
    case SETTING_TEXT: return set_text(settings, item, value, refused_at);
    case SETTING_QUOTED_TEXT: return set_quoted_text(settings, value, refused_at);
    }
    return SET_NOT_A_CHOICE;
}

bool set_setting_as_read(Settings& settings, int index, const char* value) {
    const int item = item_of(index);
    if (item < 0 || setting_kind(index) == SETTING_CHOICE) return false;
    // A field holds no control byte (reading makes each a blank), nor more
    // bytes than its width.
    const size_t width = static_cast<size_t>(FormTable[item].width);
    const size_t length = trimmed_length(value);
    if (length > width) return false;
    for (const char* p = value; *p; p++)
        if (is_control_byte(static_cast<unsigned char>(*p))) return false;
    // The file's readers put a number right-aligned, as the form shows it,
    // and a text from the field's first byte.
    char* field = item_field(settings, item);
    std::memset(field, ' ', width);
    std::memcpy(field + (setting_kind(index) == SETTING_NUMBER ? width - length : 0), value, length);
    return true;
}

bool same_setting_value(const Settings& a, const Settings& b, int index) {
    char value[SETTING_VALUE_SIZE], other[SETTING_VALUE_SIZE];
    get_setting_value(a, index, value);
    get_setting_value(b, index, other);
    return std::strcmp(value, other) == 0;
}

void reset_setting(Settings& settings, int index, const Settings& defaults) {
    char value[SETTING_VALUE_SIZE];
    get_setting_value(defaults, index, value);
    // A default the form would not let be typed is one a file may give.
    if (set_setting_value(settings, index, value) != SET_OK) set_setting_as_read(settings, index, value);
}

bool file_gives_back(const Settings& settings, const Settings& saved, int index) {
    // A guide without its command is not saved, on any machine.
    if (guide_without_command(settings, index)) return true;
    return same_setting_value(settings, saved, index);
}

int setting_by_name(const char* name) {
    char lower[64];
    size_t n = 0;
    for (; name[n] && n + 1 < sizeof lower; n++) lower[n] = ascii_lower(static_cast<unsigned char>(name[n]));
    if (name[n]) return -1;  // longer than any name
    lower[n] = '\0';
    return find_setting(lower);
}

unsigned setting_text_rules(int index) {
    int item = item_of(index);
    if (item < 0) return rule_bit(SET_SINGLE_QUOTE) | rule_bit(SET_LINE_END);
    // Asked of the file's rules with a text of each kind.
    const size_t width = static_cast<size_t>(FormTable[item].width);
    char text[FIELD_MAX_WIDTH + 1];
    std::snprintf(text, sizeof text, "%-*s", static_cast<int>(width), " 1");
    unsigned rules = 0;
    if (!given_back_as_is(item, text, width)) rules |= rule_bit(SET_LEADING_BLANK);
    if (!file_holds_text(item, "1 1")) rules |= rule_bit(SET_BLANK);
    if (!file_holds_text(item, "\"")) rules |= rule_bit(SET_DOUBLE_QUOTE);
    return rules;
}

void setting_number_range(int index, long* low, long* high) {
    int item = item_of(index);
    if (item == ITEM_NEW_FILE_SIZE) {
        *low = PAGE_SIZE_LOWEST;
        *high = PAGE_SIZE_HIGHEST;
        return;
    }
    // What fits the field (a minus and digits, or digits alone), and of that
    // what the saved file gives back: a print option's number only in the
    // range its reader takes, a cursor beep column not below 0.
    long power = 1;
    for (int i = 1; i < FormTable[item].width; i++) power *= 10;
    *low = -(power - 1);
    *high = power * 10 - 1;
    while (*low < *high && !number_given_back(item, *low)) ++*low;
    while (*high > *low && !number_given_back(item, *high)) --*high;
}

bool guide_without_command(const Settings& settings, int index) {
    int item = item_of(index);
    for (int k = 0; k < FUNCTION_KEY_COUNT; k++) {
        if (item != function_key_guide_item(k)) continue;
        char guide[FIELD_MAX_WIDTH + 1], command[FIELD_MAX_WIDTH + 1];
        return field_text(settings, item, guide) > 0 && field_text(settings, function_key_command_item(k), command) == 0;
    }
    return false;
}
