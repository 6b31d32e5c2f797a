// A scripted console in place of the terminal, with the edit mode back at
// overwrite for every test.  The console knows nothing of the form.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/port.h"
#include "console/scripted_port.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditMode = EDIT_OVERWRITE;
        set_console_port(&port);
    }
    void TearDown() override { set_console_port(nullptr); }

    ScriptedPort port;
};
