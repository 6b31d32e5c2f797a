// A scripted console in place of the terminal, with the form linked and the
// edit mode back at overwrite for every test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/port.h"
#include "console/scripted_port.h"
#include "form/form.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_form();
        current_item = 3;  // value column 30 on row 5
        EditMode = EDIT_OVERWRITE;
        set_console_port(&port);
    }
    void TearDown() override { set_console_port(nullptr); }

    ScriptedPort port;
};
