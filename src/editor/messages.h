// The editor's own fixed texts on row 24 and the focus line, each with its
// reading (form/readings.h), and the look-up that finds the reading of any
// fixed text the focus line, row 24 or the help shows.
#pragma once
#include <cstdint>

#include "form/readings.h"

enum MessageName : uint8_t {
    MESSAGE_SAVE_QUESTION,       // after the file's name: create it?
    MESSAGE_ANSWER_KEYS,         // the answers of both questions
    MESSAGE_CHANGED_ON_DISK,     // before the overwrite question
    MESSAGE_OVERWRITE_QUESTION,
    MESSAGE_READ_ONLY_FILE,
    MESSAGE_CANNOT_SAVE,
    MESSAGE_ANY_KEY_BACK,        // after a failed save
    MESSAGE_OUT_OF_RANGE,        // a new file's size
    MESSAGE_MEND_THE_NUMBER,
    MESSAGE_OVERWRITE_MODE,      // the edit mode in words
    MESSAGE_INSERT_MODE,
    MESSAGE_COUNT
};

const ReadText& message(MessageName name);
inline const char* message_text(MessageName name) { return message(name).text; }

// The reading of a fixed text that row 24, the focus line or the help shows
// (a message, a question's gist or keys, a help line, a key's name, and the
// form's labels, choices and units), found by its bytes, the blanks around
// it left out; NO_READING for a text that has none.
TextReading text_reading(const char* text);
