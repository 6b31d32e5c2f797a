// How the marks tell the current item on row 22: in the form's own text,
// in kana that a stock Japanese voice can speak, or in braille cells that a
// braille display shows dot for dot whatever its text table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

enum MarksStyle : uint8_t { MARKS_OFF = 0, MARKS_TEXT, MARKS_KANA, MARKS_BRAILLE };

// The styles by name, as --marks=STYLE and KCFG_MARKS take them.
constexpr const char* const marks_style_names[] = {"", "text", "kana", "braille"};
constexpr int MARKS_STYLE_COUNT = 4;

// The style a name gives; MARKS_OFF for a name that is none of them.
inline MarksStyle marks_style_named(const char* name) {
    for (int style = MARKS_TEXT; style < MARKS_STYLE_COUNT; style++)
        if (std::strcmp(name, marks_style_names[style]) == 0) return static_cast<MarksStyle>(style);
    return MARKS_OFF;
}

// The widest line of the kana and braille styles: a braille display shows
// 40 cells, a voice reads a row of 80 columns.
constexpr size_t BRAILLE_LINE_CELLS = 40;
constexpr size_t KANA_LINE_COLUMNS = 80;
inline size_t marks_line_limit(MarksStyle style) {
    return style == MARKS_BRAILLE ? BRAILLE_LINE_CELLS : KANA_LINE_COLUMNS;
}
