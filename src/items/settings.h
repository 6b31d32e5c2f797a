// Every setting of KUMO.DEF as one plain value: what the file gives, what
// the form shows and edits, and what is written back.  Nothing else holds a
// setting; whoever reads, edits or writes one is handed this value.
//
// A choice is its position among the item's choices, from 0.  A text field
// holds its bytes as the form shows them (FieldText), so that a value edited
// on the form is written exactly as it is shown.  The members are those of
// the list of items, src/items/form_items.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "items/item_kinds.h"

// The option line's quoted text: at most 64 bytes, then a NUL.
constexpr size_t QUOTED_TEXT_MAX = 64;

// The choices that the option letters' rules name, by position.
enum BrailleFace : int16_t { BRAILLE_RAISED = 0, BRAILLE_SUNKEN = 1 };
// The B.Note models come first, by the digit after "J" (none for the first).
enum PinDisplay : int16_t { PIN_BN_AUTO = 0, PIN_BN_40A, PIN_BN_20A, PIN_BN_46C, PIN_CANON, PIN_NONE };
enum PinDirectDisplay : int16_t { DIRECT_ON = 0, DIRECT_OFF = 1, DIRECT_NOT_CONTROLLED = 2 };
enum DataCheck : int16_t { CHECK_STANDARD = 0, CHECK_U_SOUND = 1, CHECK_LONG_VOWEL = 2 };
// No drive of its own, then the drives A to P.
enum DataDrive : int16_t { DRIVE_NONE = 0, DRIVE_A = 1 };

// The new file's columns and lines, CCLL: 32 columns of 22 lines unless the
// option line says otherwise, 10 to 65 columns of 5 to 99 lines.
constexpr long PAGE_SIZE_DEFAULT = 3222;
constexpr long PAGE_SIZE_LOWEST = 1005, PAGE_SIZE_HIGHEST = 6599;
constexpr long PAGE_COLUMNS_HIGHEST = 65, PAGE_LINES_LOWEST = 5;

struct Settings {
    // One member for each item of the form that shows a setting, of its
    // kind's type, in the order of the form.
#define FORM_ITEM(...)
#define FORM_SETTING(id, name, field, label_column, row, value_column, kind, ...) \
    std::decay_t<decltype(kind)>::value_type field;
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
    // The option line's text between single quotes, which no item shows.
    char quoted_text[QUOTED_TEXT_MAX + 1];
};
