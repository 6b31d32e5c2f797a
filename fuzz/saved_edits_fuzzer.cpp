// Text fields edited as a user edits them, the file saved, read back and
// saved again: both saves give the same bytes, and the form read back is the
// form that was saved.  Whatever a field accepts, the file holds.
//
// Input: byte 0 holds flags, the rest is read in turn.
//   flag 0x01  insert mode at the start (else overwrite)
//   flag 0x02  a settings file to start from: two bytes of its length (low
//              byte first), then its bytes; else the form of no file at all
// Then edits, as long as there are bytes: one byte picks the text field, the
// next gives the number of keys, and that many keys follow, typed through
// the scripted console into the whole text field step.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/scripted_port.h"
#include "editor/editor.h"
#include "fuzz_checks.h"
#include "settings/bytes.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "items/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;

namespace {

using fuzz::require;

// The form's text fields in their order, found once the form is set up.
int16_t text_items[FORM_ITEM_COUNT];
size_t text_item_count = 0;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return next_ >= size_; }
    uint8_t take() { return next_ < size_ ? data_[next_++] : 0; }
    std::string take(size_t count) {
        size_t n = count < size_ - next_ ? count : size_ - next_;
        std::string bytes(reinterpret_cast<const char*>(data_ + next_), n);
        next_ += n;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

// Every value the form holds: the choices and the text fields.
std::string form_values() {
    std::string values;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        values += std::to_string(choice_of(form_settings, i)) + ",";
        if (is_text_field(i)) values.append(item_field(form_settings, i), static_cast<size_t>(FormTable[i].width));
        values += "|";
    }
    return values;
}

bool is_blank_field(int item) {
    const char* field = item_field(form_settings, item);
    for (int i = 0; i < FormTable[item].width; i++)
        if (field[i] != ' ') return false;
    return true;
}

// The one value a save does not keep: a function key without a command is
// not written (the word processor has nothing to run), so its guide is not
// read back.  The form as the saved file will give it.
void leave_out_guides_without_commands() {
    for (int k = 0; k < FUNCTION_KEY_COUNT; k++)
        if (is_blank_field(function_key_command_item(k)))
            std::memset(item_field(form_settings, function_key_guide_item(k)), ' ', 6);
}

void read_into_form(const char* bytes, size_t count) {
    form_settings = default_settings();
    read_settings_text(form_settings, bytes, count);
    fuzz::check_form(form_settings);
}

std::string saved() {
    static char text[SETTINGS_TEXT_MAX];
    return std::string(text, format_settings_file(form_settings, text));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    form_settings = default_settings();
    fuzz::remember_field_tails();
    for (int i = 0; i < FORM_ITEM_COUNT; i++)
        if (is_text_field(i)) text_items[text_item_count++] = static_cast<int16_t>(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Bytes in(data, size);
    const uint8_t flags = in.take();
    std::string start;
    if (flags & 0x02) {
        size_t length = in.take();
        length |= static_cast<size_t>(in.take()) << 8;
        start = in.take(length);
    }
    // The form as a saved file gives it, to start from: what a file says
    // that the form cannot (and the reverse) is another target's business.
    read_into_form(start.data(), start.size());
    const std::string first = saved();
    read_into_form(first.data(), first.size());

    ScriptedPort port;
    SettingsFile file;
    Editor editor(port, form_settings, file);
    editor.set_edit_mode((flags & 0x01) ? EDIT_INSERT : EDIT_OVERWRITE);
    while (!in.empty()) {
        const int16_t item = text_items[in.take() % text_item_count];
        const std::string keys = in.take(in.take());
        port.reset(keys);
        editor.set_current_item(item);
        editor.edit_text_field();
        fuzz::check_form(form_settings);
    }

    const std::string second = saved();
    leave_out_guides_without_commands();
    const std::string edited = form_values();
    read_into_form(second.data(), second.size());
    require(form_values() == edited);
    require(saved() == second);
    return 0;
}
