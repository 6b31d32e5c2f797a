// shift_line on any text, position and count: the text keeps its length,
// bytes before the position stay, the rest moves as the count says, and an
// insertion never leaves half a character at the end.
//
// Input: byte 0 the position (signed), byte 1 the count (-2, -1, 1 or 2 by
// its low two bits), the rest the text (NULs dropped, at most 49 bytes: the
// editor's working buffer).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "fuzz_checks.h"

namespace {

using fuzz::require;

constexpr size_t TEXT_MAX = 49;

bool begins_double_at_end(const std::string& text) {
    size_t i = 0;
    while (i + 1 < text.size()) i += is_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    return i == text.size() - 1 && is_lead_byte(static_cast<unsigned char>(text[i]));
}

// What the text must look like afterwards.
std::string expected_shift(const std::string& text, size_t pos, int count) {
    const size_t length = text.size();
    if (count < 0) {
        const size_t removed = std::min(static_cast<size_t>(-count), length - pos);
        return text.substr(0, pos) + text.substr(pos + removed) + std::string(removed, ' ');
    }
    std::string shifted = text.substr(0, pos) + std::string(static_cast<size_t>(count), ' ') + text.substr(pos);
    shifted.resize(length);
    if (begins_double_at_end(shifted)) shifted[length - 1] = ' ';
    return shifted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int16_t pos = static_cast<int8_t>(data[0]);
    static const int16_t counts[] = {-2, -1, 1, 2};
    const int16_t count = counts[data[1] & 3];
    std::string text;
    for (size_t i = 2; i < size && text.size() < TEXT_MAX; i++)
        if (data[i] != 0) text.push_back(static_cast<char>(data[i]));

    char buffer[TEXT_MAX + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    const int16_t result = shift_line(buffer, pos, count);
    require(std::strlen(buffer) == text.size());
    if (pos < 0 || static_cast<size_t>(pos) >= text.size()) {
        require(result == -1 && text == buffer);
        return 0;
    }
    require(result == 0);
    require(expected_shift(text, static_cast<size_t>(pos), count) == buffer);
    if (count > 0) require(!begins_double_at_end(buffer));
    return 0;
}
