// The kinds of the items of the form, as the list of items (form_items.h)
// gives them: the width (-1 label, 0 choice, above 0 a text field), the
// built-in selection of a navigation row, the unit shown after a field's
// "]", whether a field takes any text or only what makes a number, and the
// type of the value that an item of the kind holds in Settings.
#pragma once
#include <cstdint>

// The widest text field: the file names, the commands, the tab positions.
constexpr int FIELD_MAX_WIDTH = 40;

// A text field's bytes, blank-padded to the field's width (the bytes past
// it stay blank), without a NUL.
struct FieldText {
    char bytes[FIELD_MAX_WIDTH];
};

struct ItemKind {
    int16_t width;
    int16_t selection;
    bool free_text;
    const char* unit;
    const char* unit_reading;  // form/readings.h; nullptr without a unit
};
// A choice holds its position among the item's choices, from 0.
struct ChoiceKind : ItemKind {
    using value_type = int16_t;
};
struct FieldKind : ItemKind {
    using value_type = FieldText;
};

constexpr ItemKind LABEL = {-1, 0, false, "", nullptr};
constexpr ChoiceKind CHOICE = {{0, 0, false, "", nullptr}};
// A navigation row shows this choice until the user steps it.
constexpr ChoiceKind navigation(int16_t selection) { return {{0, selection, false, "", nullptr}}; }
constexpr FieldKind numeric(int16_t width) { return {{width, 0, false, "", nullptr}}; }
// A field that holds one number, shown with its unit and read with the
// unit's reading.
constexpr FieldKind number(int16_t width, const char* unit, const char* unit_reading = nullptr) {
    return {{width, 0, false, unit, unit_reading}};
}
constexpr FieldKind free_text(int16_t width) { return {{width, 0, true, "", nullptr}}; }
