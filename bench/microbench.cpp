// In-process measures with Google Benchmark: the settings reader by kind of
// line, and the drawing of a move and of a page, with the bytes they write.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "console/port.h"
#include "console/screen_model.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "console/screen_painter.h"
#include "console/terminal_output.h"
#include "editor/editor.h"
#include "form/form.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "workload.h"
#include "settings/settings.h"

// The settings that the test reads, edits and writes.
static Settings form_settings;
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
    load_defaults();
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

// A console that only counts what it is given.
class CountingPort : public ConsolePort {
public:
    void write(const char*, size_t count) override { bytes += count; }
    void flush() override {}
    unsigned char read_byte() override { return KEY_BREAK; }
    bool byte_waiting() override { return false; }
    void discard_reply() override {}
    bool input_closed() const override { return true; }
    size_t bytes = 0;
};

// A console that keeps what it is given.
class CollectingPort : public CountingPort {
public:
    void write(const char* b, size_t n) override { text.append(b, n); }
    std::string text;
};

void BM_MoveWithinPage(benchmark::State& state) {
    fresh_form();
    state_to_form(form_settings);
    CountingPort port;
    set_console_port(&port);
    draw_page(form_settings, settings_file, page_first_item[0]);
    current_item = 5;
    mark_current_item(form_settings);
    size_t before = port.bytes;
    for (auto _ : state) {
        current_item = 6;
        unmark_item(form_settings, 5, 6);
        mark_current_item(form_settings);
        current_item = 5;
        unmark_item(form_settings, 6, 5);
        mark_current_item(form_settings);
    }
    state.counters["bytes_per_move"] =
        static_cast<double>(port.bytes - before) / (2.0 * static_cast<double>(state.iterations()));
    set_console_port(nullptr);
}
BENCHMARK(BM_MoveWithinPage);

void BM_DrawPage(benchmark::State& state) {
    fresh_form();
    state_to_form(form_settings);
    CountingPort port;
    set_console_port(&port);
    for (auto _ : state) draw_page(form_settings, settings_file, page_first_item[state.range(0)]);
    state.counters["bytes_per_page"] = static_cast<double>(port.bytes) / static_cast<double>(state.iterations());
    set_console_port(nullptr);
}
BENCHMARK(BM_DrawPage)->DenseRange(0, PAGE_COUNT - 1);

// A whole page, as the program composes it, through a ScreenModel and the
// terminal layer's OutputConverter byte by byte: the cost of converting it
// to UTF-8 (the layer itself converts only the cells it sends).
void BM_ConvertPageToUtf8(benchmark::State& state) {
    fresh_form();
    state_to_form(form_settings);
    CollectingPort port;
    set_console_port(&port);
    draw_page(form_settings, settings_file, page_first_item[0]);
    set_console_port(nullptr);
    const Cp932Codec codec{};
    size_t out_bytes = 0;
    char buffer[OutputConverter::MAX_OUTPUT];
    for (auto _ : state) {
        ScreenModel model;
        OutputConverter converter(&codec);
        for (char c : port.text) {
            unsigned char byte = static_cast<unsigned char>(c);
            model.feed_byte(byte);
            out_bytes += converter.convert(byte, model.column(), model.row(), buffer);
        }
        benchmark::DoNotOptimize(out_bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(port.text.size()));
    state.counters["utf8_bytes"] = static_cast<double>(out_bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConvertPageToUtf8);

// What the terminal layer does for one key: a move from item 5 to item 6 and
// back, painted from the screens before and after it (the cheapest order of
// the changed runs tried).
void BM_PaintMove(benchmark::State& state) {
    fresh_form();
    state_to_form(form_settings);
    CollectingPort port;
    set_console_port(&port);
    draw_page(form_settings, settings_file, page_first_item[0]);
    current_item = 5;
    mark_current_item(form_settings);
    ScreenModel at_5, at_6;
    at_5.feed(port.text.data(), port.text.size());
    current_item = 6;
    unmark_item(form_settings, 5, 6);
    mark_current_item(form_settings);
    at_6.feed(port.text.data(), port.text.size());
    set_console_port(nullptr);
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
