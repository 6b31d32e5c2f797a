// Row 24 after Left or Right: a choice that the settings file cannot keep.
// The option line has no letters for some combinations (direct display
// without B.Note control, a speed without a speech device); saved, such a
// choice reads back as another.  The user is told which item and what it
// will be, once on each visit of the item, before the save does it silently.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "form/readings.h"
#include "items/items.h"
#include "settings/read_back.h"

namespace {

// What the row calls an item whose label tells its choices as well.
struct ShortName {
    int16_t item;
    MessageName name;
};
constexpr ShortName short_names[] = {
    {ITEM_PIN_DIRECT_DISPLAY, MESSAGE_PIN_CONTROL_NAME},  // "B.Note 40A 20A  制御"
    {ITEM_SPEECH_SPEED, MESSAGE_SPEED_NAME},              // " 速度 1:早い～5:遅い"
};

// A text without the blanks around it, into out.
void copy_trimmed(const char* text, char* out, size_t capacity) {
    size_t length = 0;
    text = within_blanks(text, length);
    if (length >= capacity) length = capacity - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The item's name as the note gives it, and its reading.
const ReadText name_of(int item) {
    for (const ShortName& s : short_names)
        if (s.item == item) return message(s.name);
    ReadText label;
    label.text = FormTable[item].texts[0];
    label.reading = label_reading(item);
    return label;
}

// "保存すると NAMEは VALUE" as read: the particle は, read わ, attached to the
// name; `spoken` picks the reading for a voice.
void note_reading(const ReadText& name, const TextReading& value, bool spoken, char* out, size_t capacity) {
    auto pick = [spoken](const TextReading& r) { return spoken ? r.spoken : r.reading; };
    size_t length = 0;
    const char* value_text = value.reading ? pick(value) : "";
    while (*value_text == ' ') value_text++;
    std::snprintf(out, capacity, "%s %s%s %s", pick(message(MESSAGE_IF_SAVED).reading),
                  name.reading.reading ? pick(name.reading) : "", pick(message(MESSAGE_TOPIC).reading), value_text);
    length = std::strlen(out);
    while (length > 0 && out[length - 1] == ' ') out[--length] = '\0';
}

bool is_setting_choice(int item) {
    return is_choice_item(item) && !is_navigation_row(item) && FormTable[item].text_count > 1;
}

bool kept(const Settings& settings, const Settings& back, int item) {
    return choice_of(settings, item) == choice_of(back, item);
}

}  // namespace

// The item chosen first; another only when this choice changed what it
// reads back as (it was kept before, or became another).
int Editor::unkept_item(int item, const Settings& before, Settings& back) const {
    read_back(settings_, back);
    if (!kept(settings_, back, item)) return item;
    Settings before_back;
    bool before_read = false;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        if (!is_setting_choice(i) || kept(settings_, back, i)) continue;
        if (!before_read) read_back(before, before_back);
        before_read = true;
        if (choice_of(before_back, i) != choice_of(back, i)) return i;
    }
    return -1;
}

void Editor::note_unkept_choice(int item, const Settings& before) {
    if (unkept_note_item_ == current_item_) return;  // once a visit
    Settings back;
    const int lost = unkept_item(item, before, back);
    if (lost < 0) return;
    char name[64], value[64];
    const ReadText named = name_of(lost);
    copy_trimmed(named.text, name, sizeof name);
    copy_trimmed(FormTable[lost].texts[choice_of(back, lost) + 1], value, sizeof value);
    const TextReading value_reading = choice_reading(lost, choice_of(back, lost));
    note_reading(named, value_reading, false, unkept_reading_, sizeof unkept_reading_);
    note_reading(named, value_reading, true, unkept_spoken_, sizeof unkept_spoken_);
    std::snprintf(unkept_gist_, sizeof unkept_gist_, "%s %s%s %s", message_text(MESSAGE_IF_SAVED), name,
                  message_text(MESSAGE_TOPIC), value);
    move_cursor(screen_, 1, 24);
    set_green(screen_);  // as the help row: something to know, not a fault
    console_write(screen_, unkept_gist_);
    console_write(screen_, " ");
    console_write(screen_, message_text(MESSAGE_WILL_BECOME));
    set_normal(screen_);
    erase_line_end(screen_);
    unkept_note_item_ = current_item_;
    unkept_note_shown_ = true;
}

void Editor::clear_unkept_note() {
    if (!unkept_note_shown_) return;
    unkept_note_shown_ = false;
    move_cursor(screen_, 1, 24);
    erase_line_end(screen_);
    mark_current_item();
}
