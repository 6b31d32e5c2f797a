#include "screen_output.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/scripted_port.h"
#include "console/terminal_charset.h"
#include "console/terminal_output.h"
#include "editor/editor.h"
#include "form/form.h"
#include "process.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "workload.h"

namespace bench {

namespace {

// What the terminal layer writes itself when it gives the terminal back
// (default attributes, cursor shown): ESC [ 0 m ESC [ ? 2 5 h.
constexpr size_t TERMINAL_CLOSING_BYTES = 10;

// One run of the editor as main runs it, on a scripted console.
struct EditorRun {
    std::string output;
    std::vector<size_t> marks;  // output length when each key (and the end of input) was read
    size_t edit_end = 0;        // output length when edit_form returned
};

EditorRun run_editor(const std::string& settings_dir, const std::string& keys) {
    init_form();
    load_defaults();
    read_settings_file(settings_dir.c_str());
    state_to_form();
    EditMode = EDIT_OVERWRITE;
    ScriptedPort port(keys);
    set_console_port(&port);
    edit_form();
    EditorRun run;
    run.edit_end = port.output().size();
    // main's closing of the screen.
    move_cursor(1, 24);
    console_write("\x1B[0K");
    move_cursor(1, 23);
    set_console_port(nullptr);
    run.output = port.output();
    for (size_t i = 0; i <= keys.size(); i++) run.marks.push_back(port.output_until_key(i).size());
    return run;
}

// The UTF-8 bytes the terminal layer sends for output[0, offset), for each
// offset (ascending): the bytes go through a ScreenModel and the layer's
// OutputConverter exactly as TerminalPort::write takes them.
std::vector<size_t> utf8_counts(const std::string& output, const std::vector<size_t>& offsets,
                                const Cp932Codec& codec) {
    ScreenModel model;
    OutputConverter converter(&codec);
    std::vector<size_t> counts;
    char buffer[OutputConverter::MAX_OUTPUT];
    size_t total = 0, at = 0;
    for (size_t offset : offsets) {
        for (; at < offset && at < output.size(); at++) {
            unsigned char byte = static_cast<unsigned char>(output[at]);
            model.feed_byte(byte);
            total += converter.convert(byte, model.column(), model.row(), buffer);
        }
        counts.push_back(total);
    }
    return counts;
}

ScreenModel screen_at(const std::string& output, size_t offset) {
    ScreenModel model;
    model.feed(output.data(), offset);
    return model;
}

OutputParts split_output(const std::string& bytes) {
    OutputParts parts;
    for (size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\x1B' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t j = i + 2;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) j++;
            size_t length = j + 1 - i;
            char final_byte = j < bytes.size() ? bytes[j] : 0;
            if (final_byte == 'H') {
                parts.cursor_moves++;
                parts.cursor_move_bytes += length;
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
        } else {
            parts.text_bytes++;
            i++;
        }
    }
    return parts;
}

// The real program's whole output with these keys on its standard input.
bool real_output_size(const std::string& kcfg, const std::string& settings_dir, const std::string& work_dir,
                      const std::string& keys, size_t& size) {
    std::string path = work_dir + "/keys.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fwrite(keys.data(), 1, keys.size(), file);
    std::fclose(file);
    ProcessRun run = run_process({kcfg, settings_dir}, path, OUTPUT_CAPTURE);
    size = run.output.size();
    return run.exit_status == 0;
}

}  // namespace

ScreenFigures measure_screen_output(const std::string& kcfg, const std::string& settings_dir,
                                    const std::string& work_dir) {
    ScreenFigures f;
    Cp932Codec codec;
    if (!codec.open()) {
        f.error = "this system cannot convert CP932";
        return f;
    }
    ScreenScript script = screen_script();

    // The form as the run finds it, for the least counts from its geometry.
    init_form();
    load_defaults();
    read_settings_file(settings_dir.c_str());
    state_to_form();
    EditMode = EDIT_OVERWRITE;
    f.move_from = 5;
    f.move_to = 6;
    f.step_item = 6;
    f.step_from = FormTable[6].selection;
    f.step_to = f.step_from < FormTable[6].text_count - 2 ? f.step_from + 1 : f.step_from;
    f.move.geometry_least = least_move(f.move_from, f.move_to, codec);
    f.step.geometry_least = least_choice_step(f.step_item, f.step_from, f.step_to, codec);

    EditorRun run = run_editor(settings_dir, script.keys);
    std::vector<size_t> offsets = run.marks;
    offsets.push_back(run.edit_end);
    offsets.push_back(run.output.size());
    std::vector<size_t> utf8 = utf8_counts(run.output, offsets, codec);

    auto key_figure = [&](size_t key, KeyFigure& figure) {
        size_t from = run.marks[key], to = run.marks[key + 1];
        figure.written = {to - from, utf8[key + 1] - utf8[key]};
        figure.least = least_update(screen_at(run.output, from), screen_at(run.output, to), codec);
        figure.parts = split_output(run.output.substr(from, to - from));
    };
    f.first_frame.written = {run.marks[0], utf8[0]};
    f.first_frame.least = least_first_frame(screen_at(run.output, run.marks[0]), codec);
    f.first_frame.parts = split_output(run.output.substr(0, run.marks[0]));
    key_figure(script.move_key, f.move);
    key_figure(script.step_key, f.step);
    key_figure(script.page_change_key, f.page_change);

    // The real program, given the first k keys and then the end of input.
    // What follows the last key (a text field put back in the normal
    // attribute when the input ends there, the closing of the screen) is
    // taken from the in-process run of the same keys, so that one key's
    // bytes are the difference of two runs.
    f.real_agrees = true;
    auto key_bytes_before = [&](size_t k, size_t& bytes) {
        std::string keys = script.keys.substr(0, k);
        size_t real = 0;
        if (!real_output_size(kcfg, settings_dir, work_dir, keys, real)) return false;
        EditorRun partial = run_editor(settings_dir, keys);
        std::vector<size_t> ends = utf8_counts(partial.output, {partial.marks[k], partial.output.size()}, codec);
        if (real != ends[1] + TERMINAL_CLOSING_BYTES) f.real_agrees = false;
        bytes = real - TERMINAL_CLOSING_BYTES - (ends[1] - ends[0]);
        return true;
    };
    struct Wanted {
        size_t key;
        KeyFigure* figure;
    };
    bool ok = key_bytes_before(0, f.first_frame.real_utf8);
    for (Wanted w : {Wanted{script.move_key, &f.move}, Wanted{script.step_key, &f.step},
                     Wanted{script.page_change_key, &f.page_change}}) {
        size_t before = 0, after = 0;
        ok = ok && key_bytes_before(w.key, before) && key_bytes_before(w.key + 1, after);
        w.figure->real_utf8 = after - before;
    }
    if (!ok) f.error = "the real program could not be run";
    return f;
}

}  // namespace bench
