#pragma once
// Treemap layouts: the children of every node tile the node's rectangle with
// areas proportional to their weights (TreeNode::size), by one of three
// algorithms.
//
// - Squarified: rows of children, each row as square as the next child allows,
//   filled from x0 rightwards (vertical strips) or from y1 downwards
//   (horizontal bands), always along the shorter side of what is left.
// - SliceAndDice: one slice per child, alternating the slicing direction from
//   level to level.
// - Strip: strips of children of about the average square's side, stacked in
//   one direction, each filled in the other, in the children's order.
//
// Leaves (children without children of their own) receive a cushion surface:
// the sum of the ridges of the rectangles above them and of their own. Weights
// are computed once, by computeSizes(), the first time a root of weight 0 is
// laid out; a tree must be rebuilt, not edited, for its weights to change.

#include "TreeDataLayout.h"

#include <cstdint>

struct Bounds;

/// Which algorithm a TreemapLayout runs.
enum TreemapAlgorithm : int32_t {
    Squarified = 0,
    SliceAndDice = 1,
    Strip = 2,
};

class TreemapLayout : public TreeDataLayout {
public:
    TreemapLayout() = default;

    /// Computes the weights when root's size is 0, makes root the layout's
    /// root, gives it rect and lays out the whole tree below it with the
    /// selected algorithm, starting from orientation !orientation_flag, ridge
    /// height 1 and a flat surface. The root adds no ridge of its own before
    /// its children. An algorithm value outside TreemapAlgorithm lays out
    /// nothing below the root. Null root does nothing.
    void layout(TreeNode* root, const NodeRect& rect) override;

    /// Lays out node's children inside node's rect, one level only (the
    /// children's own children are not touched), from the given surface and
    /// ridge height. With setFixedOrientation() the given orientation is
    /// replaced by the fixed one. A node other than the last root of layout()
    /// adds its own ridge first. Null node does nothing.
    void layoutChildren(TreeNode* node, uint8_t orientation, float height,
                        CushionSurface surface) override;

    /// Selects the algorithm (a TreemapAlgorithm value).
    void setAlgorithm(int algorithm) { this->algorithm = algorithm; }
    /// The selected algorithm (initially Squarified).
    int getAlgorithm() const { return algorithm; }
    /// Makes layoutChildren() use this orientation (0 vertical, 1 horizontal)
    /// whatever it is given.
    void setFixedOrientation(uint8_t orientation);
    /// Strip algorithm only: place items and strips from the x1 end (reverseX)
    /// and from the y1 end (reverseY) instead of the x0 / y0 ends. Initially
    /// reverseX false and reverseY true: rows from the top down, items from
    /// the left.
    void setReverse(bool reverseX, bool reverseY);

private:
    void run(TreeNode* node, const Bounds& r, int orientation, float height, CushionSurface s);
    void squarify(TreeNode* node, const Bounds& r, float height, CushionSurface s);
    void placeRow(TreeNode* node, int first, int last, const Bounds& q, int d, float height,
                  double unit, CushionSurface s);
    void sliceAndDice(TreeNode* node, const Bounds& r, int orientation, float height,
                      CushionSurface s);
    void strip(TreeNode* node, const Bounds& r, int orientation, float height, CushionSurface s);

    bool recurse = false;
    int32_t algorithm = Squarified;
    bool reverse_x = false;
    bool reverse_y = true;
    uint8_t fixed_orientation = 0;
    bool orientation_fixed = false;
};
