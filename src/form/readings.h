// How a braille display and a voice are told the form's fixed texts.  On
// such a reader a kanji is a full cell or "Chinese letter", so every text
// that the focus line, row 24 or the help shows has a reading: hiragana
// spelled as Japanese braille spells it (は and へ as particles わ and え, a
// long vowel written with う as ー, one blank between words, ASCII digits for
// numbers, Latin letters kept), and a spoken form for a voice in which Latin
// letters are kana as well.  All of them are CP932 at run time.
#pragma once

struct TextReading {
    const char* reading;  // for braille
    const char* spoken;   // for a voice; the same pointer where the reading has no Latin letter
};

constexpr TextReading NO_READING = {nullptr, nullptr};

// The reading of an item's own label (page titles and the navigation rows'
// labels included); NO_READING for a blank label.
TextReading label_reading(int item);
// The reading of an item's choice, from 0.
TextReading choice_reading(int item, int choice);
// The reading of any other fixed text that row 24, the focus line or the
// help shows (a question's gist, its keys, a message, a help line), found by
// its bytes; NO_READING for a text that has none.
TextReading text_reading(const char* text);
