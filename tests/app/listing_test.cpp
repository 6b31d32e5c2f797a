// The listing reader takes a listing apart line by line, whatever pieces it
// is fed in, and says which lines it cannot take and why; the writer's lines
// come back through it as they were written.
#include "../settings/temp_dir.h"
#include "app/listing.h"
#include "items/setting_names.h"
#include "text/cp932.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// What the reader told, one line of text for each call, in order:
// "3 name=value", "4 name:cp932=8790" (the bytes in hex), "5 ! error".
class Transcript : public ListingHandler {
public:
    std::vector<std::string> told;
    void setting(const ListingSetting& s) override {
        std::string line = std::to_string(s.line) + " " + std::string(s.name);
        if (s.cp932) {
            line += ":cp932=";
            char hex[3];
            for (char c : s.value) {
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
                line += hex;
            }
        } else {
            line += "=" + std::string(s.value);
        }
        told.push_back(line);
    }
    void problem(const ListingProblem& p) override {
        std::string line = std::to_string(p.line) + " ! " + error_name(p.error);
        if (p.first_line) line += " first " + std::to_string(p.first_line);
        if (!p.name.empty()) line += " " + std::string(p.name);
        told.push_back(line);
    }
    static const char* error_name(ListingError e) {
        switch (e) {
        case LISTING_NO_EQUALS: return "no equals";
        case LISTING_NO_NAME: return "no name";
        case LISTING_NAME_TWICE: return "twice";
        case LISTING_NUL: return "nul";
        case LISTING_LINE_TOO_LONG: return "too long";
        case LISTING_ODD_HEX: return "odd hex";
        case LISTING_BAD_HEX: return "bad hex";
        case LISTING_TOO_MANY_NAMES: return "too many names";
        case LISTING_TOO_LARGE: return "too large";
        }
        return "?";
    }
};

// The transcript of the text fed in pieces of `piece` bytes (0: whole).
std::vector<std::string> read_in_pieces(const std::string& text, size_t piece) {
    Transcript transcript;
    ListingReader reader(transcript);
    // One more than the size keeps the step above zero even for an empty text, and a whole text
    // then goes in by a single call. A step left at 0 would never move past the first byte.
    if (piece == 0) piece = text.size() + 1;
    // The last piece may be shorter than the others: 7 bytes in pieces of 3 go in as 3, 3 and 1.
    // An empty text makes no call of feed at all.
    for (size_t at = 0; at < text.size(); at += piece) reader.feed(text.data() + at, std::min(piece, text.size() - at));
    // A last line without a line end is told only once the reader knows that nothing follows, so
    // the transcript is complete after this call and not before.
    reader.finish();
    return transcript.told;
}

using Told = std::vector<std::string>;

// The two bytes of "a=" and this value make exactly LISTING_LINE_MAX; the cases below show that
// neither CR nor LF counts toward it. It must stay above the table, which is filled from it during
// start-up in the order of definition.
const std::string long_value(LISTING_LINE_MAX - 2, 'x');  // "a=" and this: the longest line kept

const struct {
    const char* what;
    // A std::string, so that a text can hold a NUL. Such literals need the s suffix; without it
    // the text would stop at the NUL and the rest of the case would go untested.
    std::string text;
    // Lines that tell nothing are still counted: five blank or comment lines before "a=1" make it
    // "6 a=1".
    Told told;
} listing_cases[] = {
    {"lines as --list prints them", "display.data_format=1\nfiles.profile=A:\\KUMO\n",
     {"1 display.data_format=1", "2 files.profile=A:\\KUMO"}},
    {"CR LF line ends", "a=1\r\nb=2\r\n", {"1 a=1", "2 b=2"}},
    {"no line end after the last line", "a=1\nb=2", {"1 a=1", "2 b=2"}},
    {"a CR at the very end", "a=1\r", {"1 a=1"}},
    {"an empty listing", "", {}},
    {"a byte-order mark before the first line", "\xEF\xBB\xBF" "a=1\n", {"1 a=1"}},
    {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
    {"half a byte-order mark is the line's", "\xEF\xBB" "a=1\n", {"1 \xEF\xBB" "a=1"}},
    {"a mark on a later line is the line's", "a=1\n\xEF\xBB\xBF" "b=2\n", {"1 a=1", "2 \xEF\xBB\xBF" "b=2"}},
    {"blank lines and comments", "\n  \n\t\r\n# a comment\n  # indented=1\na=1\n#\n", {"6 a=1"}},
    {"a comment holds anything", "#\0\x1B=\na=1\n"s, {"2 a=1"}},
    {"the value is everything after the first =", "a= x = y \n", {"1 a= x = y "}},
    {"an empty value", "a=\n", {"1 a="}},
    {"blanks around the name", "  a \t= 1\n", {"1 a= 1"}},
    {"names in lower case", "Display.DATA_Format=1\n", {"1 display.data_format=1"}},
    {"bytes past ASCII in a name stay", "\x82\xA0=1\n", {"1 \x82\xA0=1"}},
    {"the value's bytes stay as they are", "a=\xE7\x82\xB9\x1B\n", {"1 a=\xE7\x82\xB9\x1B"}},
    {"a line without =", "a=1\njust words\n", {"1 a=1", "2 ! no equals"}},
    {"nothing before the =", "=1\n  =2\n:cp932=41\n", {"1 ! no name", "2 ! no name", "3 ! no name"}},
    {"a name twice names both lines", "a=1\nb=2\na=3\nA=4\n",
     {"1 a=1", "2 b=2", "3 ! twice first 1 a", "4 ! twice first 1 a"}},
    {"the hex form and the text form are the same name", "a:cp932=41\na=B\n",
     {"1 a:cp932=41", "2 ! twice first 1 a"}},
    {"a refused value still gives its name", "a:cp932=4\na=1\n", {"1 ! odd hex a", "2 ! twice first 1 a"}},
    {"the hex form", "a:cp932=8790ED40\nb:CP932=8790ed40\nc:cp932=\n",
     {"1 a:cp932=8790ED40", "2 b:cp932=8790ED40", "3 c:cp932="}},
    {"blanks around the name of the hex form", " a :cp932=41\n", {"1 a:cp932=41"}},
    {"hex of an odd length", "a:cp932=879\n", {"1 ! odd hex a"}},
    {"hex with a letter past F", "a:cp932=87G0\n", {"1 ! bad hex a"}},
    {"hex with a blank", "a:cp932=87 0\n", {"1 ! bad hex a"}},
    {"hex that gives a NUL", "a:cp932=4100\n", {"1 ! nul a"}},
    {"a NUL in a line", "a=1\0x\nb=2\n"s, {"1 ! nul", "2 b=2"}},
    {"the longest line kept", "a=" + long_value + "\n", {"1 a=" + long_value}},
    {"the longest line with CR LF", "a=" + long_value + "\r\n", {"1 a=" + long_value}},
    // A line too long is no listing's: nothing after it is read.
    {"a line one byte too long", "a=1\na=" + long_value + "y\nb=2\n", {"1 a=1", "2 ! too long"}},
    {"the longest line and a CR, then more", "a=" + long_value + "\ry\n", {"1 ! too long"}},
    {"a line too long at the very end", "a=" + long_value + "y", {"1 ! too long"}},
    {"a line far too long", "a=" + std::string(100000, 'x') + "\nb=2\n", {"1 ! too long"}},
    {"a NUL past the limit", "a=" + long_value + "yy" + std::string(1, '\0') + "\n", {"1 ! too long"}},
    {"a comment past the limit", "#" + std::string(10000, 'x') + "\nb=2\n", {"1 ! too long"}},
    {"blanks past the limit", std::string(10000, ' ') + "\nb=2\n", {"1 ! too long"}},
    {"NULs without a line end", std::string(10000, '\0'), {"1 ! too long"}},
    {"a line without = after a comment of CR LF", "# x\r\nbad\r\n", {"2 ! no equals"}},
};

TEST(ListingReader, EachKindOfLineInAnyPieces) {
    for (const auto& c : listing_cases) {
        SCOPED_TRACE(c.what);
        // Pieces of one byte part every CR from its LF, every byte-order mark and every pair of
        // hex digits. Pieces of LISTING_LINE_MAX end exactly where the longest line does, so that
        // its line end comes with the next call. The list takes its type from its members, so all
        // of them have to be size_t.
        for (size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}, LISTING_LINE_MAX})
            EXPECT_EQ(read_in_pieces(c.text, piece), c.told) << "in pieces of " << piece;
    }
}

TEST(ListingReader, ANameGivenTwiceNamesBothLinesInWords) {
    struct Keep : ListingHandler {
        std::vector<std::string> lines;
        void setting(const ListingSetting&) override {}
        // The words are made during the call, while the problem and the name it carries are
        // certainly still there.
        void problem(const ListingProblem& p) override { lines.push_back(format_listing_problem("s.txt", p)); }
    } keep;
    read_listing("a=1\n\nA\x1B=2\nA\x1B=3\nxyz\n", keep);
    EXPECT_EQ(keep.lines, (Told{"s.txt:4: a? is given twice, first on line 3\n",
                                "s.txt:5: not NAME=VALUE: the line has no '='\n"}));
}

TEST(ListingReader, EveryErrorHasWords) {
    for (int e = LISTING_NO_EQUALS; e <= LISTING_TOO_LARGE; e++)
        EXPECT_STRNE(listing_error_text(static_cast<ListingError>(e)), "") << e;
}

// The names it remembers to find a second line for one are bounded: past
// the bound a new name is an error of its own, never a missed second line.
TEST(ListingReader, TheNamesRememberedAreBounded) {
    // Each name is charged its own bytes and LISTING_NAME_COST. The division rounds down, so this
    // is the number of names that fit whole, and a name of another length would make it wrong.
    const size_t fit = LISTING_NAMES_MAX / (8 + LISTING_NAME_COST);  // names of 8 bytes
    std::string text;
    char name[16];
    // Two names more than fit, so that the refusal is seen to last and not to happen just once.
    for (size_t i = 0; i < fit + 2; i++) {
        // "n" and seven digits make the 8 bytes that the count above assumes.
        std::snprintf(name, sizeof name, "n%07zu", i);
        text += std::string(name) + "=1\n";
    }
    // The first name again, now that there is no room left: it has to be found among those
    // remembered before the bound is looked at, or it would be told as too many names.
    text += "n0000000=2\n";
    Told told = read_in_pieces(text, 0);
    // An assertion that stops the test, since the lines below index up to fit + 2.
    ASSERT_EQ(told.size(), fit + 3);
    // The format takes the line number first and the index in the name second. Lines count from 1
    // and both the names and the transcript from 0, so the name with index fit - 1 stands on line
    // fit.
    auto line = [](size_t number, const char* told_of, size_t index) {
        char words[64];
        std::snprintf(words, sizeof words, told_of, number, index);
        return std::string(words);
    };
    EXPECT_EQ(told[fit - 1], line(fit, "%zu n%07zu=1", fit - 1));  // the last that fits
    EXPECT_EQ(told[fit], line(fit + 1, "%zu ! too many names n%07zu", fit));
    EXPECT_EQ(told[fit + 1], line(fit + 2, "%zu ! too many names n%07zu", fit + 1));
    EXPECT_EQ(told[fit + 2], line(fit + 3, "%zu ! twice first 1 n%07zu", 0));
}

// A listing is read up to LISTING_BYTES_MAX bytes: to its end when it is no
// longer, and one byte more stops the reading there, the whole lines before
// it told, in whatever pieces it comes.
TEST(ListingReader, ReadingStopsPastTheLimitOfAListing) {
    const std::string first = "a=1\n", comment = "# " + std::string(1020, 'c') + "\n";  // 1 KiB
    std::string full = first;
    while (full.size() + comment.size() <= LISTING_BYTES_MAX) full += comment;
    full += std::string(LISTING_BYTES_MAX - full.size() - 1, ' ') + "\n";  // blanks: another ignored line
    ASSERT_EQ(full.size(), LISTING_BYTES_MAX);
    const long lines = static_cast<long>(std::count(full.begin(), full.end(), '\n'));
    const struct {
        const char* what;
        std::string text;
        Told told;
    } cases[] = {
        {"the most a listing may be", full, {"1 a=1"}},
        {"one byte more", full + "b", {"1 a=1", std::to_string(lines + 1) + " ! too large"}},
        {"a line end more", full + "\n", {"1 a=1", std::to_string(lines + 1) + " ! too large"}},
        {"a line cut at the limit", full.substr(0, full.size() - 1) + "b=2\n",
         {"1 a=1", std::to_string(lines) + " ! too large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t piece : {size_t{0}, size_t{1}, size_t{7}, size_t{16384}})
            EXPECT_EQ(read_in_pieces(c.text, piece), c.told) << "in pieces of " << piece;
    }
    // Nothing fed after the stop is looked at, nor is the last line.
    Transcript transcript;
    ListingReader reader(transcript);
    reader.feed(full.data(), full.size());
    EXPECT_FALSE(reader.stopped());
    reader.feed("b", 1);
    EXPECT_TRUE(reader.stopped());
    reader.feed("\nc=3\n", 5);
    reader.finish();
    EXPECT_EQ(transcript.told, cases[1].told);
}

// From a descriptor: a file whose lines cross the blocks it is read in, a
// pipe, a file past the limit, and a descriptor that cannot be read.
TEST(ListingReader, FromADescriptor) {
    std::string text;
    Told told;
    for (int i = 1; i <= 2000; i++) {  // 70 KB: more than four blocks
        text += "setting_" + std::to_string(i) + "=" + std::string(static_cast<size_t>(i % 37), 'v') + "\r\n";
        told.push_back(std::to_string(i) + " setting_" + std::to_string(i) + "=" +
                       std::string(static_cast<size_t>(i % 37), 'v'));
    }
    text += "last=1";  // without a line end
    told.push_back("2001 last=1");
    TempDir dir;
    write_file(dir / "listing", text);
    Transcript from_file;
    int fd = ::open((dir / "listing").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string read;
    EXPECT_EQ(read_listing_bytes(fd, read), 0);
    ::close(fd);
    EXPECT_EQ(read, text);
    read_listing(read, from_file);
    EXPECT_EQ(from_file.told, told);

    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const std::string piped = "\xEF\xBB\xBF# from a pipe\na=1\n";
    ASSERT_EQ(::write(pipe_ends[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    ::close(pipe_ends[1]);
    std::string from_pipe;
    EXPECT_EQ(read_listing_bytes(pipe_ends[0], from_pipe), 0);
    ::close(pipe_ends[0]);
    EXPECT_EQ(from_pipe, piped);

    // Past the limit by one byte, and no further: the reader tells it.
    write_file(dir / "large", std::string(LISTING_BYTES_MAX + 5000, '\n'));
    fd = ::open((dir / "large").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string large;
    EXPECT_EQ(read_listing_bytes(fd, large), 0);
    ::close(fd);
    EXPECT_EQ(large.size(), LISTING_BYTES_MAX + 1);

    int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    std::string from_directory;
    EXPECT_EQ(read_listing_bytes(directory, from_directory), EISDIR);
    ::close(directory);
    EXPECT_TRUE(from_directory.empty());
}

// ---- writing ----

std::string line_for(const std::string& name, const std::string& cp932, const std::string& text, bool exact) {
    // Seven bytes that are already there, to show that the writer adds to the string and does not
    // replace it. The substr below drops exactly these seven.
    std::string out = "before\n";
    append_listing_line(out, name, cp932, text, exact);
    return out.substr(7);
}

TEST(ListingWriter, TextWhenItCarriesTheBytesElseHex) {
    const struct {
        const char* what;
        // The setting's own bytes, and the text made from them that the listing would show.
        std::string cp932, text;
        // Whether the text turns back into the same bytes. True is not enough for the text form:
        // "a\r" is exact and still goes as 610D, because the CR would be lost at the line's end.
        bool exact;
        std::string line;
    } cases[] = {
        {"ASCII", "A:\\KUMO", "A:\\KUMO", true, "n=A:\\KUMO\n"},
        {"an empty value", "", "", true, "n=\n"},
        {"Japanese text", "\x93\x5F", u8"点", true, "n=" + std::string(u8"点") + "\n"},
        {"NEC row 13, which comes back as another code", "\x87\x90", u8"≒", false, "n:cp932=8790\n"},
        {"an IBM duplicate", "\xED\x40", u8"纊", false, "n:cp932=ED40\n"},
        {"a byte with no character", "a\xA0", "a?", false, "n:cp932=61A0\n"},
        {"a CR, which would be taken for a line end", "a\r", "a\r", true, "n:cp932=610D\n"},
        {"a LF", "a\nb", "a\nb", true, "n:cp932=610A62\n"},
        {"an escape goes as it is", "\x1B[m", "\x1B[m", true, "n=\x1B[m\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(line_for("n", c.cp932, c.text, c.exact), c.line);
        // The form is read off the finished line, which works as long as no case has ":cp932=" in
        // its text.
        EXPECT_EQ(listing_value_needs_hex(c.cp932, c.exact), c.line.find(":cp932=") != std::string::npos);
    }
}

// What the writer writes, the reader gives back: the same names, and the
// same CP932 bytes or the same text, for random values of every byte.
TEST(ListingWriter, TheReaderGivesBackEveryValueWritten) {
    struct Value {
        std::string name, bytes;
        bool cp932;
        // All three must agree, so a value that comes back with the right bytes in the wrong form
        // counts as a difference.
        bool operator==(const Value& o) const { return name == o.name && bytes == o.bytes && cp932 == o.cp932; }
    };
    struct Collect : ListingHandler {
        std::vector<Value> values;
        void setting(const ListingSetting& s) override {
            values.push_back({std::string(s.name), std::string(s.value), s.cp932});
        }
        void problem(const ListingProblem& p) override { ADD_FAILURE() << "line " << p.line << ": " << p.error; }
    };
    // A fixed seed gives the same values on every run, so a round that fails can be run again.
    std::mt19937 random(18);
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE(round);
        std::string listing;
        std::vector<Value> written;
        // One line for each setting. The names must differ from one another and be in lower case,
        // or the reader would refuse a second one or give it back changed.
        for (int i = 0; i < SETTING_NAME_COUNT; i++) {
            std::string name = setting_names[i].name;
            std::string value(random() % 65, ' ');
            // 1 to 255, so CR and LF turn up as well and force the hex form even where exact is
            // true.
            for (char& c : value) c = static_cast<char>(1 + random() % 255);  // no setting holds a NUL
            bool exact = random() % 2 == 0;
            // The same bytes go in as CP932 and as text, so whichever form the writer picks, the
            // value to expect back is the same.
            append_listing_line(listing, name, value, value, exact);
            // The expected form comes from the function and the real one from the written line, so
            // the two have to agree on every value.
            written.push_back({name, value, listing_value_needs_hex(value, exact)});
        }
        Collect collect;
        ListingReader reader(collect);
        // The piece is drawn once for each round, from 1 to 50 bytes, so the cuts fall inside
        // names, hex pairs and line ends alike.
        for (size_t at = 0, piece = 1 + random() % 50; at < listing.size(); at += piece)
            reader.feed(listing.data() + at, std::min(piece, listing.size() - at));
        reader.finish();
        EXPECT_TRUE(collect.values == written);
    }
}

// Every CP932 character through a UTF-8 listing: the line is text when the
// character comes back from UTF-8 as the same bytes, hex when it does not
// (the second forms of the NEC and IBM rows, bytes with no character), and
// either way the reader and the codec give back the bytes written.
TEST(ListingWriter, EveryCp932CharacterComesBackThroughUtf8) {
    const Cp932Codec codec{};
    // Each single byte but NUL, and each lead byte with each trail byte.
    std::vector<std::string> values;
    // Lead bytes are left out, since one alone is half a character. The counter is an int because
    // an unsigned char could never pass 0xFF to end the loop.
    for (int b = 1; b <= 0xFF; b++)
        if (!is_lead_byte(static_cast<unsigned char>(b))) values.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; lead++)
        for (int trail = 0x40; trail <= 0xFC; trail++)
            if (is_lead_byte(static_cast<unsigned char>(lead)) && is_trail_byte(static_cast<unsigned char>(trail)))
                values.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    struct Collect : ListingHandler {
        std::string bytes;
        bool cp932 = false;
        // Counts the calls, since bytes and cp932 keep only the last setting told.
        int settings = 0;
        void setting(const ListingSetting& s) override {
            bytes = s.value;
            cp932 = s.cp932;
            settings++;
        }
        void problem(const ListingProblem& p) override { ADD_FAILURE() << "line " << p.line << ": " << p.error; }
    };
    std::vector<std::string> in_hex;
    for (const std::string& value : values) {
        std::string text;
        bool exact = true;
        const auto* p = reinterpret_cast<const unsigned char*>(value.data());
        // Each value here is a single character, so this runs once; the step is the character's
        // length, 1 or 2 bytes.
        for (size_t i = 0; i < value.size(); i += is_lead_byte(p[i]) ? 2 : 1) {
            size_t count = is_lead_byte(p[i]) ? 2 : 1;
            unsigned char utf8[4];
            size_t length = codec.to_utf8(p + i, count, utf8);
            // Stays false once a character has no UTF-8 form or comes back as other bytes. In the
            // first case the text gets nothing added, and the hex form has to carry the value.
            exact = exact && length > 0 && cp932_gives_back(p + i, count);
            text.append(reinterpret_cast<const char*>(utf8), length);
        }
        std::string listing;
        append_listing_line(listing, "n", value, text, exact);
        Collect collect;
        read_listing(listing, collect);
        // Without this a line that told nothing would go on to be compared as an empty value.
        ASSERT_EQ(collect.settings, 1);
        // From the hex form these are the CP932 bytes already; the text form is UTF-8 and is
        // converted back below.
        std::string back = collect.bytes;
        if (!collect.cp932) {
            back.clear();
            const auto* u = reinterpret_cast<const unsigned char*>(collect.bytes.data());
            for (size_t i = 0; i < collect.bytes.size();) {
                size_t length = utf8_character_length(u + i);
                // A length of 0 would leave i where it is and the loop would never end.
                ASSERT_GT(length, 0u);
                unsigned char cp932[2];
                size_t count = codec.to_cp932(u + i, length, cp932);
                ASSERT_GT(count, 0u);
                back.append(reinterpret_cast<const char*>(cp932), count);
                i += length;
            }
        } else {
            in_hex.push_back(value);
        }
        EXPECT_EQ(back, value);
    }
    // The bytes with no character, NEC row 13 and the NEC-selected IBM
    // duplicates go in hex; the common characters as text.
    auto hex = [&](const std::string& v) { return std::find(in_hex.begin(), in_hex.end(), v) != in_hex.end(); };
    // ED40 is here and FA5C among the texts below although both are the same character: UTF-8 has
    // one code for the two, and it comes back as FA5C.
    for (const char* v : {"\x80", "\xA0", "\x87\x90", "\xED\x40", "\x82\x40"}) EXPECT_TRUE(hex(v)) << v;
    for (const char* v : {"A", "\x1B", "\xB1", "\x82\xA0", "\x93\x5F", "\xFA\x5C"}) EXPECT_FALSE(hex(v)) << v;
}

}  // namespace

// ---- encodings ----

// The header that --list writes names its encoding to the reader, in ASCII;
// a first line of any other form is no header, and only the first line is.
TEST(ListingHeader, WhatTheFirstLineSaysOfTheEncoding) {
    for (ListingEncoding encoding : {LISTING_UTF8, LISTING_SHIFT_JIS}) {
        const std::string header = listing_header(encoding);
        EXPECT_EQ(header.back(), '\n');
        for (char c : header) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << header;
        const ListingHeader read = read_listing_header(header + "print.copies=3\n");
        EXPECT_TRUE(read.present && read.known) << header;
        EXPECT_EQ(read.encoding, encoding) << header;
    }
    const struct {
        std::string text;
        bool present, known;
        ListingEncoding encoding;
        const char* name;
    } cases[] = {
        {"# kcfg 1.60 listing, encoding UTF-8\r\na=1\n", true, true, LISTING_UTF8, "UTF-8"},
        {"\xEF\xBB\xBF# kcfg 2 listing, encoding utf8", true, true, LISTING_UTF8, "utf8"},
        {"# kcfg 1.60 listing, encoding Shift_JIS,,\r\n", true, true, LISTING_SHIFT_JIS, "Shift_JIS"},
        {"# kcfg 1.60 listing, encoding CP932 \n", true, true, LISTING_SHIFT_JIS, "CP932"},
        {"# kcfg 1.60 listing, encoding EUC-JP\n", true, false, LISTING_UTF8, "EUC-JP"},
        {"# kcfg 1.60 listing, encoding \n", true, false, LISTING_UTF8, ""},
        {"# kcfg listing from machine 1\n", false, false, LISTING_UTF8, ""},
        {"#kcfg 1.60 listing, encoding Shift_JIS\n", false, false, LISTING_UTF8, ""},
        {"a=1\n# kcfg 1.60 listing, encoding Shift_JIS\n", false, false, LISTING_UTF8, ""},
        {"", false, false, LISTING_UTF8, ""},
    };
    for (const auto& c : cases) {
        const ListingHeader read = read_listing_header(c.text);
        EXPECT_EQ(read.present, c.present) << c.text;
        EXPECT_EQ(read.known, c.known) << c.text;
        EXPECT_EQ(read.encoding, c.encoding) << c.text;
        EXPECT_EQ(read.name, c.name) << c.text;
    }
}

// Bytes that are plainly another encoding than the one they are read in;
// anything else is read as it is, to be refused line by line if it must.
TEST(ListingBytes, AnotherEncodingIsSeenOnlyWhenItIsPlain) {
    const std::string utf8 = "files.help_file_1=\xE8\xBE\x9E\xE6\x9B\xB8.dic\n";  // 辞書
    const std::string sjis = "files.help_file_1=\x8E\xAB\x8F\x91.dic\nf=\xCD\xD9\xCC\xDF\n";  // 辞書, ﾍﾙﾌﾟ
    const struct {
        const char* what;
        std::string text;
        ListingBytes as_utf8, as_sjis;
    } cases[] = {
        {"ASCII", "print.copies=3\n", LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
        {"UTF-8", utf8, LISTING_BYTES_AS_READ, LISTING_BYTES_UTF8},
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF" + utf8, LISTING_BYTES_AS_READ, LISTING_BYTES_UTF8},
        {"a byte-order mark before ASCII", "\xEF\xBB\xBFprint.copies=3\n", LISTING_BYTES_AS_READ,
         LISTING_BYTES_AS_READ},
        {"Shift-JIS", sjis, LISTING_BYTES_SHIFT_JIS, LISTING_BYTES_AS_READ},
        {"Shift-JIS cut inside a character", sjis + "g=\x8E", LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
        {"UTF-8 cut inside a character", utf8 + "g=\xE8\xBE", LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
        {"lines of both", utf8 + sjis, LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
        {"a byte neither has", "a=\xFF\n", LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
        {"UTF-16LE with its mark", "\xFF\xFEp\0r\0"s, LISTING_BYTES_UTF16, LISTING_BYTES_UTF16},
        {"UTF-16BE with its mark", "\xFE\xFF\0p\0r"s, LISTING_BYTES_UTF16, LISTING_BYTES_UTF16},
        {"UTF-16LE", "p\0r\0i\0"s, LISTING_BYTES_UTF16LE, LISTING_BYTES_UTF16LE},
        {"UTF-16BE", "\0p\0r\0i"s, LISTING_BYTES_UTF16BE, LISTING_BYTES_UTF16BE},
        {"a NUL in a line", "ab\0cd=1\n"s, LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
        {"NULs alone", std::string(64, '\0'), LISTING_BYTES_AS_READ, LISTING_BYTES_AS_READ},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listing_bytes_seen(c.text, LISTING_UTF8), c.as_utf8) << c.what;
        EXPECT_EQ(listing_bytes_seen(c.text, LISTING_SHIFT_JIS), c.as_sjis) << c.what;
    }
}
