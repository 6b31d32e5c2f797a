// The manual page as a braille display or a voice reads it: no word broken
// by hyphenation, no blanks added to justify a line or after a sentence, no
// tbl table (a braille display shows a table's columns as one line of
// fragments), every line at most 80 columns, and each setting's name, label
// and choices on lines that make sense one by one.  It is rendered with
// groff, as man renders it; without groff those tests say so and skip.
#include "../e2e/tmux_session.h"
#include "../settings/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string source_page = std::string(KCFG_SOURCE_DIR) + "/man/kcfg.1";
const std::string built_page = KCFG_MANUAL_PAGE;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(std::string line) {
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

bool have(const std::string& tool) { return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0; }

// The built page as a user reads it at 80 columns: `man -l` where man is
// there, else groff as man calls it, without bold and underline.
std::string rendered() {
    const std::string page = TmuxSession::quote(built_page);
    if (have("man")) return TmuxSession::output("LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man -l " + page + " | cat");
    return TmuxSession::output("LC_ALL=C.UTF-8 groff -man -Kutf8 -Tutf8 -rLL=78n -P-cbou " + page);
}

// Columns of a UTF-8 line on a terminal.
int columns(const std::string& line) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::mbstate_t state{};
    int width = 0;
    for (size_t at = 0; at < line.size();) {
        wchar_t c;
        const size_t n = std::mbrtowc(&c, line.data() + at, line.size() - at, &state);
        if (n == 0 || n > line.size()) return 1000;
        const int w = wcwidth(c);
        width += w < 0 ? 1 : w;
        at += n;
    }
    return width;
}

TEST(ManualPage, TurnsOffHyphenationAndJustificationAndHasNoTable) {
    const std::vector<std::string> lines = lines_of(read_file(source_page));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].rfind("'\\\" t", 0), 0u) << "no tbl preprocessor line";
    bool nh = false, ad_l = false, before_sections = true;
    for (const std::string& line : lines) {
        if (line.rfind(".SH ", 0) == 0) before_sections = false;
        if (before_sections && line == ".nh") nh = true;
        if (before_sections && line == ".ad l") ad_l = true;
        for (const char* table : {".TS", ".TE", ".T&"}) EXPECT_NE(line.rfind(table, 0), 0u) << line;
        // Nothing turns them back on further down.
        EXPECT_NE(line.rfind(".hy", 0), 0u) << line;
        if (line.rfind(".ad", 0) == 0) {
            EXPECT_EQ(line, ".ad l");
        }
        EXPECT_EQ(line.find('\t'), std::string::npos) << "a tab lines up columns: " << line;
    }
    EXPECT_TRUE(nh) << ".nh before the first section";
    EXPECT_TRUE(ad_l) << ".ad l before the first section";
}

TEST(ManualPage, RendersWithoutWarnings) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed (tools/install-deps installs groff-base): nothing can render the page";
    const std::string page = TmuxSession::quote(built_page);
    EXPECT_EQ(TmuxSession::output("LC_ALL=C.UTF-8 groff -man -ww -z -Kutf8 -Tutf8 -rLL=80n " + page + " 2>&1"), "");
    if (have("man")) {
        EXPECT_EQ(TmuxSession::output("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + page + " 2>&1 > /dev/null"), "");
    }
}

TEST(ManualPage, EachLineReadsOnItsOwnInEightyColumns) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed (tools/install-deps installs groff-base): nothing can render the page";
    const std::vector<std::string> lines = lines_of(rendered());
    ASSERT_GT(lines.size(), 100u);
    for (size_t i = 1; i + 1 < lines.size(); i++) {  // the title lines aside
        const std::string& line = lines[i];
        EXPECT_LE(columns(line), 80) << line;
        // A word broken by hyphenation ends its line in groff's hyphen.
        EXPECT_FALSE(line.size() >= 3 && line.compare(line.size() - 3, 3, "\u2010") == 0) << line;
        // Two blanks between words, outside the form's quoted texts, are
        // justification or a sentence's end.
        const std::string text = trimmed(line);
        bool quoted = false;
        for (size_t at = 0; at + 2 < text.size(); at++) {
            if (text[at] == '"') quoted = !quoted;
            const bool ascii_around = static_cast<unsigned char>(text[at]) < 0x80 && text[at] != ' ';
            if (!quoted && ascii_around && text.compare(at + 1, 2, "  ") == 0) {
                const size_t next = text.find_first_not_of(' ', at + 1);
                if (static_cast<unsigned char>(text[next]) < 0x80) {
                    ADD_FAILURE() << "two blanks in: " << line;
                    break;
                }
            }
        }
    }
}

// Under NAMES each setting is a line of its name, a line of its label as
// --names gives it, and then its values as --names gives them; when the
// choices take more than a line, each line begins with a whole choice.
TEST(ManualPage, EverySettingIsANameALabelAndItsValues) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed (tools/install-deps installs groff-base): nothing can render the page";
    const std::vector<std::string> page = lines_of(rendered());
    const std::vector<std::string> names = lines_of(TmuxSession::output("LC_ALL=C.UTF-8 " + std::string(KCFG_BINARY) + " --names"));
    ASSERT_GT(names.size(), 100u);
    ASSERT_EQ(names.size() % 2, 0u);
    for (size_t n = 0; n < names.size(); n += 2) {
        const size_t gap = names[n].find("  ");
        ASSERT_NE(gap, std::string::npos) << names[n];
        const std::string name = names[n].substr(0, gap), label = names[n].substr(gap + 2);
        const std::string values = trimmed(names[n + 1].substr(0, names[n + 1].rfind("; default: ")));
        SCOPED_TRACE(name);
        size_t at = 0;
        while (at < page.size() && trimmed(page[at]) != name) at++;
        ASSERT_LT(at + 2, page.size()) << "no line of its own";
        EXPECT_EQ(trimmed(page[at + 1]), label + ":");
        std::string shown = trimmed(page[at + 2]);
        const bool choices = values.rfind("0 \"", 0) == 0;
        for (size_t next = at + 3; next < page.size() && page[next].rfind("              ", 0) == 0; next++) {
            const std::string more = trimmed(page[next]);
            if (choices) {
                EXPECT_TRUE(!more.empty() && more[0] >= '0' && more[0] <= '9' && more.find(" \"") != std::string::npos)
                    << more;
            }
            shown += " " + more;
        }
        EXPECT_EQ(shown, values + ".");
    }
}

}  // namespace
