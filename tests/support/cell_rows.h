// A row of a grid of cells as the tests compare it.
#pragma once
#include <cstddef>

#include "console/cell_grid.h"

// The bytes a row shows, both bytes of every double-byte character once,
// "?" for a braille cell; returns their count.  `out` holds at least 2 *
// CellGrid::COLUMNS bytes.
size_t row_bytes(const CellGrid& grid, int row, char* out);
