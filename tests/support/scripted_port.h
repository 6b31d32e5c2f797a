// A console for tests: the keyboard is a byte string given in advance; the
// screen the program presents is kept as it was when each key was read, and
// painted, as on a terminal fed by a pipe, before every key: the bytes are
// kept and followed by a ScreenModel, which shows what a terminal would.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "console/port.h"
#include "support/screen_model.h"
#include "console/screen_painter.h"

class ScriptedPort : public ConsolePort {
public:
    // The keys, all typed at once: each one is already waiting when the
    // program looks for a key after the one before.
    explicit ScriptedPort(const std::string& keys = std::string());
    ScriptedPort(const ScriptedPort&) = delete;  // the painter's sink points here
    ScriptedPort& operator=(const ScriptedPort&) = delete;

    // Back to a blank screen and a fresh script, as if newly made; the
    // screen presented stays, and is painted in full next.
    void reset(const std::string& keys = std::string());

    void present(CellGrid& screen) override;
    void flush() override { paint(); }
    // At the end of the script: break, and input_closed() is true.  Reading
    // on and on after the end throws, so that a loop shows as a failure.
    KeyEvent read_key() override;
    bool key_waiting() override;
    bool input_closed() const override { return closed_; }

    // More keys, typed after a pause: they are not waiting until the program
    // reads the first of them.  So a lone Escape is typed as type("\x1B").
    void type(const std::string& keys);
    // A named key (Home, F1 ...), typed after a pause, as a terminal gives
    // it.  It takes one place of the script, as a byte does.
    void type_key(KeyEvent key);
    // The help key (F1), typed after a pause.
    void type_help() { type_key(EVENT_F1); }
    // Called before every byte is read, to look at the program as it waits.
    void on_read(std::function<void()> hook) { on_read_ = std::move(hook); }

    // What was sent to the screen: the painter's bytes (CP932, and a bell
    // byte for every bell, before the cells of the same paint).
    const std::string& output();
    void clear_output();
    // What was sent after script key `index` was read and before the next
    // one was (or the end of input was reached), since the last clear.
    std::string output_for_key(size_t index);
    // What was sent before script key `index` was read.
    std::string output_until_key(size_t index);
    // The rows the program drew on (bit r - 1 for row r) after script key
    // `index` was read and before the next one was.
    uint32_t rows_for_key(size_t index);
    // The program's screen: the cells it presented, as they are now.
    CellGrid& screen() { return presented_ ? *presented_ : blank_; }
    // The program's screen as it was when script key `index` was read (as
    // it is now, for an index not read yet).
    const CellGrid& screen_at_key(size_t index) const;
    // The screen as the terminal shows it, the program's latest drawing
    // painted first.
    ScreenModel& painted();
    // Script bytes not read yet.
    size_t keys_left() const { return script_.size() - script_next_; }

private:
    static void on_painted(void* context, const char* bytes, size_t count);
    void paint();
    void mark_key();

    std::u16string script_;  // the keys: typed bytes and named keys
    size_t script_next_ = 0;
    std::vector<size_t> pauses_;  // script positions where a pause comes first
    std::string output_;
    std::vector<size_t> key_marks_;  // output length when each script key was read
    CellGrid blank_;
    CellGrid* presented_ = nullptr;
    std::vector<CellGrid> key_screens_;
    uint32_t rows_drawn_ = 0;          // since the last script key was read
    std::vector<uint32_t> key_rows_;   // rows_drawn_ when each script key was read  // the program's screen when each script key was read
    int bells_sent_ = 0;
    ScreenPainter painter_;
    ScreenModel screen_;
    bool closed_ = false;
    std::function<void()> on_read_;
    static constexpr int READS_AFTER_END_LIMIT = 10000;
    int reads_after_end_ = 0;
};
