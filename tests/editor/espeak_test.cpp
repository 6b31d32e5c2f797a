// What a stock Japanese voice makes of row 22 in the kana style: espeak-ng
// with its Japanese voice (-x prints the phonemes it would speak) over the
// line of every choice of every item, and of every question and message.
// A kanji comes out as "Chinese letter" (l'et@), a Latin letter or a slash
// as English ((en)), and a full-width digit or a mark as nothing at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "../e2e/tmux_session.h"
#include "../settings/temp_dir.h"
#include "editor_fixture.h"
#include "form/readings.h"

namespace {

class EspeakTest : public EditorTest {
protected:
    void use_kana() {
        SetUp();
        editor->set_choice_marks(true);
        editor->set_marks_style(MARKS_KANA);
        port.on_read([this] { record(); });
    }
    // Row 22 where the cursor stands at its start: a choice, a question, a
    // message (a text field's line ends in the user's own text).
    void record() {
        if (port.screen().column() == 1 && port.screen().row() == 22) lines.insert(to_utf8(row_text(22)));
    }
    std::set<std::string> lines;
};

// What the voice makes of each text: its phonemes, one line each.
std::vector<std::string> phonemes_of(const std::vector<std::string>& texts) {
    TempDir dir;
    {
        std::ofstream list(dir / "texts");
        for (const std::string& t : texts) list << t << "\n";
    }
    {
        // Each text alone, its phonemes on one line (espeak-ng ends a clause
        // with a line end).
        std::ofstream script(dir / "speak");
        script << "while IFS= read -r t; do espeak-ng -v ja -q -x \"$t\" | tr '\\n' ' '; echo; done < \"$1\"\n";
    }
    std::istringstream out(TmuxSession::output("sh " + (dir / "speak") + " " + (dir / "texts")));
    std::vector<std::string> phonemes;
    for (std::string line; std::getline(out, line);) phonemes.push_back(line);
    return phonemes;
}

TEST_F(EspeakTest, TheVoiceSpeaksEveryKanaLine) {
    if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is not installed: this test asks it what it makes of every kana line "
                        "(tools/install-deps installs it)";
    const TextReading label = label_reading(ITEM_DATA_FORMAT);
    if (!label.spoken || std::strcmp(label.spoken, FormTable[ITEM_DATA_FORMAT].texts[0]) == 0)
        GTEST_SKIP() << "the form's texts have no readings yet (each reads as itself, kanji and all), which no "
                        "voice can speak: the test runs once src/form/readings.cpp gives them";

    // Every choice of every item and page's last row.
    for (int i = page_first_item[0]; i <= page_navigation_row[PAGE_COUNT - 1]; i++) {
        const FormItem& item = FormTable[i];
        if (item.width != 0 || item.text_count < 2 || is_page_title(i)) continue;
        for (int c = 0; c < item.text_count - 1; c++) {
            use_kana();
            if (!is_navigation_row(i)) set_choice(form_settings, i, c);
            editor->set_current_item(static_cast<int16_t>(i));
            editor->mark_current_item();
            // A page's last row shows its own choice: Right steps to it.
            for (int step = shown_choice(form_settings, i); step < c; step++) {
                port.type("\x1c");
                int16_t page = 0;
                editor->edit_item(page);
                editor->mark_current_item();
            }
            record();
        }
    }
    // Every question and message.
    use_kana();
    port.type("\x03");
    editor->edit_form(nullptr, true);  // the notice of a read-only file
    use_kana();
    editor->set_current_item(ITEM_NEW_FILE_SIZE);
    port.type("0530\r2830\r");
    editor->edit_text_field();  // a new file's size out of range, then mended
    use_kana();
    port.type("n");
    editor->confirm_save();
    port.type("n");
    editor->confirm_overwrite();
    port.type("\r");
    editor->report_save_failure(SAVE_WRITE_FAILED);

    // Whole lines, then each word of them alone.
    std::vector<std::string> texts(lines.begin(), lines.end());
    std::set<std::string> words;
    for (const std::string& line : lines) {
        std::istringstream split(line);
        for (std::string word; split >> word;) words.insert(word);
    }
    const size_t line_count = texts.size();
    texts.insert(texts.end(), words.begin(), words.end());
    std::vector<std::string> phonemes = phonemes_of(texts);
    ASSERT_EQ(phonemes.size(), texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
        const std::string& p = phonemes[i];
        EXPECT_EQ(p.find("(en)"), std::string::npos) << texts[i] << ": English: " << p;
        EXPECT_EQ(p.find("l'et@"), std::string::npos) << texts[i] << ": a letter it cannot read: " << p;
        if (i >= line_count) {
            EXPECT_NE(p.find_first_not_of(' '), std::string::npos) << texts[i] << ": nothing spoken";
        }
    }
}

}  // namespace
