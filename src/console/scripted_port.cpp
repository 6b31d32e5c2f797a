#include "console/scripted_port.h"

#include <cstdio>

ScriptedPort::ScriptedPort(const std::string& keys) : script_(keys) {
    screen_.set_report_hook(&ScriptedPort::on_report, this);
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

unsigned char ScriptedPort::read_byte() {
    if (reply_next_ < reply_.size()) return static_cast<unsigned char>(reply_[reply_next_++]);
    if (script_next_ < script_.size()) return static_cast<unsigned char>(script_[script_next_++]);
    closed_ = true;
    return 3;  // break, for ever: the end of the script ends whatever runs
}

bool ScriptedPort::byte_waiting() {
    return reply_next_ < reply_.size() || script_next_ < script_.size();
}

// Only the rest of the reply goes; keys typed ahead stay in order.
void ScriptedPort::discard_reply() {
    reply_.clear();
    reply_next_ = 0;
}
