#include "console/terminal.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "console/console.h"
#include "console/escapes.h"
#include "console/cell_grid.h"
#include "console/screen_painter.h"
#include "text/cp932.h"
#include "console/terminal_keys.h"
#include "console/terminal_output.h"
#include "console/terminfo_abilities.h"
#include "text/sjis.h"

namespace {

// Everything the signal handlers touch, in one place.  They only read it,
// call write() and tcsetattr(), and flip the flags.
struct SavedTerminal {
    struct termios original;  // the modes found at the start
    struct termios raw;       // the modes the program runs in
    volatile sig_atomic_t have_original = 0;  // the input is a terminal and `original` holds its modes
    volatile sig_atomic_t started = 0;        // between terminal_start and terminal_finish
    volatile sig_atomic_t in_use = 0;         // the program has the terminal (raw, on a terminal); closing due
    volatile sig_atomic_t alternate = 0;      // the form is on the terminal's alternate screen
    // Decided at the start from the terminal's entry: whether the form goes
    // on the alternate screen, and, where it does not, how row 24 is erased
    // at the end (ESC [ K, or blanks where the terminal lacks it).
    volatile sig_atomic_t alternate_wanted = 1;
    volatile sig_atomic_t end_on_user_screen = 0;  // the run ends on the user's screen, as the DOS program's did
    volatile sig_atomic_t end_with_erase_line = 1;
    int in_fd = -1;
    int out_fd = -1;
    int wake_read = -1;  // the self-pipe: handlers write a byte, the key wait sees it
    int wake_write = -1;
};
SavedTerminal saved;

// The terminal's default attributes and a visible cursor, for whatever runs
// in the terminal after the program.
const char kClosing[] = ESC_TERMINAL_CLOSING;

// The form is drawn on the alternate screen, where the terminal has one
// (xterm's mode 1049: the cursor saved, the screen switched and cleared), so
// that the user's screen, and the cursor where it stood, come back at the end
// instead of a form with the shell's prompt in the middle of it.  Sent only
// where the terminal's entry has it (and to the Linux console, whose entry
// lacks it though the console takes it); elsewhere the form is drawn on the
// user's own screen.
const char kEnterAlternate[] = ESC_ALTERNATE_SCREEN;
const char kLeaveAlternate[] = ESC_USER_SCREEN;

// Where the form is drawn on the user's own screen, the run ends as the DOS
// program's did: row 24 (the prompts' row) erased, the cursor at column 1 of
// row 23, the last page left visible above.  Row 24 is erased in the
// terminal's default attributes, sent just before.  Without ESC [ K, 79
// blanks: an 80th would wrap the cursor on most terminals.
const char kEndRowsErased[] = "\x1B[24H" ESC_ERASE_LINE "\x1B[23H";
#define BLANKS_10 "          "
const char kEndRowsBlanked[] = "\x1B[24H" BLANKS_10 BLANKS_10 BLANKS_10 BLANKS_10 BLANKS_10 BLANKS_10 BLANKS_10
    "         \x1B[23H";
#undef BLANKS_10

// Async-signal-safe, called once by leave_terminal.
void end_on_user_screen() {
    const char* bytes = saved.end_with_erase_line ? kEndRowsErased : kEndRowsBlanked;
    size_t count = saved.end_with_erase_line ? sizeof kEndRowsErased - 1 : sizeof kEndRowsBlanked - 1;
    if (write(saved.out_fd, bytes, count) < 0) {
        // nothing more can be done on the way out
    }
}

// Async-signal-safe and idempotent, like leave_terminal, which calls it.
void leave_alternate_screen() {
    if (!saved.alternate) return;
    saved.alternate = 0;
    if (write(saved.out_fd, kLeaveAlternate, sizeof(kLeaveAlternate) - 1) < 0) {
        // nothing more can be done on the way out
    }
}

// Gives the terminal back.  Async-signal-safe and idempotent.
void leave_terminal() {
    if (!saved.in_use) return;
    saved.in_use = 0;
    if (write(saved.out_fd, kClosing, sizeof(kClosing) - 1) < 0) {
        // nothing more can be done on the way out
    }
    if (saved.end_on_user_screen) end_on_user_screen();
    leave_alternate_screen();
    if (saved.have_original) tcsetattr(saved.in_fd, TCSANOW, &saved.original);
}

// Takes the terminal again after a suspend.  Async-signal-safe and idempotent.
void enter_terminal() {
    if (!saved.started || saved.in_use) return;
    if (saved.have_original) tcsetattr(saved.in_fd, TCSANOW, &saved.raw);
    saved.in_use = 1;
}

void wake(char reason) {
    if (saved.wake_write >= 0 && write(saved.wake_write, &reason, 1) < 0) {
        // the pipe is full: a wake-up is already waiting
    }
}

void install(int signal_number, void (*handler)(int), unsigned flags, struct sigaction* previous) {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = handler;
    action.sa_flags = static_cast<int>(flags);
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, previous);
}

void on_fatal_signal(int signal_number) {
    leave_terminal();
    // SA_RESETHAND has put the default action back: raised again, the signal
    // ends the program as it would have (a fault also recurs on return).
    raise(signal_number);
}

void on_suspend(int) {
    int saved_errno = errno;
    leave_terminal();
    install(SIGTSTP, SIG_DFL, 0, nullptr);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    raise(SIGTSTP);  // the program stops here until SIGCONT
    install(SIGTSTP, on_suspend, SA_RESTART, nullptr);
    enter_terminal();
    wake('C');
    errno = saved_errno;
}

void on_continue(int) {
    int saved_errno = errno;
    enter_terminal();
    wake('C');
    errno = saved_errno;
}

void on_resize(int) {
    int saved_errno = errno;
    wake('W');
    errno = saved_errno;
}

struct Handler {
    int signal_number;
    void (*handler)(int);
    unsigned flags;
    bool keep_ignored;  // left ignored when found ignored (nohup, shells without job control)
};
const Handler kHandlers[] = {
    {SIGTERM, on_fatal_signal, SA_RESETHAND, true},  {SIGHUP, on_fatal_signal, SA_RESETHAND, true},
    {SIGINT, on_fatal_signal, SA_RESETHAND, true},   {SIGQUIT, on_fatal_signal, SA_RESETHAND, true},
    {SIGSEGV, on_fatal_signal, SA_RESETHAND, false}, {SIGBUS, on_fatal_signal, SA_RESETHAND, false},
    {SIGFPE, on_fatal_signal, SA_RESETHAND, false},  {SIGILL, on_fatal_signal, SA_RESETHAND, false},
    {SIGABRT, on_fatal_signal, SA_RESETHAND, false}, {SIGTSTP, on_suspend, SA_RESTART, true},
    {SIGCONT, on_continue, SA_RESTART, false},       {SIGWINCH, on_resize, SA_RESTART, false},
    // A closed output fails its write instead of ending the program unrestored.
    {SIGPIPE, SIG_IGN, 0, false},
};
constexpr size_t kHandlerCount = sizeof(kHandlers) / sizeof(kHandlers[0]);
struct sigaction previous_actions[kHandlerCount];

// Every other signal whose default action ends the program gives the
// terminal back first too: whoever sends SIGUSR1 or SIGALRM to a program that
// has no use for them, or a CPU limit, must not leave the terminal raw.  The
// real-time signals are numbered only at run time.  Those found ignored stay
// ignored.
const int kTerminatingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                   SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS, SIGTRAP};
struct sigaction previous_terminating[NSIG];
bool terminating_installed[NSIG];

void install_terminating(int signal_number) {
    if (signal_number <= 0 || signal_number >= NSIG) return;
    sigaction(signal_number, nullptr, &previous_terminating[signal_number]);
    if (previous_terminating[signal_number].sa_handler == SIG_IGN) return;
    install(signal_number, on_fatal_signal, SA_RESETHAND, nullptr);
    terminating_installed[signal_number] = true;
}

void install_terminating_handlers() {
    for (int signal_number : kTerminatingSignals) install_terminating(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; signal_number++) install_terminating(signal_number);
}

void restore_terminating_handlers() {
    for (int signal_number = 1; signal_number < NSIG; signal_number++) {
        if (!terminating_installed[signal_number]) continue;
        sigaction(signal_number, &previous_terminating[signal_number], nullptr);
        terminating_installed[signal_number] = false;
    }
}

void install_handlers() {
    for (size_t i = 0; i < kHandlerCount; i++) {
        const Handler& h = kHandlers[i];
        sigaction(h.signal_number, nullptr, &previous_actions[i]);
        if (h.keep_ignored && previous_actions[i].sa_handler == SIG_IGN) continue;
        install(h.signal_number, h.handler, h.flags, nullptr);
    }
    install_terminating_handlers();
}

void restore_handlers() {
    for (size_t i = 0; i < kHandlerCount; i++) sigaction(kHandlers[i].signal_number, &previous_actions[i], nullptr);
    restore_terminating_handlers();
}

void clear_flags(tcflag_t& flags, tcflag_t bits) { flags &= ~bits; }

struct termios raw_modes(const struct termios& original) {
    struct termios raw = original;
    clear_flags(raw.c_lflag, ECHO);    // the program draws every character itself
    clear_flags(raw.c_lflag, ICANON);  // each key is read when pressed, with no line editing
    clear_flags(raw.c_lflag, ISIG);    // Ctrl+C is the byte 3 (break), not a signal; so are Ctrl+Z and Ctrl+backslash
    clear_flags(raw.c_lflag, IEXTEN);  // Ctrl+V (the mode switch) and Ctrl+O are not taken by the line discipline
    clear_flags(raw.c_iflag, ICRNL);   // Enter arrives as 13, not as a line feed
    clear_flags(raw.c_iflag, INLCR);   // Ctrl+J (down) arrives as 10, not as a carriage return
    clear_flags(raw.c_iflag, IGNCR);   // no carriage return is thrown away
    clear_flags(raw.c_iflag, IXON);    // Ctrl+S (left) and Ctrl+Q reach the program instead of pausing output
    clear_flags(raw.c_iflag, ISTRIP);  // the eighth bit of UTF-8 and Shift-JIS bytes stays
    clear_flags(raw.c_iflag, BRKINT);  // a line break condition sends no SIGINT
    clear_flags(raw.c_oflag, OPOST);   // bytes reach the screen unchanged: a line feed only moves down
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;  // all eight bits of every byte
    raw.c_cc[VMIN] = 1;   // a read returns as soon as one byte is there
    raw.c_cc[VTIME] = 0;  // and waits for no more
    return raw;
}

int64_t now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Shift-JIS and CP932 locales get the program's bytes unchanged; every other
// locale, C and POSIX included, is taken to be a UTF-8 terminal, as today's
// terminals are.  The locale is put back: nothing else in the program is to
// depend on it.
bool locale_is_shift_jis() {
    char previous[64] = "C";
    if (const char* current = setlocale(LC_CTYPE, nullptr)) {
        std::strncpy(previous, current, sizeof(previous) - 1);
        previous[sizeof(previous) - 1] = '\0';
    }
    bool shift_jis = setlocale(LC_CTYPE, "") != nullptr && locale_codeset_is_shift_jis();
    setlocale(LC_CTYPE, previous);
    return shift_jis;
}

// Ctrl+Z, the terminal's suspend key, which raw mode leaves to the program
// (the key readers take it for nothing).  It stops the program's process
// group as the terminal's own suspend would; where job control is off
// (SIGTSTP found ignored at the start) it stays ignored.
constexpr unsigned char SUSPEND_KEY = ctrl_key('Z');

void suspend_program() { kill(0, SIGTSTP); }

// A terminal whose input was put in raw mode has its output raw too; one that
// is only written to (keys from a pipe) may turn a line feed into a carriage
// return and a line feed.  Asked once the modes are set.
bool line_feed_keeps_column(int out_fd, bool output_tty) {
    struct termios modes;
    if (!output_tty || tcgetattr(out_fd, &modes) != 0) return !output_tty;
    return !(modes.c_oflag & OPOST) || !(modes.c_oflag & ONLCR);
}

class TerminalPort final : public ConsolePort {
public:
    void open(int in_fd, int out_fd, bool output_tty, unsigned char erase_byte, const Cp932Codec* codec,
              ColourStyle style, const TerminalAbilities& abilities, const TerminfoEntry& entry);
    void present(CellGrid& screen) override;
    void repaint_rows(uint32_t rows) override;
    void flush() override;
    KeyEvent read_key() override;
    bool key_waiting() override;
    int read_any_key() override;
    bool input_closed() const override { return closed_ && !decoder_.has_key(); }

private:
    int next_key(bool suspending);
    // Output for one key is far smaller; a whole repaint takes a few writes.
    static constexpr size_t OUTPUT_SIZE = 16384;
    static constexpr size_t READ_SIZE = 64;  // well below KeyDecoder::QUEUE_SIZE

    int escape_wait() const;
    void wait_for_input(int timeout_ms);
    void read_input();
    void input_ended();
    void take_wakeups();
    void repaint();
    void read_size();
    void show_too_small();
    void wait_for_size();
    void update_screen();
    void enter_alternate_screen();
    static void on_painted(void* context, const char* bytes, size_t count);
    void send();
    void reserve(size_t count);
    void append(const char* bytes, size_t count);

    int in_fd_ = -1;
    int out_fd_ = -1;
    bool output_tty_ = false;
    // What the program has drawn, and what the terminal shows of it.  The
    // program redraws whole items where little has changed; only the cells
    // that differ are sent.  Until the program presents its screen, a blank
    // one.
    CellGrid blank_;
    CellGrid* model_ = &blank_;
    ScreenPainter painter_;
    int bells_sent_ = 0;
    int refused_bells_ = 0;  // rung by the layer itself, for keys it refuses
    // Made smaller than the form while running: a message instead of the
    // form, and the keys left waiting, until it is large enough again.
    bool too_small_ = false;
    bool message_shown_ = false;
    // Rows of a screen to paint again at its next paint (the form after the
    // help over it), whatever its own changed rows say.
    const CellGrid* repaint_for_ = nullptr;
    uint32_t repaint_due_ = 0;
    int columns_ = 0, rows_ = 0;  // the terminal's size, 0 when it reports none
    KeyDecoder decoder_;
    bool closed_ = false;
    char output_[OUTPUT_SIZE];
    size_t output_length_ = 0;
};

// The keys of an entry, in TerminfoKey's order.
constexpr KeyEvent kEntryKeys[TERMINFO_KEY_COUNT] = {EVENT_HOME, EVENT_END, EVENT_PAGE_UP, EVENT_PAGE_DOWN};

void TerminalPort::open(int in_fd, int out_fd, bool output_tty, unsigned char erase_byte, const Cp932Codec* codec,
                        ColourStyle style, const TerminalAbilities& abilities, const TerminfoEntry& entry) {
    in_fd_ = in_fd;
    out_fd_ = out_fd;
    output_tty_ = output_tty;
    blank_.reset();
    blank_.set_plain_erase(true);
    model_ = &blank_;
    painter_.open(codec, style, on_painted, this, abilities);
    painter_.set_line_feeds(line_feed_keeps_column(out_fd, output_tty));
    bells_sent_ = 0;
    refused_bells_ = 0;
    message_shown_ = false;
    repaint_for_ = nullptr;
    repaint_due_ = 0;
    read_size();
    decoder_ = KeyDecoder(erase_byte, codec);
    for (int k = 0; k < TERMINFO_KEY_COUNT; k++) decoder_.learn_key(kEntryKeys[k], entry.keys[k]);
    closed_ = false;
    output_length_ = 0;
}

void TerminalPort::reserve(size_t count) {
    if (OUTPUT_SIZE - output_length_ < count) send();
}

void TerminalPort::append(const char* bytes, size_t count) {
    reserve(count);
    std::memcpy(output_ + output_length_, bytes, count);
    output_length_ += count;
}

// The program draws on its own cells; what the terminal is sent is worked
// out when the output is flushed, before every wait for a key.
// What the terminal shows is painted from the screen presented last: the
// help over the form is one, the form another, each of whose changed rows
// the painter is told.  Their bells are counted as one.
void TerminalPort::present(CellGrid& screen) { model_ = &screen; }

void TerminalPort::repaint_rows(uint32_t rows) {
    if (repaint_for_ != model_) repaint_due_ = 0;
    repaint_for_ = model_;
    repaint_due_ |= rows;
}

void TerminalPort::flush() {
    update_screen();
    send();
}

void TerminalPort::send() {
    size_t done = 0;
    while (done < output_length_) {
        ssize_t written = ::write(out_fd_, output_ + done, output_length_ - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            struct pollfd out = {out_fd_, POLLOUT, 0};
            poll(&out, 1, -1);  // an output left non-blocking by someone else
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // a closed output: the rest is lost, as it would be on screen
        }
    }
    output_length_ = 0;
}

int TerminalPort::escape_wait() const {
    int64_t left = decoder_.escape_deadline() - now_ms();
    return left < 0 ? 0 : static_cast<int>(left);
}

void TerminalPort::input_ended() {
    decoder_.finish();
    closed_ = true;
}

// Waits up to timeout_ms (-1: without end) for a key or a signal's wake-up,
// and takes in whatever came.
void TerminalPort::wait_for_input(int timeout_ms) {
    struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {saved.wake_read, POLLIN, 0}};
    int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) input_ended();  // nothing to wait on: end rather than spin
        return;                             // a signal: its wake-up byte is read next time
    }
    if (fds[1].revents & POLLIN) take_wakeups();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_input();
    else if (fds[0].revents & POLLNVAL) input_ended();
}

void TerminalPort::read_input() {
    unsigned char bytes[READ_SIZE];
    ssize_t count = read(in_fd_, bytes, sizeof(bytes));
    if (count > 0) decoder_.feed(bytes, static_cast<size_t>(count), now_ms());
    else if (count == 0 || (errno != EINTR && errno != EAGAIN)) input_ended();  // end of file, or a hung-up terminal
}

void TerminalPort::take_wakeups() {
    char reasons[16];
    bool any = false;
    while (read(saved.wake_read, reasons, sizeof(reasons)) > 0) any = true;
    if (any && output_tty_) repaint();
}

void TerminalPort::read_size() {
    columns_ = rows_ = 0;
    struct winsize size;
    if (output_tty_ && ioctl(out_fd_, TIOCGWINSZ, &size) == 0) {
        columns_ = size.ws_col;
        rows_ = size.ws_row;
    }
    // A terminal that reports no size (0 x 0) is given the benefit of the doubt.
    too_small_ = columns_ > 0 && rows_ > 0 && (columns_ < TERMINAL_MIN_COLUMNS || rows_ < TERMINAL_MIN_ROWS);
    painter_.set_rows(rows_ > 0 && rows_ < CellGrid::ROWS ? rows_ : CellGrid::ROWS);
}

// One short line in the terminal's top left corner, cut to its width.
void TerminalPort::show_too_small() {
    char text[96];
    std::snprintf(text, sizeof text, "画面は %dx%d 以上が必要です (今 %dx%d)", TERMINAL_MIN_COLUMNS, TERMINAL_MIN_ROWS,
                  columns_, rows_);
    size_t fit = 0;  // a CP932 text's bytes are its columns
    while (text[fit] != '\0' && static_cast<int>(fit) < columns_) {
        size_t step = is_lead_byte(static_cast<unsigned char>(text[fit])) ? 2 : 1;
        if (static_cast<int>(fit + step) > columns_) break;
        fit += step;
    }
    text[fit] = '\0';
    painter_.show_message(text);
}

// Until a signal comes (a resize above all): the keys are not read meanwhile.
void TerminalPort::wait_for_size() {
    struct pollfd wake = {saved.wake_read, POLLIN, 0};
    int ready = poll(&wake, 1, -1);
    if (ready < 0 && errno != EINTR) too_small_ = false;  // nothing to wait on: show the form rather than hang
    else if (ready > 0) take_wakeups();
}

// Whatever the terminal shows now (after a suspend, after a resize), the
// program's cells know what belongs there: all of it is drawn again.
void TerminalPort::repaint() {
    read_size();
    message_shown_ = false;
    painter_.forget();
    flush();
}

void TerminalPort::on_painted(void* context, const char* bytes, size_t count) {
    static_cast<TerminalPort*>(context)->append(bytes, count);
}

// On a terminal, before the first paint and after every suspend.  Written at
// once, with the signals that leave the terminal held off, so that a handler
// never sees the screen switched but not marked, or marked but not switched.
void TerminalPort::enter_alternate_screen() {
    if (!output_tty_ || !saved.alternate_wanted || saved.alternate) return;
    send();
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    if (::write(out_fd_, kEnterAlternate, sizeof(kEnterAlternate) - 1) > 0) saved.alternate = 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    painter_.forget();
}

void TerminalPort::update_screen() {
    enter_alternate_screen();
    for (; bells_sent_ < model_->bells(); bells_sent_++) append(BEL, 1);
    for (; refused_bells_ > 0; refused_bells_--) append(BEL, 1);
    if (too_small_) {
        // Once, and the whole form again once it fits.
        if (!message_shown_) show_too_small();
        message_shown_ = true;
        return;
    }
    message_shown_ = false;
    // Only rows the program wrote to can differ; most keys touch two.
    uint32_t rows = model_->take_changed_rows();
    if (model_ == repaint_for_) {
        rows |= repaint_due_;
        repaint_due_ = 0;
    }
    painter_.paint(*model_, rows);
}

// The next key, waiting for it; -1 at the end of the input.  With
// `suspending`, Ctrl+Z suspends the program as the terminal's own key would
// (the key readers'); without, it is a key like any other (a question's
// answer, the key that closes the help).
int TerminalPort::next_key(bool suspending) {
    for (;;) {
        if (too_small_) {
            // Keys typed meanwhile wait, unread, for the form to be seen.
            flush();
            wait_for_size();
            continue;
        }
        if (decoder_.has_key()) {
            KeyEvent key = decoder_.next_key();
            if (key == EVENT_REFUSED_CHARACTER) {
                refused_bells_++;  // a character no field can hold: refused, as a field refuses one
                continue;
            }
            if (suspending && key == typed(SUSPEND_KEY) && saved.have_original) {
                suspend_program();
                continue;
            }
            return key;
        }
        if (closed_) return -1;
        flush();
        wait_for_input(decoder_.holds_escape() ? escape_wait() : -1);
        decoder_.advance(now_ms());
    }
}

// The end of a script: the program ends as after break.
KeyEvent TerminalPort::read_key() {
    int key = next_key(true);
    return key < 0 ? typed(KEY_BREAK) : static_cast<KeyEvent>(key);
}

int TerminalPort::read_any_key() { return next_key(false); }

bool TerminalPort::key_waiting() {
    if (decoder_.take_alone()) return false;
    if (decoder_.has_key()) return true;
    if (closed_) return false;
    wait_for_input(0);
    // An Escape just read may still turn into a key sequence: wait out its
    // grace time.
    while (!decoder_.has_key() && decoder_.holds_escape() && !closed_) {
        flush();
        wait_for_input(escape_wait());
        decoder_.advance(now_ms());
    }
    return decoder_.has_key();
}

TerminalPort port;
// The table codec holds nothing: one for the whole run, never written.
const Cp932Codec codec{};

// NO_COLOR (no-color.org): set to anything but the empty text, no colour is
// sent at all.
ColourStyle colour_style_asked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && value[0] != '\0' ? NO_COLOUR : COLOURS_ON_BLACK;
}

void finish_at_exit() { terminal_finish(); }

// What the terminal is sent, from the entry for TERM, read once here.  Keys
// from a pipe, or a screen that is no terminal, get the bytes kcfg has always
// sent, whatever TERM says: whoever records them compares them with today's.
TerminalDecision decide_for(const TerminfoEntry& entry, bool input_tty, bool output_tty) {
    if (!input_tty || !output_tty) return xterm_decision();
    return decide_terminal_uses(entry, std::getenv("TERM"));
}

// The entry for TERM where the keys come from a terminal: keys from a pipe
// are the sequences every terminal sends, whatever TERM says.
TerminfoEntry entry_for(bool input_tty) {
    return input_tty ? read_terminfo_entry(std::getenv("TERM")) : TerminfoEntry{};
}

}  // namespace

int terminal_start(int in_fd, int out_fd) {
    terminal_finish();
    bool input_tty = isatty(in_fd) == 1;
    bool output_tty = isatty(out_fd) == 1;
    if (output_tty) {
        struct winsize size;
        // A terminal that reports no size (0 x 0) is given the benefit of the doubt.
        if (ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
            (size.ws_col < TERMINAL_MIN_COLUMNS || size.ws_row < TERMINAL_MIN_ROWS))
            return TERMINAL_TOO_SMALL;
    }
    const Cp932Codec* converter = nullptr;
    if (!locale_is_shift_jis()) converter = &codec;
    unsigned char erase_byte = KEY_DELETE;
    saved.have_original = 0;
    if (input_tty) {
        if (tcgetattr(in_fd, &saved.original) != 0) return TERMINAL_FAILED;
        erase_byte = saved.original.c_cc[VERASE];
        saved.raw = raw_modes(saved.original);
    }
    int wake_pipe[2];
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return TERMINAL_FAILED;
    if (input_tty && tcsetattr(in_fd, TCSANOW, &saved.raw) != 0) {
        close(wake_pipe[0]);
        close(wake_pipe[1]);
        return TERMINAL_FAILED;
    }
    saved.have_original = input_tty ? 1 : 0;
    saved.in_fd = in_fd;
    saved.out_fd = out_fd;
    saved.wake_read = wake_pipe[0];
    saved.wake_write = wake_pipe[1];
    const TerminfoEntry entry = entry_for(input_tty);
    TerminalDecision decision = decide_for(entry, input_tty, output_tty);
    saved.alternate_wanted = decision.uses[USE_ALTERNATE_SCREEN] ? 1 : 0;
    saved.end_on_user_screen = output_tty && !decision.uses[USE_ALTERNATE_SCREEN] ? 1 : 0;
    saved.end_with_erase_line = decision.uses[USE_ERASE_LINE] ? 1 : 0;
    port.open(in_fd, out_fd, output_tty, erase_byte, converter, colour_style_asked(), painter_abilities(decision), entry);
    saved.in_use = 1;
    saved.started = 1;
    install_handlers();
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = atexit(finish_at_exit) == 0;
    return TERMINAL_READY;
}

ConsolePort* terminal_port() { return saved.started ? &port : nullptr; }

void terminal_finish() {
    if (!saved.started) return;
    port.flush();
    saved.started = 0;  // first, so that a late SIGCONT takes nothing back
    leave_terminal();
    restore_handlers();
    int wake_read = saved.wake_read;
    int wake_write = saved.wake_write;
    saved.wake_read = saved.wake_write = -1;
    close(wake_read);
    close(wake_write);
    saved.have_original = 0;
}

bool terminal_input_is_tty() { return saved.started && saved.have_original; }

const char* terminal_start_message(int code) {
    switch (code) {
    case TERMINAL_READY: return "";
    case TERMINAL_TOO_SMALL: return gettext("the terminal is too small: it needs at least 80 columns and 24 rows");
    default: return gettext("the terminal cannot be used");
    }
}
