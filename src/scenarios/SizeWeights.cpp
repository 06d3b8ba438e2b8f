/*
 * Sets each tree node's size from a numeric value per row, so that a leaf's size follows its row's
 * value and an inner node's size is the sum of its children. A first pass adds up the leaf values
 * as fractions of the largest value. A second pass scales those fractions so the whole tree totals
 * about 2^30 and writes the sizes bottom-up. When no leaf has a positive finite value, the default
 * sizes from TreeDataLayout are used instead.
 */
#include "SizeWeights.h"

#include "CsmSelection.h"
#include "RowidValues.h"
#include "TreeDataLayout.h"
#include "TreeNode.h"

#include <cmath>
#include <limits>

namespace {

// A node with no tuple id falls back to the first row of its selection; -1 when it has neither.
int rowidOf(const TreeNode* node) {
    // The usual leaf is a tuple node: its rowid without making its selection.
    const int tuple = node->tupleId();
    if (tuple >= 0) return tuple;
    const CsmSelection* s = node->selection();
    return s && s->size() > 0 ? s->tupleAt(0) : -1;
}

// NaN, infinities, zero and negative values count as no area; such leaves get weight 0 and are
// counted in rowsWithoutArea.
bool hasArea(double v) {
    return std::isfinite(v) && v > 0;
}

void sumValues(const TreeNode* node, const RowidValues& values, SizeWeightsResult& result) {
    int count = 0;
    const Ref<TreeNode>* children = node->getChildren(count);
    if (count == 0) {
        const double v = values.number(rowidOf(node));
        if (hasArea(v))
            result.total += v / values.maximum();
        else
            ++result.rowsWithoutArea;
        return;
    }
    for (int i = 0; i < count; ++i)
        sumValues(children[i].get(), values, result);
}

int64_t setWeights(TreeNode* node, const RowidValues& values, double scale) {
    int count = 0;
    const Ref<TreeNode>* children = node->getChildren(count);
    int64_t weight = 0;
    if (count == 0) {
        const double v = values.number(rowidOf(node));
        if (hasArea(v))
            weight =
                static_cast<int64_t>(std::llround(std::min(v / values.maximum() * scale, 2e9)));
    } else {
        for (int i = 0; i < count; ++i)
            weight += setWeights(children[i].get(), values, scale);
    }
    // An inner node's sum can exceed 32 bits; it is clamped to fit setSize, while the unclamped
    // weight is returned to the parent.
    weight = std::min<int64_t>(weight, std::numeric_limits<int32_t>::max());
    node->setSize(static_cast<int32_t>(weight));
    return weight;
}

} // namespace

SizeWeightsResult applySizeWeights(TreeNode* root, const RowidValues& values) {
    SizeWeightsResult result;
    if (!root) return result;
    // Summed as fractions of the largest value, so that huge values cannot
    // overflow the sum.
    sumValues(root, values, result);
    if (!(values.maximum() > 0) || !(result.total > 0)) {
        result.total = 0;
        TreeDataLayout::computeSizes(root, 1.0f);
        return result;
    }
    // Example: fractions summing to 4 give a scale of 2^28, so a leaf at the maximum value gets
    // 268435456.
    setWeights(root, values, double(1 << 30) / result.total);
    // Turns the sum of fractions back into value units for the caller.
    result.total *= values.maximum();
    return result;
}
