/*
 * Plays a script of keys to a program and records what it draws in between. Each paint sends the
 * presented grid through painter_ to on_painted, which both keeps the bytes and feeds screen_.
 * read_key paints before it marks the key, so the marks divide the output by key. The accessors of
 * output and rows paint first, to count drawing still pending.
 */
#include "support/scripted_port.h"

#include <algorithm>
#include <stdexcept>

#include "console/escapes.h"

namespace {

// Each byte of a script is the key of that byte typed.
std::u16string typed_keys(const std::string& bytes) {
    std::u16string keys;
    // Without the unsigned cast, a byte from 0x80 up could be negative and widen to a different
    // key.
    for (char byte : bytes) keys += static_cast<char16_t>(typed(static_cast<unsigned char>(byte)));
    return keys;
}

}  // namespace

ScriptedPort::ScriptedPort(const std::string& keys) : script_(typed_keys(keys)) {
    painter_.open(nullptr, COLOURS_ON_BLACK, on_painted, this);
    screen_.set_plain_erase(true);
}

void ScriptedPort::reset(const std::string& keys) {
    script_ = typed_keys(keys);
    script_next_ = 0;
    pauses_.clear();
    output_.clear();
    key_marks_.clear();
    key_screens_.clear();
    key_rows_.clear();
    rows_drawn_ = 0;
    screen_.reset();
    painter_.forget();
    // Bells rung before the reset count as sent, so they do not reach the new output.
    if (presented_) bells_sent_ = presented_->bells();
    closed_ = false;
    on_read_ = nullptr;
    reads_after_end_ = 0;
}

void ScriptedPort::present(CellGrid& screen) {
    presented_ = &screen;
    bells_sent_ = screen.bells();
    painter_.forget();
}

void ScriptedPort::on_painted(void* context, const char* bytes, size_t count) {
    ScriptedPort* self = static_cast<ScriptedPort*>(context);
    self->output_.append(bytes, count);
    self->screen_.feed(bytes, count);
}

void ScriptedPort::paint() {
    if (!presented_) return;
    // One BEL goes out for each bell since the last paint: with 1 sent and 3 rung, two follow.
    for (; bells_sent_ < presented_->bells(); bells_sent_++) on_painted(this, BEL, 1);
    uint32_t rows = presented_->take_changed_rows();
    // Several paints may fall between two keys, so their rows are gathered until mark_key takes
    // them.
    rows_drawn_ |= rows;
    painter_.paint(*presented_, rows);
}

void ScriptedPort::type(const std::string& keys) {
    // The pause is the position of the first new key: after "ab" it is 2.
    if (!script_.empty()) pauses_.push_back(script_.size());
    script_ += typed_keys(keys);
}

void ScriptedPort::type_key(KeyEvent key) {
    if (!script_.empty()) pauses_.push_back(script_.size());
    script_ += static_cast<char16_t>(key);
}

void ScriptedPort::mark_key() {
    key_marks_.push_back(output_.size());
    key_screens_.push_back(screen());
    key_rows_.push_back(rows_drawn_);
    rows_drawn_ = 0;
}

const CellGrid& ScriptedPort::screen_at_key(size_t index) const {
    if (index < key_screens_.size()) return key_screens_[index];
    return presented_ ? *presented_ : blank_;
}

KeyEvent ScriptedPort::read_key() {
    if (on_read_) on_read_();
    paint();
    if (script_next_ < script_.size()) {
        mark_key();
        return static_cast<KeyEvent>(script_[script_next_++]);
    }
    // The first read past the end adds one last mark, which closes the output of the last key;
    // later reads add none.
    if (!closed_) mark_key();
    closed_ = true;
    // A program that keeps reading at the end of its input would never end:
    // make that a failure of the test instead of a hang.
    if (++reads_after_end_ > READS_AFTER_END_LIMIT) throw std::runtime_error("input read again and again after its end");
    return typed(KEY_BREAK);  // for ever: the end of the script ends whatever runs
}

bool ScriptedPort::key_waiting() {
    if (script_next_ >= script_.size()) return false;
    // A pause only hides the key here; read_key still returns it, and that moves the script past
    // the pause.
    return std::find(pauses_.begin(), pauses_.end(), script_next_) == pauses_.end();
}

const std::string& ScriptedPort::output() {
    paint();
    return output_;
}

void ScriptedPort::clear_output() {
    paint();
    output_.clear();
    // The marks are offsets into output_; left as they were, they could lie past its end and make
    // substr throw.
    std::fill(key_marks_.begin(), key_marks_.end(), 0);
}

ScreenModel& ScriptedPort::painted() {
    paint();
    return screen_;
}

std::string ScriptedPort::output_for_key(size_t index) {
    paint();
    if (index >= key_marks_.size()) return std::string();
    size_t from = key_marks_[index];
    // With marks 10 and 25 and 40 bytes of output, key 0 gets bytes 10 to 24 and key 1 the rest.
    size_t to = index + 1 < key_marks_.size() ? key_marks_[index + 1] : output_.size();
    return output_.substr(from, to - from);
}

std::string ScriptedPort::output_until_key(size_t index) {
    paint();
    return index < key_marks_.size() ? output_.substr(0, key_marks_[index]) : output_;
}

uint32_t ScriptedPort::rows_for_key(size_t index) {
    paint();
    if (index >= key_rows_.size()) return 0;
    // Each entry holds the rows drawn before its key, so those drawn after key `index` are in the
    // next one.
    return index + 1 < key_rows_.size() ? key_rows_[index + 1] : rows_drawn_;
}
