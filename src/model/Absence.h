// One absence as the program holds it: thirteen cells of bytes, by column.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace zorozod {

enum Column : int {
    kThreeCharCode = 0,
    kCrewType = 1,
    kTwoCharCode = 2,
    kDescription = 3,
    kOnTime = 4,
    kOffTime = 5,
    kCredit = 6,
    kHardTime = 7,
    kDuty = 8,
    kCarsDuty = 9,
    kInsideWindow = 10,
    kDisplayInZoroZod = 11,
    kErrors = 12,
};

inline constexpr int kColumnCount = 13;

// The 13 cells of one row, column 0 first.
using AbsenceCells = std::array<std::string, kColumnCount>;

// Headings of row 0, columns 0 to 12.
extern const std::array<std::string_view, kColumnCount> kColumnHeadings;
// Display widths in pixels that the main window gives the columns.
extern const std::array<int, kColumnCount> kColumnWidths;

inline constexpr std::string_view kPilot = "Pilot";
inline constexpr std::string_view kCabin = "Cabin";

// Cells 0 to 11 of one row, as views.
using RowCells = std::array<std::string_view, 12>;
static_assert(kErrors == 12, "cells 0 to 11 come before the Errors cell");
// Cells 0 to 11 of one row where they already stand, as a RowCells or the
// first twelve of a row's thirteen lines: looked at without a copy.
using RowCellsView = std::span<const std::string_view, 12>;

}  // namespace zorozod
