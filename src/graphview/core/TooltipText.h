#pragma once
// The text of the tooltip over a tile: plain functions of values, tested
// without a display.

#include "InteractorTexts.h"

#include <string>
#include <vector>

/// What the tooltip says about the tile under the pointer.
struct TooltipFacts {
    /// Labels of the groups from the outermost down to the tile.
    std::vector<std::string> groups;
    /// Rows below the tile.
    int rows = 0;
    /// The size column and the tile's sum of it (empty name: areas by rows).
    std::string sizeColumn;
    double sizeValue = 0;
    /// The colour column and the value the tile is coloured by (NaN: none,
    /// or a category in colourText).
    std::string colourColumn;
    double colourValue = 0;
    std::string colourText;
    /// For a single row: its columns (empty for groups).
    std::vector<AttrText> row;
};

/// The tooltip's lines: the group path joined with " › " ("Texas › Mourning
/// dove"); for a group "Cost: 1,250 (sum)" when sized by a column and
/// "Speed: 182.5 (mean)" (or its most frequent category) when coloured; "12
/// rows" (or "1 row"); then for a single row one "name: value" line per
/// column ("<error>" for a value that could not be read), at most
/// `maxColumns` of them followed by "…" when there are more.
std::vector<std::string> tooltipLines(const TooltipFacts& facts, size_t maxColumns = 12);
