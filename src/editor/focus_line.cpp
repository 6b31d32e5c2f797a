// The focus line of the marks mode: the current item told again as one line
// on row 22, which no page uses.  A braille display shows a row in halves of
// 40 cells and follows the cursor; a speech reader reads the cursor's line.
// On the form itself a value right of column 40 leaves its label out of
// view, and the choices of a row run together; on this line the label and
// the selected choice stand side by side from column 1, and the cursor on
// the choice, so that one half shows one item and its value.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "items/items.h"
#include "form/readings.h"
#include "settings/bytes.h"
#include "text/braille.h"

namespace {

// Label and choice fit in the first half of a 40-cell display.
constexpr size_t FOCUS_HALF = BRAILLE_LINE_CELLS;

// The edit mode in words: a star says nothing to speech, and braille shows
// it as a full cell.
const char* mode_word(int16_t mode) {
    return message_text(mode == EDIT_INSERT ? MESSAGE_INSERT_MODE : MESSAGE_OVERWRITE_MODE);
}

const char* focus_label(int item) { return FormTable[label_item(item)].texts[0]; }

// ---- the kana and braille styles ----

// The most cells a reading on the line can take.
constexpr size_t READING_CELLS_MAX = 2 * CellGrid::COLUMNS;
// The 第1カギ (dots 3-6) that frames the selected choice in braille, and
// the braille blank between words.
constexpr uint8_t BRAILLE_FRAME = 0x24;
constexpr uint8_t BRAILLE_BLANK = 0x00;
// What one piece of a styled line is: a reading (kana, or braille cells),
// the selected choice (framed in braille), a text field's own characters.
enum PieceKind : uint8_t { PIECE_READING, PIECE_CHOICE, PIECE_VALUE };

// A focus line in the kana or the braille style, composed from its pieces
// and fitted to what the reader shows before it is written: pieces apart
// by one blank (the braille blank in braille), a piece left out when it is
// shortened to nothing.
class StyledLine {
public:
    explicit StyledLine(MarksStyle style) : braille_(style == MARKS_BRAILLE) {}

    // `reach`: the columns of a field's value that must fit (up to and with
    // the typing position's cell), 0 for its whole text.  Returns the piece.
    int add(const char* text, size_t length, PieceKind kind, uint8_t attribute, size_t reach = 0) {
        pieces_[count_] = {text, length, kind, attribute, reach, 0};
        count_cells(pieces_[count_]);
        return count_++;
    }
    // The line's columns, as far as they count towards its limit.
    size_t width() const {
        size_t total = 0, shown = 0;
        for (int i = 0; i < count_; i++) {
            size_t w = width(i);
            if (w == 0) continue;
            total += w;
            shown++;
        }
        return total + (shown > 0 ? shown - 1 : 0);
    }
    // Piece `i` shortened by whole characters, never inside one, until the
    // line fits in `limit` (or the piece is gone).
    void shorten(int i, size_t limit) {
        Piece& piece = pieces_[i];
        while (piece.length > 0 && width() > limit) {
            piece.length = whole_character_prefix(piece.text, piece.length - 1);
            while (piece.length > 0 && piece.text[piece.length - 1] == ' ') piece.length--;
            count_cells(piece);
        }
    }
    // The column piece `i` starts in.
    int16_t column_of(int i) const {
        size_t column = 1;
        for (int k = 0; k < i; k++)
            if (size_t w = shown_width(k)) column += w + 1;
        return static_cast<int16_t>(column);
    }
    // From column 1 of `row`, the rest of the row erased.
    void write(CellGrid& screen, int16_t row) const {
        move_cursor(screen, 1, row);
        bool first = true;
        for (int i = 0; i < count_; i++) {
            const Piece& piece = pieces_[i];
            if (shown_width(i) == 0) continue;
            set_normal(screen);
            if (!first) braille_ ? screen.put_braille(BRAILLE_BLANK) : screen.put_byte(' ');
            first = false;
            screen.set_attribute(piece.attribute);
            if (!braille_ || piece.kind == PIECE_VALUE) {
                screen.put_text(piece.text, piece.length);
                continue;
            }
            if (piece.kind == PIECE_CHOICE) screen.put_braille(BRAILLE_FRAME);
            char32_t cells[READING_CELLS_MAX];
            size_t n = braille_cells(piece.text, piece.length, cells, READING_CELLS_MAX);
            for (size_t c = 0; c < n && c < READING_CELLS_MAX; c++) screen.put_braille(static_cast<uint8_t>(cells[c] - 0x2800));
            if (piece.kind == PIECE_CHOICE) screen.put_braille(BRAILLE_FRAME);
        }
        set_normal(screen);
        erase_line_end(screen);
    }

private:
    struct Piece {
        const char* text;
        size_t length;
        PieceKind kind;
        uint8_t attribute;
        size_t reach;
        size_t cells;  // in braille, the cells of a reading's `length` bytes
    };
    // Kept with the piece's length: shorten asks for the line's width at
    // each character it takes off.
    void count_cells(Piece& piece) const {
        if (!braille_ || piece.kind == PIECE_VALUE) return;
        char32_t cells[READING_CELLS_MAX];
        piece.cells = braille_cells(piece.text, piece.length, cells, READING_CELLS_MAX);
    }
    // What the piece takes on the row: a reading's kana takes its bytes'
    // columns, its braille a column a cell; a field's characters their bytes.
    size_t shown_width(int i) const {
        const Piece& piece = pieces_[i];
        if (piece.kind == PIECE_VALUE) return piece.reach > 0 ? piece.reach : piece.length;
        if (piece.length == 0) return 0;
        if (!braille_) return piece.length;
        return piece.cells + (piece.kind == PIECE_CHOICE ? 2 : 0);
    }
    // As far as the limit goes: a field's value in braille only up to the
    // typing position.
    size_t width(int i) const {
        const Piece& piece = pieces_[i];
        if (piece.kind == PIECE_VALUE) return braille_ ? piece.reach : std::max(piece.reach, piece.length);
        return shown_width(i);
    }

    bool braille_;
    Piece pieces_[4];
    int count_ = 0;
};

// A fixed text's reading for the style, without blanks around it; the text
// itself where it has none.
const char* styled_text(const TextReading& reading, const char* text, MarksStyle style, size_t& length) {
    const char* chosen = style == MARKS_BRAILLE ? reading.reading : reading.spoken;
    return within_blanks(chosen ? chosen : text, length);
}

}  // namespace

// The label, shortened (never the choice) so that label, choice and their
// frame end by column 40; returns the column the choice starts in.
int16_t Editor::write_focus_label(size_t choice_length) {
    move_cursor(screen_, 1, FOCUS_ROW);
    set_normal(screen_);
    size_t length = 0;
    const char* label = within_blanks(focus_label(current_item_), length);
    // " [" before the choice and "]" after it.
    size_t room = FOCUS_HALF > choice_length + 3 ? FOCUS_HALF - choice_length - 3 : 0;
    if (length > room) length = whole_character_prefix(label, room);
    screen_.put_text(label, length);
    console_write(screen_, " [");
    return static_cast<int16_t>(length + 3);
}

// After the value: a blank, then `tail` (the position, the edit mode, the
// keys) in green as the form's help line, and the rest of the row blank.
void Editor::write_focus_tail(const char* tail) {
    set_normal(screen_);
    console_write(screen_, " ");
    set_green(screen_);
    console_write(screen_, tail);
    set_normal(screen_);
    erase_line_end(screen_);
}

void Editor::draw_focus_line() {
    if (!choice_marks_) return;
    const FormItem& item = FormTable[current_item_];
    if (item.width != 0 || item.text_count < 2) return;  // a field is drawn by its editor
    if (marks_style_ >= MARKS_KANA) {
        draw_styled_focus_line();
        return;
    }
    const int selection = shown_choice(current_item_);
    size_t length = 0;
    const char* choice = within_blanks(item.texts[selection + 1], length);
    int16_t choice_column = write_focus_label(length);
    set_current_highlight(screen_);
    screen_.put_text(choice, length);
    set_normal(screen_);
    console_write(screen_, "]");
    char position[24];
    std::snprintf(position, sizeof position, "%d/%d", selection + 1, item.text_count - 1);
    write_focus_tail(position);
    move_cursor(screen_, choice_column, FOCUS_ROW);
}

int16_t Editor::draw_field_focus_line(const char* text, int pos) {
    if (!choice_marks_) return 0;
    const uint8_t attribute = screen_.attribute();  // the field's, which its editor goes on in
    const int16_t column = cursor_column(screen_), row = cursor_row(screen_);
    if (marks_style_ >= MARKS_KANA) {
        const int16_t typing = draw_styled_field_line(text, pos);
        move_cursor(screen_, column, row);
        screen_.set_attribute(attribute);
        return typing;
    }
    const FormItem& item = FormTable[current_item_];
    // A field's text may take the whole half: its label is not shortened.
    write_focus_label(0);
    set_current_highlight(screen_);
    console_write(screen_, text);
    set_normal(screen_);
    console_write(screen_, "]");
    console_write(screen_, item.unit ? item.unit : "");
    write_focus_tail(mode_word(edit_mode_));
    move_cursor(screen_, column, row);
    screen_.set_attribute(attribute);
    return 0;
}

void Editor::draw_focus_gist(const char* gist, uint8_t colour, const char* keys, const TextReading& reading) {
    if (!choice_marks_) return;
    const uint8_t attribute = screen_.attribute();
    if (marks_style_ >= MARKS_KANA) {
        draw_styled_gist(gist, reading.reading ? reading : text_reading(gist), colour, keys);
        screen_.set_attribute(attribute);
        return;
    }
    move_cursor(screen_, 1, FOCUS_ROW);
    screen_.set_attribute(colour);
    console_write(screen_, gist);
    write_focus_tail(keys);
    move_cursor(screen_, 1, FOCUS_ROW);
    screen_.set_attribute(attribute);
}

// The label, then the selected choice, then its place; the label gives way
// first, then the place, never the choice.  The cursor at column 1, so that
// a window of fixed halves and one that follows the cursor both show it all.
void Editor::draw_styled_focus_line() {
    const FormItem& item = FormTable[current_item_];
    const int selection = shown_choice(current_item_);
    const int named = label_item(current_item_);
    StyledLine line(marks_style_);
    size_t length = 0;
    const char* text = styled_text(label_reading(named), FormTable[named].texts[0], marks_style_, length);
    const int label = line.add(text, length, PIECE_READING, ATTR_NORMAL);
    text = styled_text(choice_reading(current_item_, selection), item.texts[selection + 1], marks_style_, length);
    line.add(text, length, PIECE_CHOICE, ATTR_REVERSE | ATTR_YELLOW);
    char place[PLACE_READING_SIZE];
    const int at = line.add(place, place_reading(item.text_count - 1, selection + 1, place), PIECE_READING, ATTR_GREEN);
    line.shorten(label, marks_line_limit(marks_style_));
    line.shorten(at, marks_line_limit(marks_style_));
    line.write(screen_, FOCUS_ROW);
    move_cursor(screen_, 1, FOCUS_ROW);
}

// The entry mode, the label, then the value as it is typed, without its
// trailing blanks; label and mode give way so that the value up to the
// typing position fits.  Returns the typing position's column.
int16_t Editor::draw_styled_field_line(const char* value, int pos) {
    const int named = label_item(current_item_);
    StyledLine line(marks_style_);
    // The edit mode as read: a star, or its kanji, tells a reader nothing.
    const char* mode = message(edit_mode_ == EDIT_INSERT ? MESSAGE_INSERT_MODE : MESSAGE_OVERWRITE_MODE).reading.reading;
    const int mode_piece = line.add(mode, std::strlen(mode), PIECE_READING, ATTR_GREEN);
    size_t length = 0;
    const char* text = styled_text(label_reading(named), FormTable[named].texts[0], marks_style_, length);
    const int label = line.add(text, length, PIECE_READING, ATTR_NORMAL);
    length = std::strlen(value);
    while (length > 0 && value[length - 1] == ' ') length--;
    const int field = line.add(value, length, PIECE_VALUE, ATTR_REVERSE | ATTR_YELLOW, static_cast<size_t>(pos) + 1);
    line.shorten(label, marks_line_limit(marks_style_));
    line.shorten(mode_piece, marks_line_limit(marks_style_));
    line.write(screen_, FOCUS_ROW);
    return static_cast<int16_t>(line.column_of(field) + pos);
}

// The gist of what waits, then its keys; the gist gives way, never the keys.
void Editor::draw_styled_gist(const char* gist, const TextReading& reading, uint8_t colour, const char* keys) {
    StyledLine line(marks_style_);
    size_t length = 0;
    const char* text = styled_text(reading, gist, marks_style_, length);
    const int first = line.add(text, length, PIECE_READING, colour);
    text = styled_text(text_reading(keys), keys, marks_style_, length);
    line.add(text, length, PIECE_READING, ATTR_GREEN);
    line.shorten(first, marks_line_limit(marks_style_));
    line.write(screen_, FOCUS_ROW);
    move_cursor(screen_, 1, FOCUS_ROW);
}
