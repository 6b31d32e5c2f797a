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
    MESSAGE_MOVED_DIRECTORY,     // the question before saving where the shown path now leads
    MESSAGE_SAVE_THERE,          // after the path
    MESSAGE_MOVED_KEYS,          // its answers: no Q, the user has just said to save
    MESSAGE_DAMAGED_FILE,        // a rewrite in place that failed and could not be undone
    MESSAGE_OTHERS_LINK,         // why root did not save through a link
    MESSAGE_IF_SAVED,            // a choice the file cannot keep: what saving makes of it
    MESSAGE_WILL_BECOME,
    MESSAGE_TOPIC,               // after the item's name in that note
    MESSAGE_PIN_CONTROL_NAME,    // the short names the note gives two items whose labels list choices too
    MESSAGE_SPEED_NAME,
    MESSAGE_INTERNAL_ERROR,      // a value the writer refused: kcfg's own fault
    MESSAGE_INTERNAL_ERROR_GIST,
    MESSAGE_COUNT
};

const ReadText& message(MessageName name);
inline const char* message_text(MessageName name) { return message(name).text; }

// The reading of a fixed text that row 24, the focus line or the help shows
// (a message, a question's gist or keys, a help line, a key's name, and the
// form's labels, choices and units), found by its bytes, the blanks around
// it left out; NO_READING for a text that has none.
TextReading text_reading(const char* text);
