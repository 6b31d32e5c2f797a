// A scripted console in place of the terminal, a screen presented on it and
// the key readers over it.  The console knows nothing of the form.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "console/cell_grid.h"
#include "console/console.h"
#include "console/port.h"
#include "support/scripted_port.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.set_plain_erase(true);
        port.present(screen);
    }

    ScriptedPort port;
    CellGrid screen;
    KeyReader reader{port};
};
