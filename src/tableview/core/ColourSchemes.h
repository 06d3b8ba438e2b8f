#pragma once
// Colours of the table view's cells: the value colour schemes of the bars, the
// cushion colour schemes, the error colour and the palette that columns take
// their colours from. Colours are floats 0..1.

struct ColumnSettings;

/// An RGB colour, channels 0..1.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

/// An RGB colour with opacity, channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

/// A value colour: the colour of x (0..1 along the column's range) for a column.
using ValueColourFn = Rgb (*)(const ColumnSettings& settings, float x);
/// A cushion colour: the colour of the k-th cushion drawn in a column (k from
/// 0, counted afresh for every column and every paint) whose size is x.
using CushionColourFn = Rgb (*)(const ColumnSettings& settings, float x, int k);

/// The rainbow: x clamped to 0..1 (not a number counts as 0), a = 4.4x + 0.8,
/// R = max(0, (3 - |a-4| - |a-5|) / 2), G = max(0, (4 - |a-2| - |a-4|) / 2),
/// B = max(0, (3 - |a-1| - |a-2|) / 2): dark blue through cyan, green and
/// yellow to dark red.
Rgb rainbowColour(float x);

/// Number of value colour schemes and of cushion colour schemes.
constexpr int ValueSchemeCount = 4;
constexpr int CushionSchemeCount = 4;
/// Names of the schemes, as the menus show them.
extern const char* const valueSchemeNames[ValueSchemeCount];
extern const char* const cushionSchemeNames[CushionSchemeCount];

/// The value scheme of an index: 0 "Basic colors" (the column's base colour),
/// 1 "Monochrome" (0.6, 0.6, 0.7), 2 "Rainbow (value)" (rainbowColour(x)),
/// 3 "Brightness" (base colour * x, x clamped to 0..1). Other indices give
/// scheme 0.
ValueColourFn valueSchemeFunction(int index);
/// The cushion scheme of an index: 0 "No colors" (white), 1 "Bicolor
/// (mono/white)" ((0.6, 0.6, 0.7) for even k, white for odd), 2 "Bicolor
/// (evolution)" (base colour for even k, white for odd), 3 "Rainbow (size)"
/// (rainbowColour(x)). Other indices give scheme 0.
CushionColourFn cushionSchemeFunction(int index);
/// The colour of error bars: red, whatever the spread.
Rgb errorColour(const ColumnSettings& settings, float spread);

/// Number of colours in the bar palette.
constexpr int BarPaletteSize = 7;
/// The base colour the k-th column to get bars takes (k counts the columns
/// that already have bars; taken modulo the palette size, negative k as 0).
Rgb barPaletteColour(int k);
