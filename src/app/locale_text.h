// The settings' Shift-JIS (CP932) texts in the locale's encoding and back,
// for what the command line prints and takes.  As on the screen, a
// Shift-JIS locale takes the bytes as they are and any other locale is
// taken to be UTF-8.  Call after setlocale.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// CP932 text as the locale shows it, into out (4 bytes for each byte of in,
// and a NUL, are always enough).  A byte that CP932 gives no character
// becomes "?".  False when the result does not give back the same bytes: a
// "?" was put in, or a character has a second CP932 form (NEC and IBM
// extensions) that the conversion back would choose.
bool cp932_to_locale(const char* in, char* out, size_t capacity);

// Lines of CP932 bytes (any bytes: the lines of a damaged settings file)
// as the locale shows them, each control byte as "?": the same text as
// cp932_to_locale gives for the line with its control bytes made "?", for a
// locale tested once (in a Shift-JIS locale the bytes stay).  What each
// single byte becomes is looked up, so that a line of random bytes costs
// one test a byte.
class LineToLocale {
public:
    explicit LineToLocale(bool shift_jis);
    // Into out without a NUL (4 bytes for each byte of in are always
    // enough); returns the bytes written.
    size_t convert(const char* in, size_t length, char* out) const;

private:
    // For each byte: bit 0 whether it starts a double-byte character here
    // (a lead byte, outside a Shift-JIS locale), bit 1 whether it is a trail
    // byte.  Looked up with no branch between the two.
    uint8_t pair_bits_[256];
    // For each byte standing alone: its bytes in the locale (the first in the
    // low byte), and their count in the top byte.
    uint32_t single_[256];
};

enum LocaleTextResult {
    LOCALE_TEXT_OK = 0,
    LOCALE_TEXT_INVALID,   // not valid in the locale's encoding
    LOCALE_TEXT_NO_CP932,  // a character that CP932 does not have
    LOCALE_TEXT_TOO_LONG,  // more than fits in out
    LOCALE_TEXT_UTF8,      // taken as Shift-JIS, but plainly UTF-8 (utf8_beyond_ascii)
};
// Text in the locale's encoding as CP932, refusing what has no CP932 form;
// on LOCALE_TEXT_NO_CP932, *bad and *bad_length say which character.
LocaleTextResult locale_to_cp932(const char* in, char* out, size_t capacity, const char** bad, size_t* bad_length);
// The same for text in UTF-8 or, with `shift_jis`, in Shift-JIS, whatever
// the locale: a listing says which.
LocaleTextResult text_to_cp932(bool shift_jis, const char* in, char* out, size_t capacity, const char** bad,
                               size_t* bad_length);

// Whether the bytes are plainly in the other encoding than the one they are
// read in.  Valid UTF-8 that holds more than ASCII: a Shift-JIS text almost
// never is, its double-byte characters and half-width katakana begin with
// bytes that UTF-8 has only after others.
bool utf8_beyond_ascii(std::string_view text);
// Not valid UTF-8, but every byte beyond ASCII a CP932 character's
// (a double-byte one whole, or a half-width katakana).
bool cp932_not_utf8(std::string_view text);

// The locale's character set when the program cannot show and take texts in
// it: anything but UTF-8, Shift-JIS (and its variants) and ASCII, the C
// and POSIX locales' own, which the program takes for UTF-8.  nullptr for
// one it can.
const char* unusable_locale_codeset();
