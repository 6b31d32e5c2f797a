// The readings of the form's labels, choices and units, made from the list
// of items in items/form_items.h beside the table of items.
#include "form/readings.h"

#include <cstdio>
#include <cstring>

#include "form/pages.h"
#include "items/items.h"

namespace {

// One item's readings, indexed like its texts in FormTable, so a text and its reading share item
// and position.
struct ItemReadings {
    TextReading unit;
    TextReading texts[1 + ITEM_MAX_CHOICES];  // as FormItem::texts: the label, then the choices
};

// Here FORM_TEXT drops the shown text and keeps its readings. Switches and print options arrive
// through FORM_SETTING, the list's fallback. Unfilled places stay null, equal to NO_READING.
const ItemReadings item_readings[FORM_ITEM_COUNT] = {
#define FORM_TEXT(text, ...) read_as(__VA_ARGS__)
#define FORM_ITEM(id, label_column, row, value_column, kind, ...) {read_as(kind.unit_reading), {__VA_ARGS__}},
#define FORM_SETTING(id, name, field, ...) FORM_ITEM(id, __VA_ARGS__)
#include "items/form_items.h"
#undef FORM_SETTING
#undef FORM_ITEM
#undef FORM_TEXT
};

bool is_item(int item) { return item >= 0 && item < FORM_ITEM_COUNT; }

}  // namespace

const char* within_blanks(const char* text, size_t& length) {
    while (*text == ' ') text++;
    // The result points into the caller's text, so only `length` marks the end; an all-blank text
    // gives 0.
    length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') length--;
    return text;
}

TextReading label_reading(int item) {
    // The range check must come first, as label_item indexes FormTable unchecked.
    return is_item(item) ? item_readings[label_item(item)].texts[0] : NO_READING;
}

TextReading choice_reading(int item, int choice) {
    // text_count includes the label: with 5, choice 3 passes (4 < 5) and choice 4 is refused.
    if (!is_item(item) || choice < 0 || choice + 1 >= FormTable[item].text_count) return NO_READING;
    return item_readings[item].texts[choice + 1];
}

TextReading unit_reading(int item) { return is_item(item) ? item_readings[item].unit : NO_READING; }

bool same_text_within_blanks(const char* a, const char* b) {
    size_t a_length = 0, b_length = 0;
    a = within_blanks(a, a_length);
    b = within_blanks(b, b_length);
    // Comparing lengths first keeps memcmp within both texts.
    return a_length == b_length && std::memcmp(a, b, a_length) == 0;
}

TextReading form_text_reading(const char* text) {
    // The first match in form order wins, an item's texts before its unit. Entries without a
    // reading are skipped, so a blank label never matches.
    for (int item = 0; item < FORM_ITEM_COUNT; item++) {
        const FormItem& f = FormTable[item];
        for (int k = 0; k < f.text_count; k++)
            if (item_readings[item].texts[k].reading && same_text_within_blanks(f.texts[k], text))
                return item_readings[item].texts[k];
        if (item_readings[item].unit.reading && same_text_within_blanks(f.unit, text)) return item_readings[item].unit;
    }
    return NO_READING;
}

size_t place_reading(int count, int place, char* out) {
    int length = std::snprintf(out, PLACE_READING_SIZE, "%dこの うち %d", count, place);
    // snprintf returns the untruncated length, so strlen counts what `out` really holds.
    return length < 0 ? 0 : std::strlen(out);
}
