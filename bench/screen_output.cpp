#include "screen_output.h"

#include "least_update.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "support/scripted_port.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "editor/editor.h"
#include "items/items.h"
#include "text/sjis.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "terminal_session.h"
#include "workload.h"
#include "items/settings.h"
#include "support/settings_reading.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The settings file that the test finds, reads and writes.
static SettingsFile settings_file;

namespace bench {

namespace {

// The pseudo-terminal the real program runs on, and how long it is given.
constexpr int TERMINAL_COLUMNS = 80;
constexpr int TERMINAL_ROWS = 25;
constexpr int QUIET_MS = 100;      // nothing more for this long: the key's output is complete
constexpr int DEADLINE_MS = 5000;  // for the first frame, for each key, and for the end

// One run of the editor as main runs it, on a scripted console.
struct EditorRun {
    std::string output;
    std::vector<size_t> marks;  // output length when each key (and the end of input) was read
};

EditorRun run_editor(const std::string& settings_dir, const std::string& keys) {
    form_settings = default_settings();
    read_settings_file(settings_file, form_settings, settings_dir.c_str());
    ScriptedPort port(keys);
    Editor editor(port, form_settings, settings_file);
    editor.edit_form();
    EditorRun run;
    run.output = port.output();
    for (size_t i = 0; i <= keys.size(); i++) run.marks.push_back(port.output_until_key(i).size());
    return run;
}

ScreenModel screen_at(const std::string& output, size_t offset) {
    ScreenModel model;
    model.feed(output.data(), offset);
    return model;
}

OutputParts split_output(const std::string& bytes) {
    OutputParts parts;
    size_t last_move = 0;  // the length of a cursor move just before, 0 when something else came between
    for (size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\x1B' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t j = i + 2;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) j++;
            size_t length = j + 1 - i;
            char final_byte = j < bytes.size() ? bytes[j] : 0;
            if (final_byte != 0 && std::strchr("HGdABCD", final_byte) != nullptr) {
                parts.cursor_moves++;
                parts.cursor_move_bytes += length;
                if (last_move != 0) {
                    parts.moves_moved_again++;
                    parts.moves_moved_again_bytes += last_move;
                }
                last_move = length;
                i = j + 1;
                continue;
            } else if (final_byte == 'm') {
                parts.attribute_sets++;
                parts.attribute_bytes += length;
            } else {
                parts.other_sequence_bytes += length;
            }
            i = j + 1;
        } else if (bytes[i] == '\x07') {
            parts.other_sequence_bytes++;
            i++;
        } else if (bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '\b') {
            // Line feeds, carriage returns and backspaces in a row: one move.
            size_t j = i;
            while (j < bytes.size() && (bytes[j] == '\n' || bytes[j] == '\r' || bytes[j] == '\b')) j++;
            parts.cursor_moves++;
            parts.cursor_move_bytes += j - i;
            if (last_move != 0) {
                parts.moves_moved_again++;
                parts.moves_moved_again_bytes += last_move;
            }
            last_move = j - i;
            i = j;
            continue;
        } else {
            parts.text_bytes++;
            i++;
        }
        last_move = 0;
    }
    return parts;
}

bool same_screen(const ScreenModel& a, const ScreenModel& b) {
    if (a.column() != b.column() || a.row() != b.row()) return false;
    for (int row = 1; row <= ScreenModel::ROWS; row++)
        for (int column = 1; column <= ScreenModel::COLUMNS; column++)
            if (!looks_same(a.cell(column, row), b.cell(column, row))) return false;
    return true;
}

// A terminal in the program's column grid, fed what the real terminal
// received: escape sequences and control bytes as they are, each UTF-8
// character as its CP932 bytes (so a character takes as many columns as it
// has CP932 bytes, which is what the terminal layer's cursor moves around
// the characters of uncertain width give on every terminal).
class GridTerminal {
public:
    explicit GridTerminal(const Cp932Codec& codec) : codec_(codec) {}
    const ScreenModel& screen() const { return screen_; }

    struct Waste {
        size_t unchanged = 0;      // characters written over cells that look the same before and after
        size_t written_again = 0;  // characters written over a character written before for the same key
        // Characters written over blanks written just before for the same
        // key: how the terminal layer draws a character of uncertain width.
        size_t over_own_blanks = 0;
    };

    // Feeds one key's bytes (`after`: the program's screen after the key).
    Waste feed(const std::string& utf8, const ScreenModel& after) {
        ScreenModel before = screen_;
        Waste waste;
        enum : uint8_t { NOT_WRITTEN, BLANK_WRITTEN, CHARACTER_WRITTEN };
        uint8_t written[ScreenModel::ROWS][ScreenModel::COLUMNS] = {};
        for (size_t i = 0; i < utf8.size();) {
            unsigned char byte = static_cast<unsigned char>(utf8[i]);
            if (byte == 0x1B) {
                size_t j = i + 1;
                if (j < utf8.size() && utf8[j] == '[') {
                    j++;
                    while (j < utf8.size() && !(utf8[j] >= 0x40 && utf8[j] <= 0x7E)) j++;
                }
                j = j < utf8.size() ? j + 1 : j;
                screen_.feed(utf8.data() + i, j - i);
                i = j;
                continue;
            }
            if (is_control_byte(byte)) {
                screen_.feed_byte(byte);
                i++;
                continue;
            }
            int length = utf8_sequence_length(byte);
            unsigned char cp932[2] = {'?', 0};
            size_t count = 1;
            if (length > 0 && i + static_cast<size_t>(length) <= utf8.size()) {
                size_t n = codec_.to_cp932(reinterpret_cast<const unsigned char*>(utf8.data()) + i,
                                           static_cast<size_t>(length), cp932);
                if (n > 0) count = n;
            } else {
                length = 1;
            }
            int column = screen_.column(), row = screen_.row();
            if (column <= ScreenModel::COLUMNS) {
                bool needless = true, again = false, over_blank = false;
                for (size_t c = 0; c < count && column + static_cast<int>(c) <= ScreenModel::COLUMNS; c++) {
                    uint8_t& mark = written[row - 1][column + static_cast<int>(c) - 1];
                    int at = column + static_cast<int>(c);
                    needless = needless && looks_same(before.cell(at, row), after.cell(at, row));
                    again = again || mark == CHARACTER_WRITTEN;
                    over_blank = over_blank || mark == BLANK_WRITTEN;
                    mark = count == 1 && cp932[0] == ' ' ? BLANK_WRITTEN : CHARACTER_WRITTEN;
                }
                waste.unchanged += needless;
                waste.written_again += again;
                waste.over_own_blanks += over_blank && !again;
            }
            screen_.feed(reinterpret_cast<const char*>(cp932), count);
            i += static_cast<size_t>(length);
        }
        return waste;
    }

private:
    const Cp932Codec& codec_;
    ScreenModel screen_;
};

}  // namespace

ScreenFigures measure_screen_output(const std::string& kcfg, const std::string& settings_dir) {
    ScreenFigures f;
    const Cp932Codec codec{};
    ScreenScript script = screen_script();

    // The form as the run finds it, for the names of the keys measured.
    form_settings = default_settings();
    read_settings_file(settings_file, form_settings, settings_dir.c_str());
    f.move_from = 5;
    f.move_to = 6;
    f.step_item = 6;
    const FormItem& step_item = FormTable[ITEM_DATA_FORMAT];
    f.step_from = choice_of(form_settings, ITEM_DATA_FORMAT);
    f.step_to = f.step_from < step_item.text_count - 2 ? f.step_from + 1 : f.step_from;

    // The program's own bytes, and the screens it composes, in-process.
    EditorRun run = run_editor(settings_dir, script.keys);

    // The real program on a pseudo-terminal: the same keys one at a time,
    // then Ctrl+C.
    std::string keys = script.keys + KEY_BREAK_BYTE;
    TerminalSession session =
        run_on_terminal({kcfg, settings_dir}, keys, TERMINAL_COLUMNS, TERMINAL_ROWS, QUIET_MS, DEADLINE_MS);
    f.keys = keys.size();
    f.exit_status = session.exit_status;
    if (!session.error.empty()) {
        f.error = "the real program on a pseudo-terminal: " + session.error;
        return f;
    }
    f.terminal_bytes = session.first_frame.size();
    for (const std::string& k : session.key_output) f.terminal_bytes += k.size();
    f.closing_bytes = session.key_output.back().size();

    // Each key's terminal bytes, followed on a terminal, against the
    // program's screen after that key.
    GridTerminal terminal(codec);
    std::vector<GridTerminal::Waste> waste;
    std::vector<bool> right;
    std::vector<TerminalState> terminal_before;  // the cursor and attribute the terminal is really in
    for (size_t k = 0; k <= script.keys.size(); k++) {
        const std::string& bytes = k == 0 ? session.first_frame : session.key_output[k - 1];
        terminal_before.push_back(state_of(terminal.screen()));
        ScreenModel after = screen_at(run.output, run.marks[k]);
        waste.push_back(terminal.feed(bytes, after));
        right.push_back(same_screen(terminal.screen(), after));
        if (!right.back()) f.wrong_screens++;
    }
    f.screens = right.size();

    auto key_figure = [&](size_t key, KeyFigure& figure) {
        size_t from = run.marks[key], to = run.marks[key + 1];
        figure.written_cp932 = to - from;
        figure.terminal = session.key_output[key];
        ScreenModel before = screen_at(run.output, from);
        figure.least = least_update(before, screen_at(run.output, to), codec, state_of(before),
                                    terminal_before[key + 1], &figure.least_kind);
        figure.parts = split_output(run.output.substr(from, to - from));
        figure.terminal_parts = split_output(figure.terminal);
        figure.terminal_screen_right = right[key + 1];
        figure.cells_unchanged = waste[key + 1].unchanged;
        figure.cells_written_again = waste[key + 1].written_again;
        figure.uncertain_width = waste[key + 1].over_own_blanks;
    };
    f.first_frame.written_cp932 = run.marks[0];
    f.first_frame.terminal = session.first_frame;
    f.first_frame.least = least_first_frame(screen_at(run.output, run.marks[0]), codec, &f.first_frame.least_kind);
    f.first_frame.parts = split_output(run.output.substr(0, run.marks[0]));
    f.first_frame.terminal_parts = split_output(session.first_frame);
    f.first_frame.terminal_screen_right = right[0];
    f.first_frame.cells_unchanged = waste[0].unchanged;
    f.first_frame.cells_written_again = waste[0].written_again;
    f.first_frame.uncertain_width = waste[0].over_own_blanks;
    key_figure(script.move_key, f.move);
    key_figure(script.step_key, f.step);
    key_figure(script.page_change_key, f.page_change);

    // Again where an erase takes the terminal's own background: the run above
    // was xterm's (kcfg_bench sets TERM).
    const char* term = std::getenv("TERM");
    std::string kept = term != nullptr ? term : "";
    setenv("TERM", "screen", 1);
    TerminalSession plain =
        run_on_terminal({kcfg, settings_dir}, keys, TERMINAL_COLUMNS, TERMINAL_ROWS, QUIET_MS, DEADLINE_MS);
    if (term != nullptr) setenv("TERM", kept.c_str(), 1);
    else unsetenv("TERM");
    if (!plain.error.empty() || plain.key_output.size() != session.key_output.size()) {
        f.error = "the real program on a pseudo-terminal with TERM=screen: " + plain.error;
        return f;
    }
    f.without_bce[0] = plain.first_frame.size();
    f.without_bce[1] = plain.key_output[script.move_key].size();
    f.without_bce[2] = plain.key_output[script.step_key].size();
    f.without_bce[3] = plain.key_output[script.page_change_key].size();
    f.without_bce_total = plain.first_frame.size();
    for (const std::string& k : plain.key_output) f.without_bce_total += k.size();
    f.without_bce_exit_status = plain.exit_status;
    return f;
}

}  // namespace bench
