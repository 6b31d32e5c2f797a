// How the six sections of KUMO.DEF are read, piece after piece, and how
// they are written back in full from the settings.
#include "settings/sections.h"

#include "items/items.h"
#include "settings/bytes.h"
#include "settings/option_reader.h"
#include "settings/option_state.h"
#include "settings/option_table.h"
#include "settings/option_writer.h"
#include "settings/options.h"
#include "settings/read_report.h"
#include "text/sjis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What note_given names a line's settings by.
enum GivenSetting : int {
    GIVEN_COLOR = 0,                             // + the area, 0 to 7
    GIVEN_TAB_POSITIONS = GIVEN_COLOR + 8,
    GIVEN_PRINT_OPTION,                          // + the option, 0 to 8
    GIVEN_GUIDE = GIVEN_PRINT_OPTION + PRINT_OPTION_COUNT,  // + the key, F4 0 and F5 1
    GIVEN_COMMAND = GIVEN_GUIDE + 2,
    GIVEN_HELP_FILE = GIVEN_COMMAND + 2,         // + the file, 0 to 3
};

const char* skip(const char* p, const char* bytes) {
    while (*p && std::strchr(bytes, *p)) p++;
    return p;
}

// A control byte is a blank once it is in a field (copy_into_field), so the
// readers that fill fields take it for one where a blank counts: leading ones
// are skipped and one ends a file name.  A file written from the form then
// reads back to the same form.
bool is_blank(char c) { return c == ' ' || is_control_byte(static_cast<unsigned char>(c)); }

const char* skip_blanks(const char* p) {
    while (*p && is_blank(*p)) p++;
    return p;
}

// copy_into_field, with a note when the text does not go in as it is.
void copy_noted(ReadListener* heard, char* field, size_t width, const char* text) {
    if (read_report_wanted(heard)) {
        if (trimmed_length(text) > width) note_read(heard, READ_TEXT_CUT);
        for (size_t i = 0; i < width && text[i]; i++) {
            if (is_control_byte(static_cast<unsigned char>(text[i]))) {
                note_read(heard, READ_CONTROL_BYTE);
                break;
            }
        }
    }
    copy_into_field(field, width, text);
}

void read_color_line(ReadListener* heard, Settings& settings, const char* line) {
    long k = read_decimal(line);
    if (k < 0 || k > 7) return note_read(heard, READ_NO_SUCH_COLOR_AREA);
    const char* p = skip(line + 1, "\t ");
    if (p[0] == '\0') return note_read(heard, READ_NO_VALUE);
    char b0 = p[0], b1 = p[1];
    if (!is_digit(b0) && !is_digit(b1)) return note_read(heard, READ_NO_VALUE);
    int value = (b0 - 48) * 16 + (b1 - 48);
    // Only what the form can show is taken; otherwise the area keeps its value.
    if (value < 0 || value / 16 > 3 || value % 16 > 7) return note_read(heard, READ_VALUE_OUT_OF_RANGE);
    set_choice(settings, color_mode_item(static_cast<int>(k)), value / 16);
    set_choice(settings, color_item(static_cast<int>(k)), value % 16);
    note_given(heard, GIVEN_COLOR + static_cast<int>(k));
}

void read_tab_line(ReadListener* heard, Settings& settings, const char* line) {
    const char* p = skip_blanks(line);
    // The blanks that the file puts before them are skipped, and so is a
    // tab: reading mends such a line rather than keep the tab in the field.
    for (const char* q = line; q < p; q++) {
        if (*q != ' ') {
            note_read(heard, READ_LEADING_TAB);
            break;
        }
    }
    copy_noted(heard, settings.tab_positions.bytes, 40, p);
    note_given(heard, GIVEN_TAB_POSITIONS);
}

void read_print_option_line(ReadListener* heard, Settings& settings, const char* line) {
    long n = read_decimal(line);
    if (n < 0 || n >= PRINT_OPTION_COUNT) return note_read(heard, READ_NO_SUCH_PRINT_OPTION);
    const PrintOption& option = print_option_table[static_cast<int>(n)];
    long v = read_decimal(skip(line + 1, "\t "));
    if (v < option.lowest || v > option.highest) return note_read(heard, READ_VALUE_OUT_OF_RANGE);
    set_print_option(settings, option.index, static_cast<int>(v));
    note_given(heard, GIVEN_PRINT_OPTION + static_cast<int>(n));
}

void read_function_key_line(ReadListener* heard, Settings& settings, const char* line) {
    long key = read_decimal(line + 1) - 4;
    if (key != 0 && key != 1) return note_read(heard, READ_NO_SUCH_FUNCTION_KEY);
    int k = static_cast<int>(key);
    const char* p = skip(line + 2, " ");
    if (*p == '\0') return note_read(heard, READ_NO_VALUE);
    p++;  // the opening double quote
    const char* token = skip(p, "\"\t");
    const char* end = token;
    while (*end && *end != '"' && *end != '\t') end++;
    if (end == token) return note_read(heard, READ_NO_VALUE);
    // A guide of blanks is kept blank; its command is still read, so that a
    // key saved with a blank guide does not lose its command.
    char guide[260];
    size_t length = std::min(static_cast<size_t>(end - token), sizeof guide - 1);
    std::memcpy(guide, token, length);
    guide[length] = '\0';
    copy_noted(heard, item_field(settings, function_key_guide_item(k)), 6, guide);
    note_given(heard, GIVEN_GUIDE + k);
    if (*end == '\0' || end[1] == '\0') return;  // no command
    const char* command = skip_blanks(end + 2);
    if (!*command) return;
    copy_noted(heard, item_field(settings, function_key_command_item(k)), 40, command);
    note_given(heard, GIVEN_COMMAND + k);
}

void read_help_file_line(ReadListener* heard, Settings& settings, const char* line) {
    long n = read_decimal(line);
    if (n < 0 || n >= HELP_FILE_COUNT) return note_read(heard, READ_NO_SUCH_HELP_FILE);
    const char* name = line + 1;
    while (*name && (*name == '"' || is_blank(*name))) name++;
    const char* end = name;
    while (*end && *end != '"' && !is_blank(*end)) end++;
    if (end == name) return note_read(heard, READ_NO_VALUE);
    if (read_report_wanted(heard)) {
        const char* rest = end;
        while (*rest && (*rest == '"' || is_blank(*rest))) rest++;
        if (*rest) note_read(heard, READ_NAME_ENDS_AT_BLANK);
    }
    char text[260];
    size_t length = std::min(static_cast<size_t>(end - name), sizeof text - 1);
    std::memcpy(text, name, length);
    text[length] = '\0';
    copy_noted(heard, item_field(settings, help_file_item(static_cast<int>(n))), 40, text);
    note_given(heard, GIVEN_HELP_FILE + static_cast<int>(n));
}

bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r' || c == 0x1A; }

// Whether a piece that begins with this byte is read at all: a marker, or a
// line the current section may take.  Most pieces are decided here.
bool section_takes(const SectionProgress& at, char first) {
    switch (at.current_section) {
    case '0':
    case '2': return true;
    case '1':
    case '3':
    case '5': return is_digit(first);
    case '4': return first == 'F' || first == 'f';
    default: return false;
    }
}
bool piece_is_read(const SectionProgress& at, char first) { return first == '*' || section_takes(at, first); }

// Why a line that its section does not take is ignored.
ReadNote ignored_line_note(const SectionProgress& at, const char* bytes, size_t count) {
    size_t i = 0;
    while (i < count && bytes[i] == ' ') i++;
    if (i == count || ends_line(bytes[i])) return READ_BLANKS_ONLY;
    if (!at.section_seen) return READ_BEFORE_FIRST_SECTION;
    if (at.current_section < '0' || at.current_section > '5') return READ_IN_UNKNOWN_SECTION;
    return READ_NOT_FOR_SECTION;
}

// The piece's bytes without its line end.
size_t without_line_end(const char* bytes, size_t count) {
    if (count > 0 && bytes[count - 1] == '\n') count--;
    if (count > 0 && bytes[count - 1] == '\r') count--;
    return count;
}

// A piece that piece_is_read, where it lies in the reader's buffer (below),
// and the length of its content: the bytes before its first NUL, LF, CR or
// 0x1A, at most 256 (the rest never counts).  A NUL is written after the
// content, over a byte of the piece or the byte after the file's last piece
// (which the buffer keeps free), and the section reader reads it there.
void read_settings_piece(SectionProgress& at, Settings& settings, char* piece, size_t content) {
    ReadListener* heard = at.heard;
    if (content == 0) return;
    piece[content] = '\0';
    if (piece[0] == '*') {  // a marker: its second byte names the section
        at.current_section = static_cast<unsigned char>(piece[1]);
        at.section_seen = true;
        if (at.current_section < '0' || at.current_section > '5') note_read(heard, READ_UNKNOWN_SECTION);
        return;
    }
    const char* line = piece;
    // A line of blanks is passed over.  Only sections 0 and 2 take a line
    // that begins with a blank, and one without a letter changes nothing in
    // section 0, unless a report wants to hear of the line.
    if ((at.current_section == '2' || read_report_wanted(heard)) && trimmed_length(line) == 0)
        return note_read(heard, READ_BLANKS_ONLY);
    if (read_report_wanted(heard)) {
        const size_t counted =
            at.piece_is_long ? at.reported_count : without_line_end(at.reported_bytes, at.reported_count);
        if (content < counted) note_read(heard, READ_LINE_ENDS_EARLY);
        else if (at.piece_is_long) note_read(heard, READ_LONG_LINE);
    }
    switch (at.current_section) {
    case '0': apply_option_line(at.letters, line, heard); break;
    case '1': read_color_line(heard, settings, line); break;
    case '2': read_tab_line(heard, settings, line); break;
    case '3': read_print_option_line(heard, settings, line); break;
    case '4': read_function_key_line(heard, settings, line); break;
    case '5': read_help_file_line(heard, settings, line); break;
    default: break;
    }
}

// The end of the piece at `piece`, of which `most` bytes are there (at most
// 1,013): after its LF, or after 1,013 bytes; 0 when it may go on past the
// bytes there.  The LF is looked for from the content's end, where it
// mostly is, or in the byte after (a CR LF).
size_t piece_length(const char* piece, size_t most, size_t content) {
    if (content < most && piece[content] == '\n') return content + 1;
    if (content + 1 < most && piece[content + 1] == '\n') return content + 2;
    if (const void* lf = std::memchr(piece + content, '\n', most - content))
        return static_cast<size_t>(static_cast<const char*>(lf) - piece) + 1;
    return most == PIECE_MAX ? most : 0;
}


}  // namespace

void PieceReader::take(size_t count) {
    const size_t end = held + count;
    size_t at = 0;
    while (at < end) {
        char* piece = buffer + at;
        const size_t most = std::min(end - at, PIECE_MAX);
        const bool read = piece_is_read(*this, piece[0]);
        const size_t content = read ? content_length(piece, std::min(most, PIECE_LINE_LIMIT)) : 0;
        const size_t length = piece_length(piece, most, content);
        if (length == 0) break;  // it may go on in the next read
        read_piece(piece, length, read, content);
        at += length;
    }
    held = end - at;
    std::memmove(buffer, buffer + at, held);
}

void PieceReader::finish() {
    if (held != 0) {
        const bool read = piece_is_read(*this, buffer[0]);
        read_piece(buffer, held, read, read ? content_length(buffer, std::min(held, PIECE_LINE_LIMIT)) : 0);
        held = 0;
    }
    letters_to_settings(letters, *settings);
}

void PieceReader::read_piece(char* piece, size_t length, bool read, size_t content) {
    // Any listener hears the line's number, also one that only wants to
    // know which lines give which settings.
    if (heard != nullptr) report_piece(piece, length);
    if (read) read_settings_piece(*this, *settings, piece, content);
    else if (read_report_wanted(heard) && !ends_line(piece[0])) note_read(heard, ignored_line_note(*this, piece, reported_count));
}

void PieceReader::report_piece(const char* piece, size_t length) {
    const bool lf = piece[length - 1] == '\n';
    const bool cr_before_lf = lf && length >= 2 && piece[length - 2] == '\r';
    reported_count = std::min(length, PIECE_LINE_LIMIT);
    std::memcpy(reported_bytes, piece, reported_count);
    heard->begin_line(line_number, reported_bytes, reported_count);
    piece_is_long = length - (lf ? 1 + cr_before_lf : 0) > PIECE_LINE_LIMIT;
    if (!lf && length == PIECE_MAX) note_read(heard, READ_LINE_SPLIT);
    line_number += lf;
}

namespace {

// ---- writing ----

struct TextWriter {
    char* out;
    size_t length;
    void put(const char* text) {
        for (; *text && length < SETTINGS_TEXT_MAX - 1; text++) {
            if (*text == '\n') {
                out[length++] = '\r';
                if (length >= SETTINGS_TEXT_MAX - 1) break;
            }
            out[length++] = *text;
        }
        out[length] = '\0';
    }
    void line(const char* text) {
        put(text);
        put("\n");
    }
};

const char* const color_line_formats[COLOR_AREA_COUNT] = {
    "0  %1d%1d : 編集画面         %s色  %s",
    "1  %1d%1d : 頁行             %s色  %s",
    "2  %1d%1d : 編集データガイド %s色  %s",
    "3  %1d%1d : ステータスライン %s色  %s",
    "4  %1d%1d : ガイドメッセージ %s色  %s",
    "5  %1d%1d : 短文登録、呼出   %s色  %s",
    "6  %1d%1d : シフトガイド     %s色  %s",
    "7  %1d%1d : 行番号           %s色  %s",
};

void write_color_lines(const Settings& settings, TextWriter& w) {
    for (int k = 0; k < COLOR_AREA_COUNT; k++) {
        const FormItem& mode_item = FormTable[color_mode_item(k)];
        const FormItem& colour_item = FormTable[color_item(k)];
        int mode = choice_of(settings, color_mode_item(k));
        int colour = choice_of(settings, color_item(k));
        // The names are the choice texts of the mode and colour items; mode 0 has none.
        const char* mode_name = mode == 0 ? "" : mode_item.texts[mode + 1];
        char line[128];
        std::snprintf(line, sizeof line, color_line_formats[k], mode, colour,
                      colour_item.texts[colour + 1], mode_name);
        w.line(line);
    }
}

void write_print_option_lines(const Settings& settings, TextWriter& w) {
    for (int i = 0; i < PRINT_OPTION_COUNT; i++) {
        ItemName item = print_option_table[i].item;
        long value = is_text_field(item) ? field_number(settings, item) : choice_of(settings, item);
        char line[160];
        std::snprintf(line, sizeof line, print_option_table[i].line, static_cast<int>(value));
        w.line(line);
    }
}

void write_function_key_lines(const Settings& settings, TextWriter& w) {
    for (int k = 0; k < FUNCTION_KEY_COUNT; k++) {
        char command[FIELD_MAX_WIDTH + 1];
        field_text(settings, function_key_command_item(k), command);
        if (command[0] == '\0') continue;
        char guide[8];
        std::memcpy(guide, item_field(settings, function_key_guide_item(k)), 6);
        guide[6] = '\0';
        char line[96];
        std::snprintf(line, sizeof line, "F%d   \"%s\"   %s", 4 + k, guide, command);
        w.line(line);
    }
}

void write_help_file_lines(const Settings& settings, TextWriter& w) {
    for (int n = 0; n < HELP_FILE_COUNT; n++) {
        char name[FIELD_MAX_WIDTH + 1];
        field_text(settings, help_file_item(n), name);
        if (name[0] == '\0') continue;
        char line[64];
        std::snprintf(line, sizeof line, "%d     %s", n, name);
        w.line(line);
    }
}

}  // namespace

bool file_holds_text(int item, const char* text) {
    bool file_name = item >= help_file_item(0) && item < help_file_item(HELP_FILE_COUNT);
    bool guide = item == function_key_guide_item(0) || item == function_key_guide_item(1);
    if (!file_name && !guide) return true;
    size_t length = trimmed_length(text);
    for (size_t i = 0; i < length; i++) {
        // A double quote ends a guide and a file name, a blank a file name.
        if (text[i] == '"' || (file_name && is_blank(text[i]))) return false;
    }
    return true;
}

void as_file_gives_back(int item, char* text, size_t width) {
    if (item == ITEM_TAB_POSITIONS || item == function_key_command_item(0) || item == function_key_command_item(1)) {
        // The tab positions and a command are read from their first byte
        // that is not a blank.
        size_t blanks = 0;
        while (blanks < width && is_blank(text[blanks])) blanks++;
        std::memmove(text, text + blanks, width - blanks);
        std::memset(text + width - blanks, ' ', blanks);
        return;
    }
    long value = read_decimal(text);
    long kept = value;
    if (item == ITEM_CURSOR_BEEP_COLUMN && value < 1) kept = 0;  // no beep column: none is written
    for (const PrintOption& option : print_option_table)
        if (option.item == item) kept = std::max<long>(option.lowest, std::min<long>(option.highest, value));
    if (kept == value) return;
    char number[FIELD_MAX_WIDTH + 1];
    std::snprintf(number, sizeof number, "%*ld", static_cast<int>(width), kept);
    std::memcpy(text, number, width);
}

void read_settings_text(Settings& settings, const char* bytes, size_t count, ReadListener* heard) {
    PieceReader reader;
    reader.start(settings, heard);
    while (count > 0) {
        const size_t n = std::min(count, PieceReader::CHUNK);
        std::memcpy(reader.room(), bytes, n);
        reader.take(n);
        bytes += n;
        count -= n;
    }
    reader.finish();
}

WriteFault unwritable_value(const Settings& settings) {
    WriteFault fault;
    for (int16_t item = 0; item < FORM_ITEM_COUNT; item++) {
        if (!is_choice_item(item)) continue;
        // The writers take a choice's text, letters and digits by its place
        // among the item's choices; past them there is nothing to write.
        const int choice = choice_of(settings, item);
        if (choice < 0 || choice > FormTable[item].text_count - 2) {
            fault.item = item;
            fault.value = choice;
            return fault;
        }
    }
    return fault;
}

size_t format_settings_file(const Settings& settings, char* out, WriteFault* fault) {
    const WriteFault found = unwritable_value(settings);
    if (fault) *fault = found;
    out[0] = '\0';
    if (found.item >= 0) return 0;
    TextWriter w{out, 0};
    char option_line[256];
    build_option_line(settings, option_line);
    w.line("==== KUMO.DEF ===");
    w.line("");
    w.line("*0  Option");
    w.line("");
    w.put(option_line);
    w.line("");
    w.line("*1  Color");
    w.line("");
    w.line(";;   0x: normal  1x:reverse  2x:brink normal  3x:brink reverse");
    w.line(";;   x0: black   x1: red     x2: green        x3: yellow");
    w.line(";;   x4: blue    x5: pink    x6: sky          x7: white");
    w.line("");
    write_color_lines(settings, w);
    w.line("");
    w.line("*2  Tab position set");
    w.line("");
    char tabs[FIELD_MAX_WIDTH + 8] = "    ";
    field_text(settings, ITEM_TAB_POSITIONS, tabs + 4);
    w.line(tabs);
    w.line("");
    w.line("*3  Print Option");
    w.line("");
    write_print_option_lines(settings, w);
    w.line("");
    w.line("*4  Function KEY 4, 5");
    w.line("");
    write_function_key_lines(settings, w);
    w.line("");
    w.line("*5  Help file      0:memo.dic 1-3:help file");
    w.line("");
    write_help_file_lines(settings, w);
    return w.length;
}
