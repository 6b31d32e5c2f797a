#include "console/scripted_port.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

ScriptedPort::ScriptedPort(const std::string& keys) : script_(keys) {
    screen_.set_report_hook(&ScriptedPort::on_report, this);
}

void ScriptedPort::reset(const std::string& keys) {
    script_ = keys;
    script_next_ = 0;
    pauses_.clear();
    reply_.clear();
    reply_next_ = 0;
    output_.clear();
    key_marks_.clear();
    screen_.reset();
    answers_reports_ = true;
    closed_ = false;
    reads_after_end_ = 0;
    flushes_ = 0;
}

void ScriptedPort::type(const std::string& keys) {
    if (!script_.empty()) pauses_.push_back(script_.size());
    script_ += keys;
}

void ScriptedPort::write(const char* bytes, size_t count) {
    output_.append(bytes, count);
    screen_.feed(bytes, count);
}

void ScriptedPort::on_report(void* context, int column, int row) {
    ScriptedPort* self = static_cast<ScriptedPort*>(context);
    if (!self->answers_reports_) return;
    char report[24];
    std::snprintf(report, sizeof report, "\x1B[%d;%dR", row, column);
    self->reply_ += report;
}

void ScriptedPort::mark_key() { key_marks_.push_back(output_.size()); }

unsigned char ScriptedPort::read_byte() {
    if (reply_next_ < reply_.size()) return static_cast<unsigned char>(reply_[reply_next_++]);
    if (script_next_ < script_.size()) {
        mark_key();
        return static_cast<unsigned char>(script_[script_next_++]);
    }
    if (!closed_) mark_key();
    closed_ = true;
    // A program that keeps reading at the end of its input would never end:
    // make that a failure of the test instead of a hang.
    if (++reads_after_end_ > READS_AFTER_END_LIMIT) throw std::runtime_error("input read again and again after its end");
    return 3;  // break, for ever: the end of the script ends whatever runs
}

bool ScriptedPort::byte_waiting() {
    if (reply_next_ < reply_.size()) return true;
    if (script_next_ >= script_.size()) return false;
    return std::find(pauses_.begin(), pauses_.end(), script_next_) == pauses_.end();
}

// Only the rest of the reply goes; keys typed ahead stay in order.
void ScriptedPort::discard_reply() {
    reply_.clear();
    reply_next_ = 0;
}

void ScriptedPort::clear_output() {
    output_.clear();
    std::fill(key_marks_.begin(), key_marks_.end(), 0);
}

std::string ScriptedPort::output_for_key(size_t index) const {
    if (index >= key_marks_.size()) return std::string();
    size_t from = key_marks_[index];
    size_t to = index + 1 < key_marks_.size() ? key_marks_[index + 1] : output_.size();
    return output_.substr(from, to - from);
}

std::string ScriptedPort::output_until_key(size_t index) const {
    return index < key_marks_.size() ? output_.substr(0, key_marks_[index]) : output_;
}
