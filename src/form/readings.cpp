// Readings of the form's texts: to be filled in; until then each text reads
// as itself.
#include "form/readings.h"

#include "form/form.h"

TextReading label_reading(int item) {
    if (item < 0 || item >= FORM_ITEM_COUNT) return NO_READING;
    return {FormTable[item].texts[0], FormTable[item].texts[0]};
}

TextReading choice_reading(int item, int choice) {
    if (item < 0 || item >= FORM_ITEM_COUNT || choice < 0 || choice + 1 >= FormTable[item].text_count)
        return NO_READING;
    return {FormTable[item].texts[choice + 1], FormTable[item].texts[choice + 1]};
}

TextReading text_reading(const char* text) { return {text, text}; }
