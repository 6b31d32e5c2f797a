/*
 * Drives an Editor through a scripted console and reads back what it drew. SetUp joins a fresh
 * port, the shared form_settings and settings_file to a new Editor; tests then queue keys with
 * type() and inspect single rows, cells or fields. For whole screens, render_screen turns the grid
 * into UTF-8 text that expect_golden compares with a stored file. Rows and columns count from 1
 * throughout.
 */
#include "editor_fixture.h"

#include "../text/cp932_as_utf8.h"
#include "support/cell_rows.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

void EditorTest::SetUp() {
    form_settings = default_settings();
    set_settings_path(settings_file, "A:\\KUMO\\", PATH_RULE_DOS);
    port.reset();
    owned_editor = std::make_unique<Editor>(port, form_settings, settings_file);
    // Must follow the assignment above, which on a repeated call destroys the former Editor and
    // would leave this pointer dangling.
    editor = owned_editor.get();
}

void EditorTest::type(const std::vector<std::string>& bursts) {
    struct Named {
        const std::string& burst;
        KeyEvent key;
    };
    const Named named[] = {{HOME, EVENT_HOME}, {END, EVENT_END}, {PAGE_UP, EVENT_PAGE_UP}, {PAGE_DOWN, EVENT_PAGE_DOWN}, {F1, EVENT_F1}};
    for (const std::string& keys : bursts) {
        bool typed_named = false;
        // A named key counts only when it is the whole burst: "<Home>" sends EVENT_HOME, but
        // "<Home>x" goes to the port as seven plain characters.
        for (const Named& n : named)
            if (keys == n.burst) {
                port.type_key(n.key);
                typed_named = true;
            }
        if (!typed_named) port.type(keys);
    }
}

std::string EditorTest::row_text(int row) {
    char bytes[2 * CellGrid::COLUMNS];
    size_t n = row_bytes(port.screen(), row, bytes);
    while (n > 0 && bytes[n - 1] == ' ') n--;
    // Trimming bytes cannot split a character, since a CP932 trail byte is never 0x20.
    return std::string(bytes, n);
}

std::string EditorTest::row_part(int row, int column, int count) {
    std::string out;
    for (int c = column; c < column + count && c <= CellGrid::COLUMNS; c++) {
        const ScreenCell& cell = port.screen().cell(c, row);
        // The lead half already gave both bytes. So a part that starts on a trail half omits that
        // character, and one that ends on a lead half is a byte longer than its columns.
        if (cell.kind == CELL_TRAIL_HALF) continue;
        out += static_cast<char>(cell.lead);
        if (cell.kind == CELL_LEAD_HALF) out += static_cast<char>(cell.trail);
    }
    return out;
}

static char attribute_letter(uint8_t attribute);

std::string EditorTest::attributes(int row, int column, int count) {
    std::string letters;
    for (int c = column; c < column + count && c <= CellGrid::COLUMNS; c++)
        letters += attribute_letter(port.screen().cell(c, row).attribute);
    return letters;
}

std::vector<int> rows_in(uint32_t rows) {
    std::vector<int> list;
    // Bit 0 stands for row 1, so a mask of 0x5 gives rows 1 and 3, in ascending order.
    for (int row = 1; row <= CellGrid::ROWS; row++)
        if (rows & (1u << (row - 1))) list.push_back(row);
    return list;
}

void EditorTest::set_field(int item, const char* value) {
    char* bytes = item_field(form_settings, item);
    // Blanks the full width first, so that no tail of a longer former value can remain.
    std::memset(bytes, ' ', static_cast<size_t>(FormTable[item].width));
    copy_into_field(bytes, static_cast<size_t>(FormTable[item].width), value);
}

std::string EditorTest::field(int item) {
    return std::string(item_field(form_settings, item), static_cast<size_t>(FormTable[item].width));
}

std::string EditorTest::display(int item) {
    char text[DISPLAY_STRING_MAX];
    return std::string(text, static_cast<size_t>(display_string(form_settings, item, text)));
}

void screen_before_key(ScriptedPort& port, size_t index, CellGrid& out) { out = port.screen_at_key(index); }

std::string to_utf8(const std::string& cp932) { return cp932_as_utf8(cp932); }

static char attribute_letter(uint8_t attribute) {
    if (attribute == ATTR_NORMAL) return '.';
    // The low three bits pick the colour: 2 gives 'g', or 'G' with ATTR_REVERSE set.
    char letter = "krgybmcw"[attribute & 7];
    if (attribute & ATTR_REVERSE) letter = static_cast<char>(letter - 'a' + 'A');
    return letter;
}

std::string render_screen(const CellGrid& screen) {
    std::ostringstream text;
    char bytes[2 * CellGrid::COLUMNS];
    for (int row = 1; row <= CellGrid::ROWS; row++) {
        size_t n = row_bytes(screen, row, bytes);
        while (n > 0 && bytes[n - 1] == ' ') n--;
        char number[8];
        std::snprintf(number, sizeof number, "%02d|", row);
        text << number << to_utf8(std::string(bytes, n)) << "\n";
    }
    text << "attributes (. normal, lower case colours krgybmcw, upper case reverse)\n";
    for (int row = 1; row <= CellGrid::ROWS; row++) {
        std::string letters;
        for (int column = 1; column <= CellGrid::COLUMNS; column++)
            letters += attribute_letter(screen.cell(column, row).attribute);
        while (!letters.empty() && letters.back() == '.') letters.pop_back();
        char number[8];
        std::snprintf(number, sizeof number, "%02d|", row);
        text << number << letters << "\n";
    }
    text << "cursor " << screen.column() << "," << screen.row() << " attribute "
         << attribute_letter(screen.attribute()) << "\n";
    return text.str();
}

void expect_golden(const std::string& name, const std::string& actual) {
    std::string path = std::string(KCFG_SOURCE_DIR) + "/tests/editor/golden/" + name;
    const char* update = std::getenv("KCFG_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the file, and then nothing is compared.
    if (update && std::strcmp(update, "1") == 0) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // ASSERT_TRUE returns from this function alone; the calling test runs on.
    ASSERT_TRUE(in.good()) << "missing golden file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(expected.str(), actual) << "differs from " << path;
}
