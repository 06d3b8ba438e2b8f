#pragma once
// The maths of drawing one cell, or one cluster of a compressed column, of a
// table view: which rectangles in which colours, the text colour and opacity,
// and where a comparison arrow goes. The renderer turns the results into
// OpenGL calls.
//
// Coordinates are the cell's, in unscaled grid pixels: x from the column's
// left edge (0) to its width w, y from the row's top y to y + h (y grows
// downwards).

#include "ColourSchemes.h"

#include <vector>

class AttrValue;
struct ColumnSettings;
struct CushionCluster;

/// A filled rectangle from (x0, y0) to (x1, y1) in one colour.
struct CellRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Rgba colour;
};

/// Position of value along the column's range, |ValueDifference(minValue,
/// value)| / valueRange, clamped to 0..1; 1 (a full-width bar) when the
/// range is known and 0 (all values equal); 0 when the range is not a number.
float barPosition(const ColumnSettings& settings, const AttrValue& value);

/// The value bar of a cell, when settings.barsOn (false otherwise). value null
/// or empty (missing): light grey (0.85) to the right edge, e = w. Otherwise
/// x = barPosition, colour valueSchemeFn(x) with opacity zoom when barThreshold
/// is 0 or x is above it, else 0; e = max(2, trunc(w * x)), so the smallest
/// value still shows a 2-pixel bar. The bar runs from 0 (full bars) or e - 2
/// (outline) to e, and from y to y + h + 1 (over the grid line).
bool valueBar(const ColumnSettings& settings, const AttrValue* value, int w, int y, int h,
              float zoom, CellRect& out);

/// The trend colour of a cell's text: dark blue on row 0 and when either
/// value is missing (null or empty) or the two are equal; red when current is
/// lower than previous, green when higher (by the current value's ordering
/// rules).
Rgb trendColour(int row, const AttrValue* previous, const AttrValue* current);

/// Whether a row h pixels high shows its text: from 2 pixels on.
bool textShown(int h);
/// Opacity of the text of a row h pixels high: 1 from 6 pixels on, fading
/// linearly to 0 at 2 pixels ((h - 2) / 4); 0 below.
float textAlpha(int h);

/// The tint over a cell: the selection background when selected; else, when
/// dividerColumn is above 0, (240, 240, 255)/255 for a row whose band bit is
/// set and (200, 200, 255)/255 for one whose bit is clear. Opacity 0.6 * zoom;
/// from (0, y) to (w, y + h + 1). False when there is no tint (column 0 as
/// divider column never tints).
bool cellTint(bool selected, int dividerColumn, bool bandBit, Rgb selectionBackground, int w, int y,
              int h, float zoom, CellRect& out);

/// The divider band of each row: row 0 set; each following row keeps the
/// previous row's bit while its value equals the last value that differed,
/// and flips (remembering its value) when it differs. values[i] is row i's
/// value in the divider column (null counts as an empty value).
std::vector<bool> dividerBands(const std::vector<const AttrValue*>& values);

/// What a comparison shows: nothing (a value missing), the up arrow (source
/// lower than destination), the down arrow (higher) or the equal sign.
enum class ComparisonMark { None, Up, Down, Equal };
ComparisonMark comparisonMark(const AttrValue* source, const AttrValue* destination);

/// Where a comparison image imageWidth x imageHeight goes in a cell: scaled
/// down to the row height when taller (never up), right-aligned and
/// vertically centred. x0, y0 is the top left corner, x1, y1 the bottom right.
CellRect comparisonPlacement(int w, int y, int h, int imageWidth, int imageHeight);

/// The rectangles of one cluster of a compressed column (at most three, in
/// drawing order, written to out; returns how many):
/// - when settings.barsOn: a valid cluster's bar ends at e = trunc(mean * w) -
///   trunc(spread * w) / 2 (integer halving), at least 2, in valueSchemeFn(
///   mean) with opacity zoom (0 when barThreshold is set and mean is not
///   above it); in a column whose values are all equal (range known and 0)
///   every valid cluster is a full-width bar without an error bar; a cluster holding missing values
///   gets a light grey bar to the right edge. The bar runs from 0 (full) or e - 2 (outline) to e, y
///   to y + h. With errorView 1 and a spread at least a pixel wide, an opaque error bar in
///   errorColourFn continues from e for trunc(spread * w);
/// - when selected (the picked cluster): the selection background at opacity
///   0.6 over (0, y) to (w, y + h + 1).
int clusterRects(const CushionCluster& cluster, const ColumnSettings& settings, int w, int y, int h,
                 float zoom, bool selected, Rgb selectionBackground, CellRect out[3]);
