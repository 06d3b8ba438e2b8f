/*
 * Shared helpers of the layouts: stored configuration, recursive weight computation and the
 * per-orientation cushion ridge.
 */
#include "TreeDataLayout.h"

#include "LayoutGeometry.h"

#include <limits>

void TreeDataLayout::configure(bool orientationFlag, float heightFactor) {
    orientation_flag = orientationFlag;
    height_factor = heightFactor;
}

void TreeDataLayout::computeSizes(TreeNode* node, float defaultWeight) {
    if (!node) return;
    int count = 0;
    const Ref<TreeNode>* children = node->getChildren(count);
    if (count == 0) {
        node->setSize(1);
        return;
    }
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        // Children are always weighed with default 1; the caller's default applies only to the
        // node it was called on.
        computeSizes(children[i].get(), 1.0f);
        sum += children[i]->size();
    }
    if (sum == 0) // a NaN, negative or huge default counts as no weight
        sum = defaultWeight >= 0 && defaultWeight < 2147483648.0f ? int64_t(defaultWeight) : 0;
    // The sum is kept in int64, so adding many int32 weights cannot overflow before this clamp to
    // the int32 maximum.
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    node->setSize(int32_t(sum));
}

void TreeDataLayout::addRidge(CushionSurface& surface, const NodeRect& rect, float height,
                              uint8_t orientation) {
    // Orientation 0 touches only the y coefficients, any other value only the x ones.
    if (orientation == 0)
        addRidgeTerms(surface.linear_y, surface.quadratic_y, rect.y0, rect.y1, height);
    else
        addRidgeTerms(surface.linear_x, surface.quadratic_x, rect.x0, rect.x1, height);
}
