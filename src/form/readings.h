// How a braille display and a voice are told the form's fixed texts.  On
// such a reader a kanji is a full cell or "Chinese letter", so every text
// that the focus line, row 24 or the help shows has a reading: hiragana
// spelled as Japanese braille spells it (は and へ as particles わ and え, a
// long vowel written with う as ー, one blank between words, ASCII digits for
// numbers, Latin letters kept), and a spoken form for a voice in which Latin
// letters are kana as well.  All of them are CP932 at run time.  The
// readings of labels and choices stand beside them in items/form_items.h; those of
// the editor's own texts beside them in src/editor (editor/messages.h).
#pragma once
#include <cstddef>

struct TextReading {
    const char* reading;  // for braille
    const char* spoken;   // for a voice; the same pointer where the reading has no Latin letter
};

constexpr TextReading NO_READING = {nullptr, nullptr};

// A reading as the tables write it: without a spoken form, the reading is
// spoken as it is.
constexpr TextReading read_as(const char* reading, const char* spoken = nullptr) {
    return {reading, spoken ? spoken : reading};
}

// A fixed text with its reading, as the editor's tables keep them.
struct ReadText {
    const char* text = nullptr;
    TextReading reading = NO_READING;

    constexpr ReadText() = default;
    constexpr ReadText(const char* shown, const char* reading_text, const char* spoken = nullptr)
        : text(shown), reading(read_as(reading_text, spoken)) {}
};

// The reading of the label that names an item (label_item, form/pages.h): a
// blank-labelled item reads as the item it belongs to, a page's last row as
// the page's title.  NO_READING for the header lines.
TextReading label_reading(int item);
// The reading of an item's choice, from 0.
TextReading choice_reading(int item, int choice);
// The reading of a number field's unit; NO_READING for a field without one.
TextReading unit_reading(int item);
// The reading of a label, choice or unit of the form found by its bytes, the
// blanks around it left out; NO_READING for a text the form does not have.
TextReading form_text_reading(const char* text);
// A text without the blanks (0x20) around it: where it starts, and its
// length in `length`.
const char* within_blanks(const char* text, size_t& length);
// Whether two texts are the same but for the blanks around them.
bool same_text_within_blanks(const char* a, const char* b);

// The reading of a choice's place, "4この うち 3" (the 3rd of 4), into `out`
// (PLACE_READING_SIZE bytes; nothing is allocated); returns its length.  It
// has no Latin letter: it is its own spoken form.
constexpr size_t PLACE_READING_SIZE = 32;
size_t place_reading(int count, int place, char* out);
