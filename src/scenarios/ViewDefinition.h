#pragma once
// A view the user builds for any table: which columns group the tuples (and
// how), which column decides a tile's area, which one its colour, and which
// levels carry titles. Plain values, so a view can be checked, saved as one
// line of text and applied to any table that has its columns.

#include "ColumnType.h"

#include <string>
#include <vector>

class CsmSelection;
class ClusterAlgorithmStack;

/// Automatic choice of a level's grouping from its column (see chooseGroupRule).
constexpr int kGroupAuto = -1;

/// One level of grouping.
struct GroupLevel {
    std::string column;
    int rule = kGroupAuto; ///< a GroupRule, or kGroupAuto
    int count = 10;        ///< N of "top N" and of the ranges
};

/// How colours are chosen. The numbers are written into saved views.
enum ColourScaleKind {
    ColourNone = 0,       ///< plain grey cushions
    ColourSequential = 1, ///< low to high, dark blue-violet to yellow
    ColourDiverging = 2,  ///< blue below the centre, orange above it
    ColourRedGreen = 3,   ///< the market maps' red below, green above the centre
    ColourCategories = 4, ///< one colour per frequent text value, the rest grey
    ColourAutomatic = -1, ///< categories for text columns, sequential for numbers
};

struct ViewDefinition {
    /// Shown in the chooser (empty for a view not saved).
    std::string name;
    std::vector<GroupLevel> levels;
    /// Empty: each row weighs the same; else the sum of this numeric column.
    std::string sizeColumn;
    /// Empty: no colours.
    std::string colourColumn;
    int colourScale = ColourAutomatic;
    /// The value a diverging (or red/green) scale is centred on.
    double centre = 0;
    /// Levels 1 to labelLevels get titles (0: none; -1: every level).
    int labelLevels = -1;

    /// Every column the view reads, each once: grouping, size, colour.
    std::vector<std::string> columnsNeeded() const;
    /// One line of text holding the whole definition (name included), read
    /// back by fromText.
    std::string toText() const;
    /// Reads what toText wrote. False (out untouched) for text that is not a
    /// view definition.
    static bool fromText(const std::string& text, ViewDefinition& out);
    /// A short description: "Region › Store by month of Date; area: sum of
    /// Amount; colour: Margin".
    std::string describe() const;
};

/// The grouping that suits a column: texts by their values (the 20 most
/// frequent and "Other" beyond 30 distinct values), integers by their values
/// when they have at most 30, otherwise numbers in 10 ranges of equal width;
/// dates by year when they span more than three years, by month beyond two
/// months, else by day; times and anything else by their values. Returns a
/// level with that rule and count for `column`.
GroupLevel chooseGroupRule(const std::string& column, ColumnType type, size_t distinctValues,
                           double spanDays);

/// Splits a list of column names at commas. A name may be written in double
/// quotes to hold commas or blanks at its ends ("Cost, total"), a doubled
/// quote inside quotes is one quote; blanks around names are dropped. Empty
/// names are kept (so the caller can refuse them).
std::vector<std::string> splitColumnList(const std::string& text);

/// One column name as an option gives it: a name in double quotes loses
/// them (as in splitColumnList), any other text is the name as it stands,
/// commas and all.
std::string unquoteColumn(const std::string& text);

/// Checks `view` against the table of `table` and fills in what is
/// automatic: each level's rule (from the column's type and values) and the
/// colour scale. False, with a message naming the unknown columns and listing
/// the table's columns in *error, when the table lacks one of them; a size
/// column that is not numeric is refused the same way.
bool resolveView(ViewDefinition& view, CsmSelection* table, std::string* error);

/// A new, unlisted cluster stack for a resolved view: one grouping per level
/// (held only by the returned pointer's first Ref).
ClusterAlgorithmStack* makeViewClusterStack(const ViewDefinition& view);
