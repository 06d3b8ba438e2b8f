#pragma once
// Plain geometry shared by the layouts: rectangles addressed by orientation,
// the aspect measure of the squarified rows, cushion ridges and the grid of
// the table layout. Nothing here knows about trees, so it is tested directly.
//
// An orientation is 0 for the vertical direction (y) and 1 for the horizontal
// one (x). All coordinates are view pixels with y growing upwards.

#include <cstddef>

/// A rectangle as the bounds of its two directions: lo[0]..hi[0] is the
/// vertical extent (y0..y1), lo[1]..hi[1] the horizontal one (x0..x1).
/// The layouts work on this form so that "the lower bound in direction o" is
/// an index rather than a branch.
struct Bounds {
    float lo[2];
    float hi[2];

    /// Extent in direction o (0 vertical, 1 horizontal); negative when inverted.
    float extent(int o) const { return hi[o] - lo[o]; }
    /// Area in square pixels, computed in double to keep large views exact.
    double area() const { return double(extent(0)) * double(extent(1)); }
    /// True when the rectangle covers no area (x0 >= x1 or y0 >= y1, or NaN).
    bool empty() const { return !(lo[0] < hi[0] && lo[1] < hi[1]); }
};

/// Aspect measure of a squarified row: the largest max(t^2 / a, a / t^2) over
/// the row's item areas a (square pixels) that are > 0, where t is the row's
/// thickness in pixels. Items of area <= 0 are ignored. Returns 0 when t^2 <= 0
/// or when no item has a positive area. `areas` may be null when count is 0.
double worst(const double* areas, std::size_t count, double thickness);

/// The same measure from the smallest and the largest positive item area of
/// the row only, in constant time. max(t^2 / a, a / t^2) is largest at one end
/// of the range of a, and there t^2 / minArea and maxArea / t^2 dominate the
/// other two terms (division is monotonic in floating point too), so this is
/// exactly the value of worst() over the whole row. minArea <= 0 means "no
/// positive item" and gives 0. Inline: it runs once per item laid out.
inline double worstOfExtremes(double minArea, double maxArea, double thickness) {
    const double t2 = thickness * thickness;
    if (!(t2 > 0) || !(minArea > 0)) return 0;
    const double a = t2 / minArea, b = maxArea / t2;
    return a > b ? a : b;
}

/// Adds to the coefficients (linear, quadratic) of one direction of a cushion
/// surface a ridge over [lower, upper]: with d = 4 * height / (upper - lower),
/// linear += (upper + lower) * d and quadratic -= d. Up to a constant term,
/// which the surfaces leave out because shading only reads their slopes, the
/// added parabola is 0 at both bounds, peaks midway at height * (upper - lower)
/// and has the slope +-4 * height at the bounds whatever the width. When
/// lower == upper both coefficients become 0 (a flat, zero-width surface).
/// Computed in single precision, like the surfaces themselves.
inline void addRidgeTerms(float& linear, float& quadratic, float lower, float upper, float height) {
    if (lower == upper) {
        linear = 0;
        quadratic = 0;
        return;
    }
    const float d = (4 * height) / (upper - lower);
    linear += (upper + lower) * d;
    quadratic -= d;
}

/// Columns and rows of the table layout's grid of equal cells.
struct TableGrid {
    int columns;
    int rows;
};

/// Grid for `count` cells inside a width x height rectangle (pixels) whose
/// cells should be about `cellAspect` times wider than high:
/// columns = ceil(sqrt(count * width / (cellAspect * height))), rows =
/// ceil(count / columns). Columns are kept between 1 and count, so a single
/// cell always gets the whole width and a flat or degenerate rectangle (zero
/// width or height, a non-positive aspect) still gives a usable grid.
/// count <= 0 gives {0, 0}.
TableGrid tableGrid(int count, float width, float height, float cellAspect);
