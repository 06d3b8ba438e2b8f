/*
 * Out-of-line bodies of the row aspect measure and the table grid, both guarded so degenerate
 * input gives 0 or a grid of at least one column.
 */
#include "LayoutGeometry.h"

#include <algorithm>
#include <cmath>

double worst(const double* areas, std::size_t count, double thickness) {
    const double t2 = thickness * thickness;
    if (!(t2 > 0)) return 0;
    double result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double a = areas[i];
        if (a > 0) result = std::max(result, std::max(t2 / a, a / t2));
    }
    return result;
}

TableGrid tableGrid(int count, float width, float height, float cellAspect) {
    if (count <= 0) return {0, 0};
    const float q = float(count) * width / (cellAspect * height);
    int columns = 1;
    if (q > 0) {
        // Compared in float before converting: q may be infinite (zero height).
        const float c = std::ceil(std::sqrt(q));
        // Example: count 10, width 800, height 100, aspect 8 gives q = 10 and c = 4, so 4 columns
        // and 3 rows.
        columns = c >= float(count) ? count : std::max(1, int(c));
    }
    const int rows = int(std::ceil(float(count) / float(columns)));
    return {columns, rows};
}
