// Listings in each encoding, read in each locale: the real program on real
// files.  A listing names its encoding in its first line and is read in it
// whatever the locale; one without is read in the locale's; one whose bytes
// are plainly another encoding is refused once, with the command that
// converts it.  Normal literals here are CP932 bytes, u8"..." UTF-8.
#include "../settings/temp_dir.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <vector>

namespace {

const std::string sample = std::string(KCFG_SOURCE_DIR) + "/examples/KUMO.DEF";

std::string quote(const std::string& s) { return TmuxSession::quote(s); }

// The locales the tests need that a system often lacks, made with
// localedef in a directory of their own.
class MadeLocales {
public:
    MadeLocales() {
        make("ja_JP", "SHIFT_JIS", "ja_JP.SJIS");
        make("ja_JP", "EUC-JP", "ja_JP.EUC-JP");
        make("en_US", "ISO-8859-1", "en_US.ISO-8859-1");
    }
    bool has(const std::string& name) const { return std::filesystem::exists(dir_ / (name + "/LC_CTYPE")); }
    // The environment of a run in the locale: the system's own ones, C.UTF-8,
    // C and POSIX, are used as they are.
    std::string environment(const std::string& name) const {
        return (name.find('_') == std::string::npos ? "" : "LOCPATH=" + dir_.path() + " ") + "LC_ALL=" + name;
    }

private:
    void make(const char* source, const char* charmap, const std::string& name) {
        const std::string command = std::string("localedef -i ") + source + " -f " + charmap + " " +
                                    quote(dir_ / name) + " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;  // has() tells
    }
    TempDir dir_;
};

const MadeLocales& made_locales() {
    static const MadeLocales locales;
    return locales;
}

// Why a test that needs the locale is skipped.
std::string without(const std::string& locale) {
    return "no " + locale + " locale: localedef, its source in /usr/share/i18n/locales or its character map is "
           "missing (Debian: the locales package)";
}

struct Outcome {
    int status;
    std::string out, err;
};

// kcfg in the locale, standard input from `input`.
Outcome kcfg(const std::string& locale, const std::vector<std::string>& arguments, const std::string& input = "/dev/null") {
    TempDir scratch;
    std::string command = made_locales().environment(locale) + " " + quote(KCFG_BINARY);
    for (const std::string& a : arguments) command += " " + quote(a);
    command += " < " + quote(input) + " > " + scratch / "out" + " 2> " + scratch / "err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch / "out"), read_file(scratch / "err")};
}

// Each character of an ASCII text with a NUL after it (little-endian) or
// before it.
std::string as_utf16(const std::string& ascii, bool little_endian) {
    std::string out;
    for (char c : ascii) out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

// Two file names, one of double-byte characters, one of half-width katakana,
// which no byte of UTF-8 begins, and a number.
const std::string utf8_body = u8"files.help_file_1=辞書.dic\nfiles.help_file_2=ﾍﾙﾌﾟ.hlp\nprint.copies=3\n";
const std::string sjis_body = "files.help_file_1=辞書.dic\nfiles.help_file_2=ﾍﾙﾌﾟ.hlp\nprint.copies=3\n";
const std::string ascii_body = "print.copies=3\n";
// Of any version: only the encoding counts.
const std::string utf8_header = "# kcfg 1.2 listing, encoding UTF-8\n";
const std::string sjis_header = "# kcfg 1.60 listing, encoding Shift_JIS\r\n";

// The settings read back once the body is loaded.
void expect_loaded(const std::string& dir, const std::string& body) {
    EXPECT_EQ(kcfg("C.UTF-8", {"--get", "print.copies", dir}).out, "3\n");
    if (body == ascii_body) return;
    EXPECT_EQ(kcfg("C.UTF-8", {"--get", "files.help_file_1", dir}).out, u8"辞書.dic\n");
    EXPECT_EQ(kcfg("C.UTF-8", {"--get", "files.help_file_2", dir}).out, u8"ﾍﾙﾌﾟ.hlp\n");
}

}  // namespace

// Every listing in every locale the program takes: loaded, or refused in
// one line that names the encoding seen and the conversion (FILE stands for
// the listing's path), the settings file left as it was.
TEST(ListingEncodings, EachListingInEachLocale) {
    const std::string from_utf8_locale = " (the locale's encoding): convert it: ";
    const struct {
        const char* what;
        std::string listing, body;
        std::string in_utf8, in_sjis;  // "" for loaded
    } listings[] = {
        {"UTF-8 with its header", utf8_header + utf8_body, utf8_body, "", ""},
        {"Shift-JIS with its header", sjis_header + sjis_body, sjis_body, "", ""},
        {"a header after a byte-order mark", "\xEF\xBB\xBF" + utf8_header + utf8_body, utf8_body, "", ""},
        {"a header a spreadsheet put a comma after", "# kcfg 1.60 listing, encoding Shift_JIS,\n" + sjis_body,
         sjis_body, "", ""},
        {"ASCII without a header", ascii_body, ascii_body, "", ""},
        {"UTF-8 without a header", utf8_body, utf8_body, "",
         "a listing in UTF-8, not in Shift-JIS (the locale's encoding): convert it: iconv -f UTF-8 -t CP932 FILE > "
         "listing.txt"},
        {"Shift-JIS without a header", sjis_body, sjis_body,
         "a listing in Shift-JIS (CP932), not in UTF-8 (the locale's encoding): convert it: iconv -f CP932 -t UTF-8 "
         "FILE > listing.txt",
         ""},
        {"Shift-JIS under a UTF-8 header", utf8_header + sjis_body, sjis_body,
         "a listing in Shift-JIS (CP932), not in UTF-8 as its first line says: convert it: iconv -f CP932 -t UTF-8 "
         "FILE > listing.txt",
         "a listing in Shift-JIS (CP932), not in UTF-8 as its first line says: convert it: iconv -f CP932 -t UTF-8 "
         "FILE > listing.txt"},
        {"UTF-8 under a Shift-JIS header", sjis_header + utf8_body, utf8_body,
         "a listing in UTF-8, not in Shift-JIS as its first line says: convert it: iconv -f UTF-8 -t CP932 FILE > "
         "listing.txt",
         "a listing in UTF-8, not in Shift-JIS as its first line says: convert it: iconv -f UTF-8 -t CP932 FILE > "
         "listing.txt"},
        {"UTF-16 with a byte-order mark", "\xFF\xFE" + as_utf16(utf8_header + ascii_body, true), ascii_body,
         "a listing in UTF-16, not in UTF-8 (the locale's encoding): convert it: iconv -f UTF-16 -t UTF-8 FILE > "
         "listing.txt",
         "a listing in UTF-16, not in Shift-JIS (the locale's encoding): convert it: iconv -f UTF-16 -t CP932 FILE > "
         "listing.txt"},
        {"UTF-16LE without one", as_utf16(ascii_body, true), ascii_body,
         "a listing in UTF-16, not in UTF-8 (the locale's encoding): convert it: iconv -f UTF-16LE -t UTF-8 FILE > "
         "listing.txt",
         "a listing in UTF-16, not in Shift-JIS (the locale's encoding): convert it: iconv -f UTF-16LE -t CP932 FILE "
         "> listing.txt"},
        {"UTF-16BE without one", as_utf16(ascii_body, false), ascii_body,
         "a listing in UTF-16, not in UTF-8 (the locale's encoding): convert it: iconv -f UTF-16BE -t UTF-8 FILE > "
         "listing.txt",
         "a listing in UTF-16, not in Shift-JIS (the locale's encoding): convert it: iconv -f UTF-16BE -t CP932 FILE "
         "> listing.txt"},
        {"a header naming an encoding kcfg does not read", "# kcfg 1.60 listing, encoding EUC-JP\n" + ascii_body,
         ascii_body, ":1: the listing's encoding EUC-JP is not one kcfg reads (UTF-8, Shift_JIS)",
         ":1: the listing's encoding EUC-JP is not one kcfg reads (UTF-8, Shift_JIS)"},
    };
    const struct {
        const char* name;
        bool shift_jis;
    } locales[] = {{"C.UTF-8", false}, {"C", false}, {"POSIX", false}, {"ja_JP.SJIS", true}};
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        if (locale.shift_jis && !made_locales().has(locale.name)) GTEST_SKIP() << without(locale.name);
        for (const auto& l : listings) {
            SCOPED_TRACE(l.what);
            TempDir dir;
            write_file(dir / "KUMO.DEF", read_file(sample));
            write_file(dir / "listing.txt", l.listing);
            const Outcome run = kcfg(locale.name, {"--load", dir / "listing.txt", dir.path()});
            std::string why = locale.shift_jis ? l.in_sjis : l.in_utf8;
            if (why.empty()) {
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(run.err, "");
                expect_loaded(dir.path(), l.body);
                continue;
            }
            for (size_t at; (at = why.find("FILE")) != std::string::npos;) why.replace(at, 4, dir / "listing.txt");
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "kcfg: " + dir / "listing.txt" + (why[0] == ':' ? "" : ": ") + why + "\n");
            EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
        }
    }
}

// The conversion that the refusal gives makes a listing that loads; from
// standard input it is the pipe to put before kcfg.
TEST(ListingEncodings, TheConversionToldMakesTheListingLoad) {
    if (std::system("command -v iconv > /dev/null 2>&1") != 0) GTEST_SKIP() << "no iconv to convert with";
    const struct {
        std::string listing, body;
    } cases[] = {
        {sjis_body, sjis_body},
        {utf8_header + sjis_body, sjis_body},
        {"\xFF\xFE" + as_utf16(utf8_header + ascii_body, true), ascii_body},
        {as_utf16(ascii_body, false), ascii_body},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        write_file(dir / "listing.txt", c.listing);
        Outcome run = kcfg("C.UTF-8", {"--load", "-", dir.path()}, dir / "listing.txt");
        EXPECT_EQ(run.status, 2);
        const std::string before = "pass it through ", after = " first\n";
        const size_t at = run.err.find(before);
        ASSERT_NE(at, std::string::npos) << run.err;
        const std::string convert = run.err.substr(at + before.size(), run.err.size() - at - before.size() - after.size());
        SCOPED_TRACE(convert);
        const std::string command = convert + " < " + quote(dir / "listing.txt") + " | LC_ALL=C.UTF-8 " +
                                    quote(KCFG_BINARY) + " --load - " + quote(dir.path());
        EXPECT_EQ(std::system(command.c_str()), 0);
        expect_loaded(dir.path(), c.body);
    }
}

// --list starts with the header of the locale's encoding, in ASCII, and its
// listing loads in every other locale; --get and --names have none.
TEST(ListingEncodings, AListingMadeInOneLocaleLoadsInAnother) {
    if (!made_locales().has("ja_JP.SJIS")) GTEST_SKIP() << without("ja_JP.SJIS");
    TempDir from;
    write_file(from / "KUMO.DEF", read_file(sample));
    write_file(from / "listing.txt", utf8_body);
    ASSERT_EQ(kcfg("C.UTF-8", {"--load", from / "listing.txt", from.path()}).status, 0);
    const std::vector<std::pair<const char*, const char*>> locales = {
        {"C.UTF-8", "UTF-8"}, {"C", "UTF-8"}, {"POSIX", "UTF-8"}, {"ja_JP.SJIS", "Shift_JIS"}};
    for (const auto& [made_in, encoding] : locales) {
        SCOPED_TRACE(made_in);
        const Outcome list = kcfg(made_in, {"--list", from.path()});
        ASSERT_EQ(list.status, 0);
        const std::string header = list.out.substr(0, list.out.find('\n') + 1);
        EXPECT_EQ(header.substr(0, 7), "# kcfg ");
        EXPECT_EQ(header.substr(header.find(" listing")), std::string(" listing, encoding ") + encoding + "\n");
        for (char c : header) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
        EXPECT_NE(kcfg(made_in, {"--get", "files.help_file_1", from.path()}).out[0], '#');
        EXPECT_NE(kcfg(made_in, {"--names"}).out[0], '#');
        for (const auto& [read_in, ignored] : locales) {
            SCOPED_TRACE(read_in);
            TempDir to;
            write_file(to / "listing.txt", list.out);
            const Outcome load = kcfg(read_in, {"--load", to / "listing.txt", to.path()});
            EXPECT_EQ(load.status, 0) << load.err;
            EXPECT_EQ(read_file(to / "KUMO.DEF"), read_file(from / "KUMO.DEF"));
        }
    }
}

// In a Shift-JIS locale a --set value that is plainly UTF-8 would be saved
// as other characters (辞書 as 霎樊嶌): it is refused; its Shift-JIS bytes
// and ASCII are taken.
TEST(ListingEncodings, AUtf8ValueInAShiftJisLocaleIsRefused) {
    if (!made_locales().has("ja_JP.SJIS")) GTEST_SKIP() << without("ja_JP.SJIS");
    TempDir dir;
    write_file(dir / "KUMO.DEF", read_file(sample));
    const Outcome refused = kcfg("ja_JP.SJIS", {"--set", u8"files.help_file_1=辞書.dic", dir.path()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(": UTF-8, not Shift-JIS as the locale's encoding: it would be saved as other "
                               "characters (give it with LANG=ja_JP.UTF-8)\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
    for (const char* value : {"files.help_file_1=辞書.dic", "files.help_file_1=help.hlp"}) {
        const Outcome taken = kcfg("ja_JP.SJIS", {"--set", value, dir.path()});
        EXPECT_EQ(taken.status, 0) << taken.err;
    }
    // A line of a listing that the rest does not tell from Shift-JIS.
    write_file(dir / "listing.txt", sjis_body + u8"files.help_file_3=ヘルプ.hlp\n");
    const Outcome line = kcfg("ja_JP.SJIS", {"--load", dir / "listing.txt", dir.path()});
    EXPECT_EQ(line.status, 2);
    EXPECT_EQ(line.err, "kcfg: " + dir / "listing.txt" +
                            ":4: files.help_file_3: UTF-8, not Shift-JIS as the listing: it would be saved as other "
                            "characters\n");
}

// A locale whose encoding is neither UTF-8, Shift-JIS nor ASCII is refused
// before anything is looked at, by every command and the form.
TEST(ListingEncodings, ALocaleOfAnotherEncodingIsRefusedAtTheStart) {
    const struct {
        const char* locale;
        const char* codeset;
    } locales[] = {{"ja_JP.EUC-JP", "EUC-JP"}, {"en_US.ISO-8859-1", "ISO-8859-1"}};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale);
        if (!made_locales().has(l.locale)) GTEST_SKIP() << without(l.locale);
        TempDir dir;
        write_file(dir / "KUMO.DEF", read_file(sample));
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"--list"}, {"--get", "print.copies"}, {"--set", "print.copies=2"}, {"--help"}, {}}) {
            std::vector<std::string> with_dir = arguments;
            if (arguments.empty() || arguments[0] != "--help") with_dir.push_back(dir.path());
            const Outcome run = kcfg(l.locale, with_dir);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, std::string("kcfg: the locale's encoding ") + l.codeset +
                                   " cannot be used; set LANG=ja_JP.UTF-8\n");
        }
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), read_file(sample));
    }
}
