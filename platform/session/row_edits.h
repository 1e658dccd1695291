#pragma once

#include <span>

#include "platform/terminal/cell.h"

namespace tambrix {

// Edits of one row of cells, as a terminal makes them. A wide character takes two cells, the
// second of width 0; an edit that covers one half of it leaves the other half a blank of its
// style, as terminals show it, so that a row never holds half a character.

// Where the boundary before `column` would cut a wide character in two, blanks both halves.
void SplitWideAt(std::span<Cell> row, int column);
// Writes `cell` (one or two columns wide) at `column`.
void WriteCell(std::span<Cell> row, int column, const Cell& cell);
// Cells from `from` up to `to` become `blank`.
void EraseCells(std::span<Cell> row, int from, int to, const Cell& blank);
// Between `at` and `end`, `count` blanks come in at `at` and push the cells right; those pushed
// past `end` are lost.
void InsertCells(std::span<Cell> row, int at, int end, int count, const Cell& blank);
// Between `at` and `end`, `count` cells at `at` go and the rest move left; blanks come in at `end`.
void DeleteCells(std::span<Cell> row, int at, int end, int count, const Cell& blank);
// A combining mark joins the cell's character; a cell keeps two, further ones are dropped.
void AddMark(Cell& cell, char32_t mark);

}  // namespace tambrix
