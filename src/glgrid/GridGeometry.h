#pragma once
// The row geometry of the GL grid as plain functions: every row shares one
// integer height (at least the minimum acceptable height) and the cell area
// is drawn under a vertical scale, so that a fractional displayed height -
// even far below a pixel - still draws rows of whole pixels. These are the
// sums the grid control makes on every zoom, paint and mouse event; they need
// no window and are tested directly.
//
// Units: "unscaled" y is measured in integer rows of the layout (row r spans
// [r * rowHeight, (r + 1) * rowHeight)); "pixel" y is what the window shows,
// unscaled y times the row scale.

#include <limits>
#include <string>

namespace gridgeom {

/// The displayed row height that SetFloatRowHeight stores for a requested
/// height `requested`: above 1 it is truncated to whole pixels, up to 1 it
/// stays fractional, and it is raised to the fit height (clientHeight /
/// rows) so the rows never get shorter than needed to fill the window.
/// The fit height is capped at fitLimit: a table whose rows would fill the
/// window only when taller than that (a table of a few rows) is not
/// stretched over the window with giant text, it simply ends above the
/// window's bottom. Returns 0 when no positive height results (no rows, a
/// zero or negative client height with a request of 0 or less, NaN): the
/// caller then keeps its current height, since a zero height would later be
/// divided by.
float fittedRowHeight(float requested, int clientHeight, int rows,
                      float fitLimit = std::numeric_limits<float>::infinity());

/// The integer row height used for layout: max(minAcceptable, trunc(floatHeight)).
int integerRowHeight(float floatHeight, int minAcceptable);

/// The vertical scale of the cell drawing: when floatHeight is at most
/// minAcceptable, max(min(1, clientHeight / (minAcceptable * rows)),
/// floatHeight / minAcceptable), else 1: never above 1. With no rows (or a minimum below 1) the
/// scale is 1, never a division by zero.
float rowScale(float floatHeight, int minAcceptable, int clientHeight, int rows);

/// The row under pixel y (scrolled position already added): trunc(y /
/// (rowHeight * scale)), or -1 ("no row") when y is above the first row or
/// below the last one, or the grid has no rows.
int rowAtPixel(int y, int rowHeight, float scale, int rows);

/// Alpha of the horizontal grid lines at integer row height rowHeight: 1 from
/// the fade height (6) on; below it (rowHeight - minAcceptable) / (6 -
/// minAcceptable), clamped to [0, 1]; 1 when the minimum is 6 or more.
float gridLineAlpha(int rowHeight, int minAcceptable);

/// The row height below which grid lines fade.
constexpr int fadeRowHeight = 6;

/// The rows [first, last) that touch unscaled-y window span [top, bottom)
/// when every row is floatHeight pixels high: first = max(0, trunc(top /
/// floatHeight)), last = min(rows, trunc(bottom / floatHeight + 1)). An
/// empty range (first >= last) when nothing is visible.
struct RowRange {
    int first = 0;
    int last = 0;
};
RowRange visibleRows(double top, double bottom, float floatHeight, int rows);

/// When rows are thinner than a pixel most of them cannot show: a filled
/// rectangle is rasterised only on the pixels whose centre it contains, so in
/// each pixel row only the row holding that pixel row's centre can show.
/// Returns that row for window pixel row p (0 at the top), given the scroll
/// offset in pixels, the integer row height and the scale; the result may be
/// outside [0, rows) and is for the caller to clip.
long long rowAtPixelCentre(int p, int scrollY, int rowHeight, float scale);

/// The status text shown while hovering over a cell: "Row: %d, column: %s,
/// value: %s" with the row counted from 0, the column label and the value
/// ("<no value>" for an empty value), cut to at most maxChars characters
/// (the message buffer is 200 bytes). Any '%' in the label or value is kept
/// as it is.
std::string hoverMessage(int row, const std::string& label, const std::string& value,
                         size_t maxChars = 199);

/// The row at the middle of a window of clientHeight pixels scrolled down by
/// scrollY pixels when rows are floatHeight pixels high (0 when floatHeight
/// is not positive).
int centreRow(int clientHeight, int scrollY, float floatHeight);

/// The pixels one wheel event scrolls: rotation / delta notches, each of
/// linesPerAction rows at the displayed row pitch (pixels per row), and at
/// least one pixel per event in the direction of the rotation; positive for
/// a positive rotation (up the table), 0 for no rotation. A delta of 0 or
/// less counts as one notch per event.
int wheelScrollPixels(int rotation, int delta, int linesPerAction, float pitch);

} // namespace gridgeom
