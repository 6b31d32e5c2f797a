// A console for tests: the keyboard is a byte string given in advance, and
// everything written is kept as bytes and followed by a ScreenModel, which
// also answers cursor position requests the way a terminal would.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "console/port.h"
#include "console/screen_model.h"

class ScriptedPort : public ConsolePort {
public:
    // The keys, all typed at once: each one is already waiting when the
    // program looks for a key after the one before.
    explicit ScriptedPort(const std::string& keys = std::string());
    ScriptedPort(const ScriptedPort&) = delete;  // the screen's report hook points here
    ScriptedPort& operator=(const ScriptedPort&) = delete;

    // Back to a blank screen and a fresh script, as if newly made.
    void reset(const std::string& keys = std::string());

    void write(const char* bytes, size_t count) override;
    void flush() override { flushes_++; }
    // At the end of the script: break, and input_closed() is true.  Reading
    // on and on after the end throws, so that a loop shows as a failure.
    unsigned char read_byte() override;
    bool byte_waiting() override;
    void discard_reply() override;
    bool input_closed() const override { return closed_; }

    // More keys, typed after a pause: they are not waiting until the program
    // reads the first of them.  So a lone Escape is typed as type("\x1B").
    void type(const std::string& keys);
    // A console that ignores cursor position requests: the reply is then
    // whatever the script holds.
    void set_answers_reports(bool answers) { answers_reports_ = answers; }

    const std::string& output() const { return output_; }
    void clear_output();
    // What was written after script byte `index` was read and before the
    // next one was (or the end of input was reached), since the last clear.
    std::string output_for_key(size_t index) const;
    // What was written before script byte `index` was read.
    std::string output_until_key(size_t index) const;
    ScreenModel& screen() { return screen_; }
    // Script bytes not read yet (a pending reply not counted).
    size_t keys_left() const { return script_.size() - script_next_; }
    int flush_count() const { return flushes_; }

private:
    static void on_report(void* context, int column, int row);
    void mark_key();

    std::string script_;
    size_t script_next_ = 0;
    std::vector<size_t> pauses_;  // script positions where a pause comes first
    std::string reply_;           // an answer to a cursor request, read before the script
    size_t reply_next_ = 0;
    std::string output_;
    std::vector<size_t> key_marks_;  // output length when each script byte was read
    ScreenModel screen_;
    bool answers_reports_ = true;
    bool closed_ = false;
    static constexpr int READS_AFTER_END_LIMIT = 10000;
    int reads_after_end_ = 0;
    int flushes_ = 0;
};
