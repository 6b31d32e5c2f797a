/*
 * Builds the texts that explain a refused value: a table of the choices, or one phrase about a
 * single character. For a CP932 text, a refused byte's offset is first turned into its character's
 * bytes and number, both found by the same walk from the start of the text. The phrase then joins
 * the character as shown, its number and the reason. Nothing is kept between calls.
 */
#include "app/refusal_text.h"

#include "app/messages.h"
#include "text/sjis.h"

#include <cstdio>

namespace {

// The result is a view into the caller's text, empty when that is all blanks.
std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

const char* refusal_reason(CharacterRefusal why) {
    switch (why) {
    case REFUSED_CONTROL: return gettext("no field holds a control character");
    case REFUSED_NOT_FOR_FIELD: return gettext("the field takes only digits, blanks and . + -");
    case REFUSED_HALF_CHARACTER: return gettext("half a double-byte character");
    case REFUSED_LEADING_BLANK: return gettext("reading the file drops a leading blank");
    case REFUSED_BLANK: return gettext("reading the file ends a file name at a blank");
    case REFUSED_DOUBLE_QUOTE: return gettext("reading the file ends the text at a double quote");
    case REFUSED_SINGLE_QUOTE: return gettext("it would end the option line's quoted text");
    case REFUSED_LINE_END: return gettext("it would end the line in the file");
    case REFUSED_NO_CP932: return gettext("Shift-JIS (CP932) has no such character");
    case REFUSED_NOT_UTF8: return gettext("not valid UTF-8");
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// The names of the control bytes that a user may have typed on purpose.
const char* control_name(unsigned char b) {
    switch (b) {
    case '\t': return gettext("a tab");
    case '\n': return gettext("a line feed");
    case '\r': return gettext("a carriage return");
    case 0x1A: return gettext("an end-of-file byte");
    case 0x1B: return gettext("an escape");
    default: return gettext("a control byte");
    }
}

std::string hex_bytes(std::string_view bytes) {
    std::string text = bytes.size() == 1 ? gettext("the byte") : gettext("the bytes");
    char code[8];
    for (char c : bytes) {
        // Without the cast a byte such as 0x82 could be sign-extended and print as FFFFFF82, cut
        // short by the buffer.
        std::snprintf(code, sizeof code, " 0x%02X", static_cast<unsigned char>(c));
        text += code;
    }
    return text;
}

std::string character_shown(std::string_view character, CharacterRefusal why) {
    if (character.empty()) return gettext("nothing");
    unsigned char first = static_cast<unsigned char>(character[0]);
    if (character == " ") return gettext("a blank");
    // Tested before the reason, so a tab reads "a tab (0x09)" even when the refusal is about
    // UTF-8.
    if (character.size() == 1 && is_control_byte(first)) {
        char code[8];
        std::snprintf(code, sizeof code, " (0x%02X)", first);
        return control_name(first) + std::string(code);
    }
    if (why == REFUSED_HALF_CHARACTER || why == REFUSED_NOT_UTF8) return hex_bytes(character);
    return "'" + std::string(character) + "'";
}

// The character of a CP932 text that holds the byte at `offset`: a lead
// byte takes the byte after it, whatever that is, as the form's fields do.
struct CharacterPlace {
    size_t start = 0, length = 0, number = 1;
};
// Walks from the start, since a second byte can have a lead byte's value and cannot be told apart
// alone. In 82 A0 41, offset 1 gives start 0, length 2, number 1; offset 2 gives start 2, length
// 1, number 2.
CharacterPlace place_of(std::string_view cp932, size_t offset) {
    CharacterPlace place;
    while (place.start < cp932.size()) {
        bool pair = is_lead_byte(static_cast<unsigned char>(cp932[place.start])) && place.start + 1 < cp932.size();
        place.length = pair ? 2 : 1;
        if (offset < place.start + place.length) return place;
        place.start += place.length;
        place.number++;
    }
    // The length still holds the last character's; at zero the caller's substr is an empty view,
    // which is shown as "nothing".
    place.length = 0;  // past the end
    return place;
}

}  // namespace

std::string choice_refusal_text(bool position_given, const std::vector<std::string>& choices) {
    std::string text =
        position_given ? gettext("no such choice; the choices are:\n") : gettext("not a choice; the choices are:\n");
    // Digits of the last position: 12 choices end at 11, so position 3 gets one blank in front. An
    // empty list is taken apart because size() - 1 would wrap.
    size_t width = std::to_string(choices.empty() ? 0 : choices.size() - 1).size();
    for (size_t i = 0; i < choices.size(); i++) {
        std::string position = std::to_string(i);
        text += '\t' + std::string(width - position.size(), ' ') + position + "  ";
        text += trim_blanks(choices[i]);
        text += '\n';
    }
    return text;
}

std::string refused_character_text(std::string_view character, size_t position, CharacterRefusal why) {
    return formatted(gettext("%s at character %zu: %s"), character_shown(character, why).c_str(), position,
                     refusal_reason(why));
}

// The view points into the caller's bytes and lives no longer than they do.
std::string_view cp932_character_at(std::string_view cp932, size_t offset) {
    CharacterPlace place = place_of(cp932, offset);
    return cp932.substr(place.start, place.length);
}

size_t cp932_character_number(std::string_view cp932, size_t offset) { return place_of(cp932, offset).number; }
