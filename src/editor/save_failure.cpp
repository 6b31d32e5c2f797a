#include "editor/save_failure.h"

#include "console/console.h"
#include "form/sjis.h"
#include "settings/bytes.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t ROW_COLUMNS = 80;

// The tail of `text` that takes at most `columns` columns, starting on a
// whole character.
const char* tail_that_fits(const char* text, size_t columns) {
    size_t length = std::strlen(text);
    if (length <= columns) return text;
    size_t first = length - columns;
    size_t start = 0;
    while (start < first) start += is_lead_byte(static_cast<unsigned char>(text[start])) ? 2 : 1;
    return text + start;
}

}  // namespace

void show_save_failure_message(const char* path, const char* reason) {
    // "保存できません" and the reason first: they say what happened; the path
    // gives way when the row is short.
    char cut[64];
    std::memcpy(cut, reason, std::min(std::strlen(reason), sizeof cut - 1));
    cut[whole_character_prefix(reason, std::min(std::strlen(reason), sizeof cut - 1))] = '\0';
    char head[160];
    std::snprintf(head, sizeof head, "保存できません (%s): ", cut);
    size_t room = ROW_COLUMNS - 1 - std::strlen(head);
    const char* shown = tail_that_fits(path, room);
    const char* elision = shown != path && room > 3 ? "..." : "";
    if (*elision) shown = tail_that_fits(path, room - 3);
    move_cursor(1, 24);
    std::snprintf(print_buffer, PRINT_BUFFER_SIZE, "\x1B[0;31m\x07%s%s%s\x1B[0;37m\x1B[K", head, elision, shown);
    console_write(print_buffer);
}
