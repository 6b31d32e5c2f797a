// The six sections of KUMO.DEF: how its text is read into the settings,
// piece after piece, and how it is written from them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "items/settings.h"
#include "settings/option_state.h"
#include "settings/read_report.h"

// The file is read in pieces of at most 1,013 bytes (a longer line arrives
// in several), and only the first 256 bytes of a piece count.
constexpr size_t PIECE_MAX = 1013;
constexpr size_t PIECE_LINE_LIMIT = 256;

// How far reading has come: the section being read and, for the read
// report, whether a marker came yet, whether the piece being read goes on
// past the 256 bytes that count, and the piece's first bytes as they are in
// the file (the reader writes a NUL among them).
struct SectionProgress {
    unsigned char current_section = 0;
    bool section_seen = false;
    bool piece_is_long = false;
    char reported_bytes[PIECE_LINE_LIMIT];
    size_t reported_count = 0;
    // What the option letters read so far have set; the settings take it
    // when the whole file has been read (section 0 may come more than once).
    OptionState letters;
    ReadListener* heard = nullptr;  // who listens to this read, if anyone
};

// Cuts the file into the pieces the section readers take: up to and
// including a LF, at most 1,013 bytes; a longer line arrives in pieces.  The
// file is read 64 KiB at a time into one buffer, after the start of a piece
// that the last read left unfinished, and every piece is read where it lies.
struct PieceReader : SectionProgress {
    static constexpr size_t CHUNK = 65536;
    // The unfinished piece, the bytes read, then room for the NUL after the
    // file's last piece.
    char buffer[PIECE_MAX + CHUNK + 1];
    size_t held = 0;  // bytes of the unfinished piece at the start
    long line_number = 1;  // for the read report
    Settings* settings = nullptr;  // what the lines read set

    // Reading begins with the option letters as no letter has set them.
    void start(Settings& into, ReadListener* listener) {
        settings = &into;
        heard = listener;
        letters = default_option_state;
        held = 0;
        line_number = 1;
        current_section = 0;
        section_seen = false;
    }
    // Where the next bytes go: CHUNK of them at most.
    char* room() { return buffer + held; }
    // Reads every piece that ends among the held bytes and `count` new ones
    // at room(), and holds the rest for the next read.
    void take(size_t count);
    // The file's last piece, without a LF; then the option letters read
    // give their settings.
    void finish();
    void read_piece(char* piece, size_t length, bool read, size_t content);
    void report_piece(const char* piece, size_t length);
};

// Feeds the settings text to the section readers, as the file reader does
// (tests read from memory through this).
void read_settings_text(Settings& settings, const char* bytes, size_t count, ReadListener* heard = nullptr);

// Whether a text field's text, once saved, reads back as it is: a file name
// ends at its first blank or double quote, a guide at a double quote.  The
// editor refuses what would make it false.
bool file_holds_text(int item, const char* text);
// An edited field's text (`width` bytes) as reading the saved file gives it
// back, so that the form shows what will be saved: the blanks in front of
// the tab positions and of a command are dropped, and a number the reader
// would pass over is held to the range it takes (a cursor beep column below
// 1, which is not written, is 0).
void as_file_gives_back(int item, char* text, size_t width);

// A value the writer cannot write, found between the settings and the disk:
// a choice past its item's choices.  Nothing the user does makes one; a
// fault of the program that made it must not reach the file.
struct WriteFault {
    int16_t item = -1;  // the item that holds it; -1: none
    int value = 0;
};
// The first such value of `settings`, in the order of the form.
WriteFault unwritable_value(const Settings& settings);

// The file's contents as they are written, into out; returns the length
// (tests compare it with golden files).  out holds at least SETTINGS_TEXT_MAX.
// A value that cannot be written (unwritable_value) gives nothing: 0, an
// empty text, and the value in `fault`.
constexpr size_t SETTINGS_TEXT_MAX = 4096;
size_t format_settings_file(const Settings& settings, char* out, WriteFault* fault = nullptr);
