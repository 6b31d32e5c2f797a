// In-process measures with Google Benchmark: the settings reader by kind of
// line, the drawing of a move and of a page, and their painting.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "console/port.h"
#include "console/cell_grid.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "console/screen_painter.h"
#include "console/terminal_output.h"
#include "editor/editor.h"
#include "form/pages.h"
#include "items/items.h"
#include "settings/option_table.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "workload.h"
#include "items/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
// The option letters read, as the file reader keeps them.
static OptionState letters_read = default_option_state;
// The settings file that the test finds, reads and writes.
static SettingsFile settings_file;

namespace {

using namespace bench;

constexpr size_t TEXT_BYTES = 8u << 20;

// The section in which each kind of line is read.
char section_of(LineKind kind) {
    switch (kind) {
    case LINE_OPTION: return '0';
    case LINE_COLOR: return '1';
    case LINE_TAB: return '2';
    case LINE_PRINT: return '3';
    case LINE_FKEY: return '4';
    case LINE_HELP: return '5';
    default: return '1';
    }
}

std::string text_of_kind(LineKind kind) {
    std::string text = std::string("*") + section_of(kind) + "\r\n";
    Random random(7);
    while (text.size() < TEXT_BYTES) append_line(text, kind, random);
    return text;
}

void fresh_form() {
    form_settings = default_settings();
    letters_read = default_option_state;
}

void BM_ReadLines(benchmark::State& state) {
    LineKind kind = static_cast<LineKind>(state.range(0));
    std::string text = text_of_kind(kind);
    fresh_form();
    for (auto _ : state) {
        read_settings_text(form_settings, text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(line_kind_name(kind));
}
BENCHMARK(BM_ReadLines)->DenseRange(LINE_OPTION, LINE_KIND_COUNT - 1)->Unit(benchmark::kMillisecond);

void BM_ReadMixed(benchmark::State& state) {
    std::string text;
    Random random(11);
    if (state.range(0) == 0) append_mixed_text(text, TEXT_BYTES, random);
    else append_long_and_junk_text(text, TEXT_BYTES, random);
    fresh_form();
    for (auto _ : state) {
        read_settings_text(form_settings, text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(state.range(0) == 0 ? "mixed" : "long lines + junk");
}
BENCHMARK(BM_ReadMixed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A console that shows nothing and has no keys: the program's drawing alone.
class SilentPort : public ConsolePort {
public:
    void present(CellGrid&) override {}
    void flush() override {}
    unsigned char read_byte() override { return KEY_BREAK; }
    bool byte_waiting() override { return false; }
    bool input_closed() const override { return true; }
};

void BM_MoveWithinPage(benchmark::State& state) {
    fresh_form();
    letters_to_settings(letters_read, form_settings);
    SilentPort port;
    Editor editor(port, form_settings, settings_file);
    editor.draw_page(page_first_item[0]);
    editor.set_current_item(5);
    editor.mark_current_item();
    for (auto _ : state) {
        editor.set_current_item(6);
        editor.unmark_item(5, 6);
        editor.mark_current_item();
        editor.set_current_item(5);
        editor.unmark_item(6, 5);
        editor.mark_current_item();
    }
    benchmark::DoNotOptimize(editor.screen().cell(27, 8));
}
BENCHMARK(BM_MoveWithinPage);

void BM_DrawPage(benchmark::State& state) {
    fresh_form();
    letters_to_settings(letters_read, form_settings);
    SilentPort port;
    Editor editor(port, form_settings, settings_file);
    for (auto _ : state) editor.draw_page(page_first_item[state.range(0)]);
    benchmark::DoNotOptimize(editor.screen().cell(1, 1));
}
BENCHMARK(BM_DrawPage)->DenseRange(0, PAGE_COUNT - 1);

// A whole page painted from nothing for a UTF-8 terminal: the cells
// converted and the cursor moves and attributes between them.
void BM_PaintPageToUtf8(benchmark::State& state) {
    fresh_form();
    letters_to_settings(letters_read, form_settings);
    SilentPort port;
    Editor editor(port, form_settings, settings_file);
    editor.draw_page(page_first_item[0]);
    CellGrid page = editor.screen();
    const Cp932Codec codec{};
    size_t sent = 0;
    ScreenPainter painter;
    painter.open(&codec, COLOURS_ON_BLACK, [](void* context, const char*, size_t n) { *static_cast<size_t*>(context) += n; },
                 &sent);
    for (auto _ : state) {
        painter.forget();
        painter.paint(page, ~0u);
    }
    state.counters["utf8_bytes"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintPageToUtf8);

// What the terminal layer does for one key: a move from item 5 to item 6 and
// back, painted from the screens before and after it (the cheapest order of
// the changed runs tried).
void BM_PaintMove(benchmark::State& state) {
    fresh_form();
    letters_to_settings(letters_read, form_settings);
    SilentPort port;
    Editor editor(port, form_settings, settings_file);
    editor.draw_page(page_first_item[0]);
    editor.set_current_item(5);
    editor.mark_current_item();
    CellGrid at_5 = editor.screen();
    editor.set_current_item(6);
    editor.unmark_item(5, 6);
    editor.mark_current_item();
    CellGrid at_6 = editor.screen();
    const Cp932Codec codec{};
    size_t sent = 0;
    ScreenPainter painter;
    painter.open(&codec, COLOURS_ON_BLACK, [](void* context, const char*, size_t n) { *static_cast<size_t*>(context) += n; },
                 &sent);
    painter.paint(at_5, ~0u);
    sent = 0;
    for (auto _ : state) {
        painter.paint(at_6, at_5.take_changed_rows() | (1u << 5) | (1u << 7));
        painter.paint(at_5, (1u << 5) | (1u << 7));
    }
    state.counters["bytes_per_move"] = static_cast<double>(sent) / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PaintMove);

}  // namespace

BENCHMARK_MAIN();
