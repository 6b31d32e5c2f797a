// Turns the bytes the program writes (CP932 text and escape sequences) into
// bytes for the terminal, one byte at a time, keeping the column grid of the
// original console: each character takes as many columns as it has CP932
// bytes, on every terminal.
//
// A pure object that writes into a buffer the caller owns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/cell_grid.h"

class Cp932Codec;

// True for code points that every terminal draws two columns wide (East
// Asian Wide and Fullwidth).  Everything else, "ambiguous" characters such as
// the stars and arrows first of all, may take one column or two.
bool is_wide_code_point(uint32_t code_point);

// The digits of a number that is not negative (a negative one is taken as 0),
// and the number appended in them; put_decimal returns their count.
size_t decimal_digits(int value);
size_t put_decimal(char* out, int value);

// How the program's attributes are shown.
enum ColourStyle : uint8_t {
    // The console's look on any terminal theme: every colour on an explicit
    // black background (in reverse video the black is the text's colour),
    // so light labels never land on a light background.
    COLOURS_ON_BLACK = 0,
    // NO_COLOR: no colour at all, only reverse video, blinking and
    // underline, in the terminal's own colours.
    NO_COLOUR = 1,
};
// What of an attribute a style shows: all of it, or no colour.  The current
// item is drawn in reverse yellow and every other selected choice in
// reverse cyan: without colours both would be plain reverse video, so the
// current item takes underline on top.
inline uint8_t shown_attribute(uint8_t attribute, ColourStyle style) {
    if (style != NO_COLOUR) return attribute;
    const bool current = (attribute & (ATTR_REVERSE | 0x07)) == (ATTR_REVERSE | ATTR_YELLOW);
    return static_cast<uint8_t>((attribute & ATTR_NOT_COLOUR) | (current ? ATTR_UNDERLINE : 0));
}
// Appends the select graphic rendition for a cell's attribute byte,
// from nothing (it starts with 0); returns its length (at most 16).
size_t put_attribute(char* out, uint8_t attribute, ColourStyle style = COLOURS_ON_BLACK);
// The shortest select graphic rendition from one attribute to another
// (nothing when they show the same); returns its length (at most 16).  The
// background set by put_attribute stays: only 0 resets it, and whatever
// starts with 0 sets it again.
size_t put_attribute_change(char* out, uint8_t from, uint8_t to, ColourStyle style = COLOURS_ON_BLACK);
// The lengths of what those two write, reckoned without writing it: the
// painter weighs many changes for each one it sends.
size_t attribute_length(uint8_t attribute, ColourStyle style = COLOURS_ON_BLACK);
size_t attribute_change_length(uint8_t from, uint8_t to, ColourStyle style = COLOURS_ON_BLACK);

// The terminal's bytes for one character of the screen, in the terminal's
// encoding.
class GlyphConverter {
public:
    // `codec` converts CP932 to UTF-8; nullptr when the terminal shows
    // Shift-JIS itself and characters pass unchanged.
    explicit GlyphConverter(const Cp932Codec* codec = nullptr) : codec_(codec) {}

    // One character of the screen as the terminal is sent it, with no cursor
    // move: a single byte (`pair` false) or a double-byte character.
    // `uncertain` tells a character that terminals draw one column wide or
    // two.  Writes at most 4 bytes and returns their count.
    size_t glyph(unsigned char lead, unsigned char trail, bool pair, char* out, bool& uncertain) const;

protected:
    size_t single(unsigned char byte, char* out) const;

private:
    const Cp932Codec* codec_;
};
