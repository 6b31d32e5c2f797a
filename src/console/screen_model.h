// A copy of the 80x25 screen, kept by following the bytes the program writes
// (CP932 text, the escape sequences it uses, BEL; also the cursor moves the
// terminal layer sends, so that tests can follow a terminal).  It knows where the cursor
// is, so cursor position requests can be answered without asking the
// terminal, and what each cell shows, so the screen can be repainted after a
// suspend or a resize and checked by tests.
#pragma once
#include <cstddef>
#include <cstdint>

// Attribute byte: bits 0-2 the foreground colour (0 black ... 7 white),
// bit 3 reverse video, bit 4 blinking.
constexpr uint8_t ATTR_REVERSE = 0x08;
constexpr uint8_t ATTR_BLINK = 0x10;
constexpr uint8_t ATTR_NORMAL = 0x07;

// What a cell shows: a single-width byte, or one half of a double-byte
// character (both halves hold both bytes).
enum CellKind : uint8_t { CELL_SINGLE = 0, CELL_LEAD_HALF = 1, CELL_TRAIL_HALF = 2 };

struct ScreenCell {
    unsigned char lead;   // the byte, or the lead byte of a double-byte character
    unsigned char trail;  // the trail byte of a double-byte character
    uint8_t kind;         // CellKind
    uint8_t attribute;
};

class ScreenModel {
public:
    static constexpr int COLUMNS = 80;
    static constexpr int ROWS = 25;
    // Called for every "\x1B[6n" with the cursor position at that point.
    using ReportHook = void (*)(void* context, int column, int row);

    ScreenModel() { reset(); }
    void reset();
    // The console erases in the attribute in force, so an erase after a
    // highlight leaves highlighted blanks; a terminal's own erase leaves
    // plain ones.  With plain_erase set, erased cells take the normal
    // attribute (what the terminal layer shows); off, as the console does.
    void set_plain_erase(bool plain) { plain_erase_ = plain; }
    void set_report_hook(ReportHook hook, void* context) {
        report_hook_ = hook;
        report_context_ = context;
    }
    void feed(const char* bytes, size_t count);
    void feed_byte(unsigned char byte);

    int column() const { return column_; }  // from 1; 81 right after column 80
    int row() const { return row_; }        // from 1
    uint8_t attribute() const { return attribute_; }
    int bells() const { return bells_; }
    // How often the screen has scrolled up at the bottom row.
    int scrolls() const { return scrolls_; }
    // A lead byte was written and its trail byte has not come yet.
    bool in_character() const { return pending_lead_ != 0; }
    const ScreenCell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
    // The rows whose cells changed since the last call, bit r - 1 for row r.
    uint32_t take_changed_rows() {
        uint32_t rows = changed_rows_;
        changed_rows_ = 0;
        return rows;
    }
    // The bytes a row shows, both bytes of every double-byte character once;
    // returns their count.  `out` holds at least 2 * COLUMNS bytes.
    size_t row_bytes(int row, char* out) const;

private:
    enum State : uint8_t { GROUND, ESCAPE, CSI };
    void put_character(unsigned char lead, unsigned char trail, int width);
    void run_csi(unsigned char final_byte);
    void erase(int row, int from_column, int to_column);
    void new_line();

    ScreenCell cells_[ROWS][COLUMNS];
    int column_ = 1;
    int row_ = 1;
    uint8_t attribute_ = ATTR_NORMAL;
    int bells_ = 0;
    int scrolls_ = 0;
    uint32_t changed_rows_ = 0;
    State state_ = GROUND;
    unsigned char pending_lead_ = 0;
    char params_[16];
    int param_length_ = 0;
    bool private_marker_ = false;
    bool plain_erase_ = false;
    ReportHook report_hook_ = nullptr;
    void* report_context_ = nullptr;
};
