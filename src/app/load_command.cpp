#include "app/load_command.h"

#include "app/listing.h"
#include "app/locale_text.h"
#include "app/messages.h"
#include "app/setting_values.h"
#include "app/settings_commands.h"
#include "items/setting_names.h"
#include "settings/options.h"
#include "settings/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What messages call the listing.
std::string shown_listing_name(const char* path) {
    return std::strcmp(path, "-") == 0 ? gettext("(standard input)") : printable_path(path);
}

// How many of a listing's problems are told one by one; the rest are
// counted, so that a file that is no listing (`yes`) gives a few lines of
// why, not one for each of its lines.
constexpr long PROBLEMS_TOLD = 20;

// Takes the reader's lines: looks each name up and makes each value CP932,
// telling of every line that cannot be taken.
class ValueCollector final : public ListingHandler {
public:
    ValueCollector(const char* shown, std::vector<LoadedValue>& values, ListingEncoding encoding)
        : shown_(shown), values_(values), shift_jis_(encoding == LISTING_SHIFT_JIS) {}
    bool valid() const { return valid_; }

    void setting(const ListingSetting& setting) override;
    void problem(const ListingProblem& problem) override {
        valid_ = false;
        // What ended the reading is told last, after the count.
        if (listing_error_stops(problem.error)) stop_ = format_listing_problem(shown_, problem);
        else if (told_next()) std::fprintf(stderr, "kcfg: %s", format_listing_problem(shown_, problem).c_str());
    }
    // The problems not told, and what stopped the reading.
    void finish() const {
        if (problems_ > PROBLEMS_TOLD)
            std::fprintf(stderr,
                         ngettext("kcfg: %s: and %ld more problem\n", "kcfg: %s: and %ld more problems\n",
                                  static_cast<unsigned long>(problems_ - PROBLEMS_TOLD)),
                         shown_.c_str(), problems_ - PROBLEMS_TOLD);
        if (!stop_.empty()) std::fprintf(stderr, "kcfg: %s", stop_.c_str());
    }

private:
    // Counts one more problem: whether it is one of those told.
    bool told_next() { return ++problems_ <= PROBLEMS_TOLD; }
    // `name` is "" when `why` names the setting itself.
    bool refuse(long line, const std::string& name, const std::string& why) {
        valid_ = false;
        if (!told_next()) return false;
        std::fprintf(stderr, "kcfg: %s:%ld: %s%s%s\n", shown_.c_str(), line, printable_argument(name.c_str()).c_str(),
                     name.empty() ? "" : ": ", why.c_str());
        return true;
    }

    const std::string shown_;
    std::vector<LoadedValue>& values_;
    const bool shift_jis_;  // the values are Shift-JIS, else UTF-8
    bool valid_ = true;
    long problems_ = 0;
    std::string stop_;
};

void ValueCollector::setting(const ListingSetting& setting) {
    const std::string name(setting.name);
    const int index = setting_by_name(name.c_str());
    if (index < 0) {
        if (refuse(setting.line, "", unknown_name_text(name.c_str())))
            std::fputs(name_suggestion_lines(name.c_str()).c_str(), stderr);
        return;
    }
    if (setting.cp932) {
        values_.push_back({index, setting.line, std::string(setting.value)});
        return;
    }
    const std::string text(setting.value);  // the reader has refused a NUL
    char cp932[SETTING_VALUE_SIZE * 4];
    const char* bad = nullptr;
    size_t bad_length = 0;
    switch (text_to_cp932(shift_jis_, text.c_str(), cp932, sizeof cp932, &bad, &bad_length)) {
    case LOCALE_TEXT_OK: values_.push_back({index, setting.line, cp932}); return;
    case LOCALE_TEXT_INVALID: refuse(setting.line, name, gettext("not valid UTF-8")); return;
    case LOCALE_TEXT_UTF8:
        refuse(setting.line, name, gettext("UTF-8, not Shift-JIS as the listing: it would be saved as other characters"));
        return;
    case LOCALE_TEXT_NO_CP932: refuse(setting.line, name, no_cp932_text(std::string(bad, bad_length))); return;
    case LOCALE_TEXT_TOO_LONG: refuse(setting.line, name, value_refusal_text(SET_TOO_LONG, index, "")); return;
    }
}

// Whether the listing is a spreadsheet's CSV file rather than a listing:
// a listing opened in a spreadsheet and saved as CSV has a comma after
// every line's value.  Told once, with the way back to a listing, instead
// of once for every value that the comma spoils (and a text that took the
// comma as its own).
bool saved_as_csv(const std::vector<LoadedValue>& values) {
    if (values.empty()) return false;
    for (const LoadedValue& v : values)
        if (v.cp932.empty() || v.cp932.back() != ',') return false;
    return true;
}

// The path as a word of a command to copy: quoted unless it is plain.
std::string shell_word(const char* path, const std::string& shown) {
    const bool plain = std::strspn(path, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/-+~") ==
                       std::strlen(path);
    return plain ? shown : "'" + shown + "'";
}

void tell_csv(const char* path, const std::string& shown) {
    const char* const uncomma = "sed 's/,*\\r\\?$//'";
    if (std::strcmp(path, "-") == 0) {
        std::fprintf(stderr,
                     gettext("kcfg: %s: a CSV file, not a listing: every line ends in a comma; save it as text, or "
                             "pass it through %s first\n"),
                     shown.c_str(), uncomma);
        return;
    }
    std::fprintf(stderr,
                 gettext("kcfg: %s: a CSV file, not a listing: every line ends in a comma; save it as text, or take "
                         "the commas off: %s %s > listing.txt\n"),
                 shown.c_str(), uncomma, shell_word(path, shown).c_str());
}

// A listing in another encoding than the one it is read in is told once,
// with the conversion, rather than line by line.
void tell_encoding(const char* path, const std::string& shown, ListingBytes seen, ListingEncoding encoding,
                   bool header) {
    const char* const seen_words = seen == LISTING_BYTES_SHIFT_JIS ? "Shift-JIS (CP932)"
                                   : seen == LISTING_BYTES_UTF8    ? "UTF-8"
                                                                   : "UTF-16";
    const std::string read_as = encoding == LISTING_SHIFT_JIS ? "Shift-JIS" : "UTF-8";
    const std::string convert =
        std::string("iconv -f ") + listing_bytes_name(seen) + " -t " + listing_encoding_name(encoding);
    const std::string way =
        std::strcmp(path, "-") == 0
            ? formatted(gettext("pass it through %s first"), convert.c_str())
            : formatted(gettext("convert it: %s %s > listing.txt"), convert.c_str(), shell_word(path, shown).c_str());
    std::fprintf(stderr,
                 header ? gettext("kcfg: %s: a listing in %s, not in %s as its first line says: %s\n")
                        : gettext("kcfg: %s: a listing in %s, not in %s (the locale's encoding): %s\n"),
                 shown.c_str(), seen_words, read_as.c_str(), way.c_str());
}

void tell_unknown_encoding(const std::string& shown, const ListingHeader& header) {
    std::fprintf(stderr, gettext("kcfg: %s:1: the listing's encoding %s is not one kcfg reads (UTF-8, Shift_JIS)\n"),
                 shown.c_str(), printable_argument(std::string(header.name).c_str()).c_str());
}

}  // namespace

bool read_listing_file(const char* path, std::vector<LoadedValue>& values) {
    const std::string shown_name = shown_listing_name(path);
    const char* shown = shown_name.c_str();
    const bool standard_input = std::strcmp(path, "-") == 0;
    const int fd = standard_input ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, gettext("kcfg: cannot read %s: %s\n"), shown, std::strerror(errno));
        return false;
    }
    std::string text;
    const int error = read_listing_bytes(fd, text);
    if (!standard_input) ::close(fd);
    // The encoding the header names, whatever the locale; the locale's
    // without one, as a listing was read before it had one.
    const ListingHeader header = read_listing_header(text);
    if (header.present && !header.known) {
        tell_unknown_encoding(shown_name, header);
        return false;
    }
    const ListingEncoding encoding = header.present ? header.encoding : locale_listing_encoding();
    const ListingBytes seen = error == 0 ? listing_bytes_seen(text, encoding) : LISTING_BYTES_AS_READ;
    if (seen != LISTING_BYTES_AS_READ) {
        tell_encoding(path, shown_name, seen, encoding, header.present);
        return false;
    }
    ValueCollector collector(shown, values, encoding);
    read_listing(text, collector);
    collector.finish();
    if (error != 0) {
        std::fprintf(stderr, gettext("kcfg: cannot read %s: %s\n"), shown, std::strerror(error));
        return false;
    }
    if (saved_as_csv(values)) {
        tell_csv(path, shown_name);
        return false;
    }
    if (!collector.valid()) return false;
    // An empty listing is what a --list that failed leaves behind, in a file
    // or a pipe: applying it would report success and change nothing.
    if (values.empty()) {
        std::fprintf(stderr, gettext("kcfg: %s: no settings in it (did the --list that made it fail?)\n"), shown);
        return false;
    }
    return true;
}

std::string loaded_value_shown(const char* path, const LoadedValue& value) {
    return shown_listing_name(path) + ":" + std::to_string(value.line) + ": " + setting_names[value.index].name;
}

bool apply_listing(const char* path, const std::vector<LoadedValue>& values, Settings& settings) {
    // A value taken past the form's rules, with the form's reason.
    struct Refusal {
        const LoadedValue* value;
        SetResult why;
        size_t at;
    };
    auto refuse = [&](const Refusal& r, const char* more) {
        const LoadedValue& v = *r.value;
        std::fprintf(stderr, "kcfg: %s: %s%s\n", loaded_value_shown(path, v).c_str(),
                     value_refusal_text(r.why, v.index, v.cp932.c_str(), r.at).c_str(), more);
    };
    bool valid = true;
    std::vector<Refusal> as_read;
    for (const LoadedValue& v : values) {
        Refusal r{&v, SET_OK, 0};
        r.why = set_setting_value(settings, v.index, v.cp932.c_str(), &r.at);
        if (r.why == SET_OK) continue;
        if (set_setting_as_read(settings, v.index, v.cp932.c_str())) {
            as_read.push_back(r);
            continue;
        }
        refuse(r, "");
        valid = false;
    }
    if (!valid || as_read.empty()) return valid;
    // What the form would refuse is taken only when the saved file gives it
    // back: otherwise this machine's file would hold another value than the
    // listing says.
    char written[SETTINGS_TEXT_MAX];
    Settings saved = default_settings();
    read_settings_text(saved, written, format_settings_file(settings, written));
    for (const Refusal& r : as_read) {
        if (file_gives_back(settings, saved, r.value->index)) continue;
        refuse(r, gettext("; nor does a settings file give it back"));
        valid = false;
    }
    return valid;
}
