// Which settings file a path argument names on this system, in a real
// directory tree.
#include "settings_fixture.h"

#include "settings/file_io.h"
#include "settings/settings_file.h"
#include "long_paths.h"
#include "temp_dir.h"
#include "support/settings_reading.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

class HostPathTest : public FreshForm {
protected:
    void SetUp() override {
        FreshForm::SetUp();
        std::filesystem::create_directories(dir / "braille");
        std::filesystem::create_directories(dir / "a\\b");
        std::filesystem::create_directories(dir / "a/b");
        std::filesystem::create_directories(dir / "new");
        write_file(dir / "KUMO.DEF", "*0\r\nD\r\n");
        write_file(dir / "braille/KUMO.DEF", "*0\r\nDDD\r\n");
        write_file(dir / "braille/kcfg", "the program");
        write_file(dir / "a\\b/KUMO.DEF", "*0\r\nDDD\r\n");
        write_file(dir / "a\\b/kcfg", "the program");
        write_file(dir / "a/b/KUMO.DEF", "*0\r\nD\r\n");
    }
    TempDir dir;
};

TEST_F(HostPathTest, WhatAnArgumentNames) {
    struct Case {
        const char* argument;  // below the scratch directory
        PathResult result;
        const char* file;  // the settings file, below the scratch directory
    };
    const Case cases[] = {
        {"braille", PATH_FOUND, "braille/KUMO.DEF"},
        {"braille/kcfg", PATH_FOUND, "braille/KUMO.DEF"},
        {"braille/KUMO.DEF", PATH_FOUND, "braille/KUMO.DEF"},
        {"braille/kumo.DEF", PATH_FOUND, "braille/KUMO.DEF"},
        // A name that exists as written is taken as written...
        {"a\\b", PATH_FOUND, "a\\b/KUMO.DEF"},
        {"a\\b/", PATH_FOUND, "a\\b/KUMO.DEF"},
        {"a\\b/kcfg", PATH_FOUND, "a\\b/KUMO.DEF"},
        {"a\\b/KUMO.DEF", PATH_FOUND, "a\\b/KUMO.DEF"},
        // ... and "\" separates only where the written path does not exist.
        {"braille\\kcfg", PATH_FOUND, "braille/KUMO.DEF"},
        {"braille\\KUMO.DEF", PATH_FOUND, "braille/KUMO.DEF"},
        {"a\\b\\", PATH_FOUND, "a/b/KUMO.DEF"},
        // A new settings file in a directory that exists.
        {"new/KUMO.DEF", PATH_FOUND, "new/KUMO.DEF"},
        {"new/kumo.def", PATH_FOUND, "new/KUMO.DEF"},
        {"new\\KUMO.DEF", PATH_FOUND, "new/KUMO.DEF"},
        // A mistyped name never means the directory above it.
        {"zz", PATH_NOT_FOUND, nullptr},
        {"braille/zz", PATH_NOT_FOUND, nullptr},
        {"brail/", PATH_NOT_FOUND, nullptr},
        {"missing/KUMO.DEF", PATH_NOT_FOUND, nullptr},
        {"braille/kcfg/", PATH_NOT_FOUND, nullptr},
        {"braille/KUMO.DEF/KUMO.DEF", PATH_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        form_settings = default_settings();
        letters_read = default_option_state;
        EXPECT_EQ(read_settings_file(settings_file, form_settings, (dir / c.argument).c_str()), c.result);
        if (c.file) {
            EXPECT_EQ(std::string(settings_file_on_disk(settings_file)), dir / c.file);
            continue;
        }
        // Nothing is read, and a save writes nothing anywhere.
        EXPECT_STREQ(path_error_text(settings_file), std::strerror(ENOENT));
        EXPECT_EQ(choice(ITEM_DATA_FORMAT), default_choice(ITEM_DATA_FORMAT));
        EXPECT_NE(write_settings_file(settings_file, form_settings), SAVE_OK);
        EXPECT_EQ(read_file(dir / "KUMO.DEF"), "*0\r\nD\r\n");
        EXPECT_EQ(read_file(dir / "braille/KUMO.DEF"), "*0\r\nDDD\r\n");
    }
}

TEST_F(HostPathTest, AnEmptyArgumentNamesNothing) {
    EXPECT_EQ(read_settings_file(settings_file, form_settings, ""), PATH_NOT_FOUND);
    EXPECT_NE(write_settings_file(settings_file, form_settings), SAVE_OK);
}

// Without a path argument: beside the program when a settings file is
// there, else in the current directory.
TEST_F(HostPathTest, WithoutAnArgumentBesideTheProgramOrHere) {
    std::filesystem::create_directories(dir / "bin");
    std::string here = std::filesystem::current_path();
    ASSERT_EQ(chdir((dir / "braille").c_str()), 0);
    struct Case {
        std::vector<std::string> argv;
        bool beside;  // a KUMO.DEF in bin
        std::string file;
    };
    const Case cases[] = {
        {{dir / "bin/kcfg"}, false, "KUMO.DEF"},
        {{dir / "bin/kcfg", "-x"}, false, "KUMO.DEF"},
        {{dir / "bin/kcfg"}, true, dir / "bin/KUMO.DEF"},
        {{"kcfg"}, true, "KUMO.DEF"},  // found on PATH: here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0] + (c.beside ? " beside" : ""));
        std::filesystem::remove(dir / "bin/KUMO.DEF");
        if (c.beside) write_file(dir / "bin/KUMO.DEF", "*0\r\nD\r\n");
        std::vector<char*> argv;
        for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
        form_settings = default_settings();
        letters_read = default_option_state;
        EXPECT_EQ(locate_settings_file(settings_file, static_cast<int>(argv.size()), argv.data()), PATH_FOUND);
        EXPECT_EQ(std::string(settings_file_on_disk(settings_file)), c.file);
        read_located_settings_file(settings_file, form_settings);
        EXPECT_EQ(choice(ITEM_DATA_FORMAT), c.beside && c.file != "KUMO.DEF" ? "かな" : "英字");
    }
    ASSERT_EQ(chdir(here.c_str()), 0);
}

std::string names_at(const std::string& directory) {
    DIR* d = fdopendir(open_directory(directory.c_str()));
    std::string names;
    while (struct dirent* entry = d ? readdir(d) : nullptr)
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names += std::string(entry->d_name) + " ";
    if (d) closedir(d);
    return names;
}

// Every directory that can be opened can be saved into, up to and past the
// system's limit for a path in one piece; its parent is never taken instead.
TEST_F(HostPathTest, LongDirectoriesAreReadAndSaved) {
    for (size_t length : {4078u, 4079u, 4090u, 4095u, 4096u, 4097u, 6000u, 20000u}) {
        SCOPED_TRACE(length);
        TempDir base;
        std::string deep = make_long_directory(base.path(), length);
        ASSERT_EQ(deep.size(), length);
        std::string parent = deep.substr(0, deep.rfind('/'));
        write_at(deep, "KUMO.DEF", "*0\r\nDDD\r\n");
        write_at(parent, "KUMO.DEF", "*0\r\nD\r\n");
        form_settings = default_settings();
        letters_read = default_option_state;
        ASSERT_EQ(read_settings_file(settings_file, form_settings, deep.c_str()), PATH_FOUND);
        EXPECT_EQ(choice(ITEM_DATA_FORMAT), "英字");
        EXPECT_EQ(std::string(settings_file_on_disk(settings_file)), deep + "/KUMO.DEF");
        set_choice(form_settings, ITEM_DATA_FORMAT, 1);
        ASSERT_EQ(write_settings_file(settings_file, form_settings), SAVE_OK) << save_error_text(settings_file);
        char text[SETTINGS_TEXT_MAX];
        EXPECT_EQ(read_at(deep, "KUMO.DEF"), std::string(text, format_settings_file(form_settings, text)));
        EXPECT_EQ(read_at(parent, "KUMO.DEF"), "*0\r\nD\r\n");
        EXPECT_EQ(names_at(deep), "KUMO.DEF ");  // no temporary file left beside it
    }
}

// A name the system cannot take is an error, not its parent directory.
TEST_F(HostPathTest, AnArgumentThatCannotBeResolvedIsAnError) {
    std::string argument = dir / std::string(300, 'x');
    EXPECT_EQ(read_settings_file(settings_file, form_settings, argument.c_str()), PATH_NOT_FOUND);
    EXPECT_STREQ(path_error_text(settings_file), std::strerror(ENAMETOOLONG));
    EXPECT_NE(write_settings_file(settings_file, form_settings), SAVE_OK);
    EXPECT_EQ(read_file(dir / "KUMO.DEF"), "*0\r\nD\r\n");
}

TEST(PrintableText, ControlBytesBecomeQuestionMarks) {
    const struct { const char* in; const char* out; } cases[] = {
        {"/home/user/braille", "/home/user/braille"},
        {"/tmp/a\x1B]0;owned\x07/b", "/tmp/a?]0;owned?/b"},
        {"/tmp/\x1B[2J\x7F", "/tmp/?[2J?"},
        {u8"/home/利用者/点字", u8"/home/利用者/点字"},
        {"/tmp/\xC2\x9B" "31m", "/tmp/?31m"},  // a C1 CSI in UTF-8
        {"/tmp/\x9B" "31m", "/tmp/?31m"},      // a byte that starts no character
        {"/tmp/\xE0\x82\x9B", "/tmp/???"},     // an overlong C1
    };
    for (const auto& c : cases) {
        char out[64];
        printable_text(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

}  // namespace
