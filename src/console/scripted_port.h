// A console for tests: the keyboard is a byte string given in advance, and
// everything written is kept as bytes and followed by a ScreenModel, which
// also answers cursor position requests the way a terminal would.
#pragma once
#include <cstddef>
#include <string>

#include "console/port.h"
#include "console/screen_model.h"

class ScriptedPort : public ConsolePort {
public:
    explicit ScriptedPort(const std::string& keys = std::string());
    ScriptedPort(const ScriptedPort&) = delete;  // the screen's report hook points here
    ScriptedPort& operator=(const ScriptedPort&) = delete;

    void write(const char* bytes, size_t count) override;
    void flush() override { flushes_++; }
    unsigned char read_byte() override;
    bool byte_waiting() override;
    void discard_reply() override;
    bool input_closed() const override { return closed_; }

    // More keys at the end of the script.
    void type(const std::string& keys) { script_ += keys; }
    // A console that ignores cursor position requests: the reply is then
    // whatever the script holds.
    void set_answers_reports(bool answers) { answers_reports_ = answers; }

    const std::string& output() const { return output_; }
    void clear_output() { output_.clear(); }
    ScreenModel& screen() { return screen_; }
    // Script bytes not read yet (a pending reply not counted).
    size_t keys_left() const { return script_.size() - script_next_; }
    int flush_count() const { return flushes_; }

private:
    static void on_report(void* context, int column, int row);

    std::string script_;
    size_t script_next_ = 0;
    std::string reply_;  // an answer to a cursor request, read before the script
    size_t reply_next_ = 0;
    std::string output_;
    ScreenModel screen_;
    bool answers_reports_ = true;
    bool closed_ = false;
    int flushes_ = 0;
};
