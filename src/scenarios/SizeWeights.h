#pragma once
// Tile areas from a column: every tuple weighs its value, every group the
// sum of its tuples.

#include <cstdint>

class TreeNode;
class RowidValues;

/// What giving the weights found.
struct SizeWeightsResult {
    /// Tuples whose value is missing, not a number or not positive: they
    /// take no area.
    int64_t rowsWithoutArea = 0;
    /// The sum of the positive values.
    double total = 0;
};

/// Sets the layout weight (TreeNode::size) of every node below and including
/// `root` from the values: a tuple node weighs its value scaled so that the
/// whole tree sums to about 2^30 (the weights are 32-bit integers; a value
/// too small to count after scaling weighs 0 like a missing one), an inner
/// node the sum of its children. When no tuple has a positive value each
/// tuple weighs 1 instead, so the view still shows its rows. Null does
/// nothing.
SizeWeightsResult applySizeWeights(TreeNode* root, const RowidValues& values);
