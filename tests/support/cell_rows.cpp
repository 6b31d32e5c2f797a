/*
 * Turns one grid row into bytes, from column 1 to the last.
 */
#include "support/cell_rows.h"

size_t row_bytes(const CellGrid& grid, int row, char* out) {
    size_t n = 0;
    for (int c = 1; c <= CellGrid::COLUMNS; c++) {
        const ScreenCell& cell = grid.cell(c, row);
        // The lead half has already given both bytes.
        if (cell.kind == CELL_TRAIL_HALF) continue;
        out[n++] = cell.kind == CELL_BRAILLE ? '?' : static_cast<char>(cell.lead);
        if (cell.kind == CELL_LEAD_HALF) out[n++] = static_cast<char>(cell.trail);
    }
    return n;
}
