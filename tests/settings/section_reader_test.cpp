#include "settings_fixture.h"

#include "settings/settings_file.h"

#include <random>

namespace {

class SectionReaderTest : public FreshForm {
protected:
    // Reads the text as a whole file and shows the result on the form.
    void read(const std::string& text) {
        form_settings = default_settings();
        read_settings_text(form_settings, text.data(), text.size());
    }
    static std::string blanks(size_t n) { return std::string(n, ' '); }
};

TEST_F(SectionReaderTest, ColourLines) {
    const Settings defaults = default_settings();
    const int kept = -1;  // the area's default
    const struct { const char* text; int area; int mode; int colour; } cases[] = {
        {"*1\r\n3 16\r\n", 3, 1, 6},
        {"*1  Color\r\n0  13 : anything\r\n", 0, 1, 3},
        {"*1\r\n1\t 25\r\n", 1, 2, 5},
        {"*1\r\n7 37\r\n", 7, 3, 7},
        // Values the form cannot show keep the default.
        {"*1\r\n0 47\r\n", 0, kept, kept},
        {"*1\r\n0 08\r\n", 0, kept, kept},
        {"*1\r\n0 xy\r\n", 0, kept, kept},
        {"*1\r\n0\r\n", 0, kept, kept},
        {"*1\r\n;;0 13\r\n", 0, kept, kept},
        {"*1\r\n9 13\r\n", 0, kept, kept},
        {"0 13\r\n", 0, kept, kept},  // before any section
    };
    for (const auto& c : cases) {
        read(c.text);
        const ItemName mode = color_mode_item(c.area), colour = color_item(c.area);
        EXPECT_EQ(choice_of(form_settings, mode), c.mode == kept ? choice_of(defaults, mode) : c.mode) << c.text;
        EXPECT_EQ(choice_of(form_settings, colour), c.colour == kept ? choice_of(defaults, colour) : c.colour) << c.text;
    }
}

TEST_F(SectionReaderTest, TabLine) {
    read("*2\r\n    8 16 24  \r\n");
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), "8 16 24  " + blanks(31));
    // A second line replaces only as many bytes as it has.
    read("*2\r\n" + std::string(40, 'x') + "\r\n12\r\n");
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), "12" + std::string(38, 'x'));
    read("*2\r\n" + std::string(45, '1') + "\r\n");
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), std::string(40, '1'));
    // A cut that would split a character leaves a blank.
    read("*2\r\n" + std::string(39, '1') + "漢字\r\n");
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), std::string(39, '1') + " ");
    read("*2\r\n\t5\t6\r\n");  // a tab shows as a blank, and a leading one goes like one
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), "5 6" + blanks(37));
    // An escape sequence in a file is never drawn as one: its escape is a
    // blank, which ends a file name.
    read("*5\r\n0 a\x1B[6nb\x1B[2J\r\n");
    EXPECT_EQ(field(ITEM_USER_DICTIONARY), "a" + blanks(39));
}

// Found by fuzzing: a control byte became a blank in its field, but the
// readers had not taken it for one, so a file written from that form read
// back otherwise (a leading blank dropped, a file name cut at the blank).
TEST_F(SectionReaderTest, ControlBytesReadAsTheBlanksTheyBecome) {
    read("*2\r\n\x01X\x02Y\r\n*4\r\nF4 \"g\x1B\"   \tcmd\x07 /a\r\n*5\r\n1 \x01my\x1B[2Jhelp\r\n");
    EXPECT_EQ(field(ITEM_TAB_POSITIONS), "X Y" + blanks(37));
    EXPECT_EQ(field(ITEM_F4_GUIDE), "g     ");
    EXPECT_EQ(field(ITEM_F4_COMMAND), "cmd  /a" + blanks(33));
    EXPECT_EQ(field(ITEM_HELP_FILE_1), "my" + blanks(38));

    char written[SETTINGS_TEXT_MAX];
    std::string first(written, format_settings_file(form_settings, written));
    read(first);
    EXPECT_EQ(std::string(written, format_settings_file(form_settings, written)), first);
}

TEST_F(SectionReaderTest, PrintOptionLines) {
    read("*3\r\n0  2 : x\r\n2 8\r\n"
         "                        4:NABCC\r\n"
         "3 99\r\n4\t3\r\n5 7\r\n6 1\r\n7 1\r\n8 5\r\n");
    EXPECT_EQ(choice(ITEM_PRINT_DATA_KIND), "短文登録内容");
    EXPECT_EQ(choice(ITEM_PRINTER), "TP32");
    EXPECT_EQ(field(ITEM_LEFT_MARGIN), "99");
    EXPECT_EQ(choice(ITEM_BRAILLE_SIDES), "裏面");
    EXPECT_EQ(field(ITEM_COPIES), " 7");
    EXPECT_EQ(choice(ITEM_BRAILLE_PRINTER_PORT), "ｾﾝﾄﾛ");
    EXPECT_EQ(choice(ITEM_FORM_FEED), "送らない");
    EXPECT_EQ(field(ITEM_PAGE_LINES), " 5");

    read("*3\r\n5 0\r\n3 100\r\n8 0\r\n0 3\r\n2 -1\r\n9 1\r\n10 1\r\n");
    for (ItemName kept : {ITEM_COPIES, ITEM_LEFT_MARGIN, ITEM_PAGE_LINES}) EXPECT_EQ(field(kept), default_field(kept));
    for (ItemName kept : {ITEM_PRINT_DATA_KIND, ITEM_PRINTER}) EXPECT_EQ(choice(kept), default_choice(kept));
}

TEST_F(SectionReaderTest, FunctionKeyLines) {
    read("*4\r\nF4   \"検索  \"   search.exe /a  \r\nf5 \"ab\"\r\n");
    EXPECT_EQ(field(ITEM_F4_GUIDE), "検索  ");
    EXPECT_EQ(field(ITEM_F4_COMMAND), "search.exe /a  " + blanks(25));
    EXPECT_EQ(field(ITEM_F5_GUIDE), "ab    ");
    EXPECT_EQ(field(ITEM_F5_COMMAND), blanks(40));  // the line ended after the guide

    read("*4\r\nF6   \"x\"   y\r\nF3 \"x\" y\r\nF4\r\nF\r\nG4 \"x\" y\r\nF4294967300 \"x\" y\r\n");
    for (int item = ITEM_F4_GUIDE; item <= ITEM_F5_COMMAND; item++) EXPECT_EQ(field(item), blanks(static_cast<size_t>(FormTable[item].width)));

    // A blank guide is kept blank, and its command is still read.
    read("*4\r\nF4   \"      \"   run.bat\r\n");
    EXPECT_EQ(field(ITEM_F4_GUIDE), blanks(6));
    EXPECT_EQ(field(ITEM_F4_COMMAND), "run.bat" + blanks(33));

    read("*4\r\nF5\t\"ﾍﾙﾌﾟ\"\thelp.com\r\n");
    EXPECT_EQ(field(ITEM_F5_GUIDE), "ﾍﾙﾌﾟ  ");
    EXPECT_EQ(field(ITEM_F5_COMMAND), "help.com" + blanks(32));

    std::string command(40, 'c');
    read("*4\r\nF4   \"g\"   " + command + "zz\r\n");
    EXPECT_EQ(field(ITEM_F4_COMMAND), command);
}

TEST_F(SectionReaderTest, HelpFileLines) {
    read("*5\r\n0     user.dic\r\n1 \"my help.hlp\"\r\n2\t\"x.hlp\"\r\n3 ヘルプ.hlp\r\n4 no\r\n");
    EXPECT_EQ(field(ITEM_USER_DICTIONARY), "user.dic" + blanks(32));
    EXPECT_EQ(field(ITEM_HELP_FILE_1), "my" + blanks(38));
    EXPECT_EQ(field(ITEM_HELP_FILE_2), "x.hlp" + blanks(35));
    EXPECT_EQ(field(ITEM_HELP_FILE_3), "ヘルプ.hlp" + blanks(30));
    read("*5\r\n0\r\n1 \"\"\r\n");
    EXPECT_EQ(field(ITEM_USER_DICTIONARY), blanks(40));
    EXPECT_EQ(field(ITEM_HELP_FILE_1), blanks(40));
}

TEST_F(SectionReaderTest, SectionsAndLines) {
    // The second byte of a marker names the section; unknown ones take nothing.
    read("*9\r\n/DDD\r\n*0 whatever\r\n/D\r\n");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "かな");
    read("*0\r\nD\r\n*\r\nDD\r\n");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "かな");
    // 0x1A ends its own line only; LF-only and CR-only ends work.
    read("*0\nD\x1A" "DD\nDD\r\n");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
    // Only the first 256 bytes of a line count.
    read("*0\r\n" + std::string(256, ' ') + "DDD\r\n");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT));
    // A line of 2,000 bytes is two lines: its first 1,013 bytes, then the rest.
    read("*0\r\n" + std::string(1013, ' ') + "DDD" + std::string(984, ' ') + "\r\n");
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
    // A NUL ends the line's content.
    read(std::string("*0\r\nD\0DD\r\n", 10));
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "かな");
}

TEST_F(SectionReaderTest, AnyBytesReadSafely) {
    std::string bytes;
    for (int round = 0; round < 300; round++) {
        bytes.clear();
        unsigned state = 2166136261u + static_cast<unsigned>(round);
        size_t length = 1 + (state % 5000);
        for (size_t i = 0; i < length; i++) {
            state = state * 1103515245u + 12345u;
            unsigned char b = static_cast<unsigned char>(state >> 16);
            // Lean towards bytes that mean something to the readers.
            if ((state >> 8) % 7 == 0) b = static_cast<unsigned char>("*012345\r\n\"F'\t ."[(state >> 4) % 16]);
            bytes.push_back(static_cast<char>(b));
        }
        read(bytes);
        for (int i = 0; i < FORM_ITEM_COUNT; i++) {
            const FormItem& item = FormTable[i];
            if (item.width == 0) {
                ASSERT_GE(choice_of(form_settings, i), 0) << i;
                ASSERT_LE(choice_of(form_settings, i), item.text_count - 2) << i;
            }
        }
        char out[SETTINGS_TEXT_MAX];
        ASSERT_LT(format_settings_file(form_settings, out), SETTINGS_TEXT_MAX - 1);
    }
    read("*0\r\n" + std::string(3 * 1024 * 1024, 'x') + "\r\nD\r\n");  // a line of megabytes
    EXPECT_EQ(choice(ITEM_DATA_FORMAT), "かな");
}

// Every value of the form and the quoted text, to compare two readings.
std::string form_values() {
    std::string values;
    for (int i = 0; i < FORM_ITEM_COUNT; i++) {
        values += std::to_string(choice_of(form_settings, i)) + ",";
        if (is_text_field(i)) values += std::string(item_field(form_settings, i), static_cast<size_t>(FormTable[i].width));
    }
    return values + form_settings.quoted_text;
}

// The file as the reader is to see it, cut byte by byte: each piece (up to
// and including a LF, at most 1,013 bytes) becomes its content alone (the
// bytes before a NUL, LF, CR or 0x1A, at most 256) and a LF.
std::string pieces_as_lines(const std::string& text) {
    std::string lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t length = 0;
        while (at + length < text.size() && length < 1013 && text[at + length] != '\n') length++;
        if (at + length < text.size() && length < 1013) length++;  // its LF
        size_t content = 0;
        while (content < length && content < 256 && std::string("\0\n\r\x1A", 4).find(text[at + content]) == std::string::npos)
            content++;
        lines += text.substr(at, content) + "\n";
        at += length;
    }
    return lines;
}

// Random files of every kind of line, long lines with lead bytes among
// them (so that pieces end inside characters), NUL, CR and 0x1A anywhere,
// several reads' worth: the reader, which cuts the pieces where they lie in
// its buffer, leaves the form that reading the pieces one by one gives.
TEST_F(SectionReaderTest, PiecesCutInTheBufferReadAsPiecesOneByOne) {
    std::mt19937 random(20261223);
    const std::string lines[] = {"*0", "*1", "*2", "*3", "*4", "*5", "*9", "*", "/DDQ21RK(4[C]0'text'", "3 16",
                                 "    8 16 24", "5 7", "F4 \"g\"   cmd /a", "1 help.hlp", ";; comment", "", "   "};
    const char specials[] = "\0\r\n\x1A*'\"\x81\x9F\xE0\xFC\xCA \tDJNQV.([";
    const std::string special(specials, sizeof specials - 1);
    for (int run = 0; run < 200; run++) {
        std::string text;
        const size_t size = random() % (run % 20 == 0 ? 300000 : 6000);
        while (text.size() < size) {
            const auto kind = random() % 10;
            if (kind < 5) {
                text += lines[random() % (sizeof lines / sizeof lines[0])];
            } else {
                const size_t length = kind < 8 ? random() % 300 : 900 + random() % 3000;
                for (size_t i = 0; i < length; i++)
                    text += random() % 4 == 0 ? special[random() % special.size()] : static_cast<char>(' ' + random() % 95);
            }
            const auto end = random() % 4;
            text += end == 0 ? "\n" : end == 1 ? "\r" : end == 2 ? "" : "\r\n";
        }
        read(text);
        const std::string in_the_buffer = form_values();
        read(pieces_as_lines(text));
        ASSERT_EQ(in_the_buffer, form_values()) << "run " << run;
    }
}

}  // namespace
