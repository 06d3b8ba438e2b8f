#pragma once
// Base of the layouts: they give the nodes of a tree their rectangles and the
// nodes drawn as cushions their cushion surfaces.
//
// Children always tile their parent's rectangle without margins; nesting shows
// only through the cushions. Every rectangle a layout visits adds a parabolic
// ridge to the surface handed down to the nodes below it, with the ridge height
// shrinking by `height_factor` per level, so the surface of a leaf is the sum of
// the ridges of its ancestors' rectangles and of its own.
//
// Layouts are shared objects (held through Ref<TreeDataLayout>). They keep no
// per-node state: the same tree can be laid out any number of times (the view
// does it on every resize), each call overwriting rectangles and cushions.

#include "RefCount.h"
#include "TreeNode.h"

#include <cstdint>

class TreeDataLayout : public RefCount {
public:
    TreeDataLayout() = default;
    ~TreeDataLayout() override = default;
    TreeDataLayout(const TreeDataLayout&) = delete;
    TreeDataLayout& operator=(const TreeDataLayout&) = delete;

    /// Lays out the whole tree below root inside rect (view pixels, y up):
    /// root gets rect and every node below it a rectangle inside its parent's.
    /// root is not counted and must outlive the call; a null root does nothing.
    virtual void layout(TreeNode* root, const NodeRect& rect) = 0;

    /// Lays out the children of node inside node's current rect, one level
    /// only, starting from the given cushion surface and ridge height.
    /// orientation is 0 (vertical) or 1 (horizontal); how it is used depends on
    /// the layout. A null node does nothing.
    virtual void layoutChildren(TreeNode* node, uint8_t orientation, float height,
                                CushionSurface surface) = 0;

    /// Sets orientation_flag (the orientation handed to the top node is its
    /// negation) and height_factor (the factor by which ridge heights shrink
    /// from one level to the next).
    void configure(bool orientationFlag, float heightFactor);

    float heightFactor() const { return height_factor; }
    bool orientationFlag() const { return orientation_flag; }
    /// The node last given to layout() (null before). Only compared, never
    /// dereferenced: it need not be alive any more.
    const TreeNode* rootNode() const { return root; }

    /// Gives node and every node below it its layout weight: 1 for a node
    /// without children, otherwise the sum of its children's weights, or
    /// defaultWeight truncated to an integer when that sum is 0 (children given
    /// weight 0 by hand). So a tuple node weighs 1 and any other node the
    /// number of tuple nodes below it. A sum beyond the int32 range is clamped.
    /// Null does nothing.
    static void computeSizes(TreeNode* node, float defaultWeight);

    /// Adds to surface, in the given orientation (0: the y coefficients, 1: the
    /// x coefficients), the parabolic ridge of rect's extent in that direction
    /// with the given height (see addRidgeTerms in LayoutGeometry.h). A rect
    /// of zero extent in that direction sets both coefficients to 0.
    static void addRidge(CushionSurface& surface, const NodeRect& rect, float height,
                         uint8_t orientation);

protected:
    /// The orientation layout() starts with: the negation of orientation_flag.
    uint8_t topOrientation() const { return orientation_flag ? 0 : 1; }

    float height_factor = 1.0f;
    bool orientation_flag = false;
    /// Not counted: the node last given to layout(). It adds no ridge of its
    /// own before its children.
    TreeNode* root = nullptr;
};
