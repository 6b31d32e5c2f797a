// Writing the option line from the form: a letter only where the form differs
// from what the defaults give, in an order that lets every letter that
// depends on an earlier one read back the same way.
#include "settings/options.h"

#include "form/form.h"
#include "settings/bytes.h"

#include <cstdio>
#include <cstring>

namespace {

struct LineWriter {
    char* out;
    int length;
    void put(char c) {
        if (length < 255) out[length++] = c;
    }
    void put(const char* text) {
        while (*text) put(*text++);
    }
    void repeat(char c, int count) {
        for (int i = 0; i < count; i++) put(c);
    }
    void number(long n) {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", n);
        put(text);
    }
};

int sel(int item) { return FormTable[item].selection; }

// The number at the start of a text field's value.
long field_number(int item) {
    char text[FIELD_MAX_WIDTH + 1];
    size_t width = static_cast<size_t>(FormTable[item].width);
    std::memcpy(text, item_field(item), width);
    text[width] = '\0';
    return read_decimal(text);
}

void put_key_input(LineWriter& w) {
    int method = sel(3), follow = sel(4);
    if (method == 0) {
        if (follow == 2) return;
        w.put("Q0");
        w.put(static_cast<char>('0' + follow));
        return;
    }
    w.put('Q');
    w.put(static_cast<char>('0' + method));
    if (follow != 2) w.put(static_cast<char>('0' + follow));
}

void put_braille_layout(LineWriter& w) {
    int layout = sel(5);
    if (sel(8) != 0) {
        // "R" sets the layout to 1 when read; the count of "K" wraps after 5.
        w.put('R');
        w.repeat('K', layout >= 1 ? layout - 1 : 5);
    } else {
        w.repeat('K', layout);
    }
}

void put_pin_display(LineWriter& w) {
    int model = sel(52);
    if (model == 5) return;
    if (model == 4) {
        w.put('\xCA');  // ﾊ
        return;
    }
    w.put(sel(53) == 1 ? 'j' : 'J');
    static const char* const model_digit[] = {"", "4", "2", "6"};
    w.put(model_digit[model]);
}

}  // namespace

int build_option_line(char* out) {
    LineWriter w{out, 0};
    w.put('/');
    if (sel(6) >= 1) w.repeat('D', sel(6) + 1);
    if (sel(7) != 0) w.put(':');
    if (sel(87) != 0) w.put('F');
    if (sel(10) != 0) w.put('G');
    if (sel(15) != 0) w.put('T');
    if (sel(16) != 0) w.put('\xB7');  // ｷ
    if (sel(17) == 0) w.put('X');
    if (sel(13) != 0) w.put('@');
    put_key_input(w);
    put_braille_layout(w);
    if (sel(18) == 0) w.put('S');
    if (sel(25) == 0) w.put('#');
    if (sel(26) != 0) w.put('B');
    if (sel(27) == 0) w.put('O');
    if (sel(9) != 0) w.put('P');
    long page_size = field_number(23);
    if (page_size != 3222) {
        w.put('N');
        w.number(page_size);
    }
    if (sel(66) == 0) w.put('A');
    if (sel(67) == 0) w.put('C');
    long beep_column = field_number(68);
    if (beep_column >= 1) {
        w.put('.');
        w.number(beep_column);
    }
    w.repeat('V', sel(58));
    if (sel(58) >= 1) w.put(static_cast<char>('1' + sel(59)));
    if (sel(60) != 2) w.repeat('Y', sel(60) + 1);
    if (sel(61) == 0) w.put('I');
    if (sel(62) == 0) w.put('Z');
    if (sel(63) == 0) w.put(',');
    if (sel(64) != 0) w.put('!');
    put_pin_display(w);
    static const char baud_digit[] = {'1', '2', '4', '9', '0'};
    w.put('(');
    w.put(baud_digit[sel(54)]);
    if (sel(55) != 0) w.put('\xC0');  // ﾀ
    if (sel(24) >= 1) {
        w.put('[');
        w.put(static_cast<char>('A' + sel(24) - 1));
    }
    if (sel(19) == 2) w.put('\xC1');  // ﾁ
    if (sel(19) == 1) w.put('\xB3');  // ｳ
    if (sel(14) == 0) w.put('E');
    if (sel(28) == 0) w.put('W');
    if (sel(29) != 2) {
        w.put(']');
        w.put(static_cast<char>('0' + sel(29)));
    }
    if (sel(11) != 0) w.put('_');
    if (sel(12) == 0) w.put('\xB1');  // ｱ
    if (sel(65) != 0) w.put('%');
    if (sel(50) != 0) w.put('=');
    if (trim_trailing_spaces(option_state.quoted_text) > 0) {
        w.put('\'');
        w.put(option_state.quoted_text);
        w.put('\'');
    }
    w.put('\n');
    out[w.length] = '\0';
    return w.length;
}
