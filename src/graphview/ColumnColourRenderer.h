#pragma once
// Colours nodes by one column of their tuples: a tuple by its own value, a
// group by the mean of its tuples' numbers (or, for categories, by its most
// frequent category). The colour holds for the node's subtree until the node
// is finished, like a MaterialRenderer's, so the cushions below take it.

#include "ColourScale.h"
#include "NodeRenderer.h"

#include <array>
#include <unordered_map>
#include <vector>

class CsmSelection;
class RowidValues;

class ColumnColourRenderer : public NodeRenderer {
public:
    /// `values` (counted) holds the column for the tree's tuples; `scale`
    /// says how values become colours (kind 4: the categories of values).
    ColumnColourRenderer(RowidValues* values, const ColourScale& scale);
    ~ColumnColourRenderer() override;

    /// Saves the current colour and sets the node's colour (nodeColour),
    /// through the context when there is one.
    void Render(TreeNode* node, RenderContext* context) override;
    /// Puts back the colour saved by the matching Render.
    void Finish(TreeNode* node) override;
    std::string KindName() const override { return "Column colour renderer"; }

    /// The colour of `node` without OpenGL. A node with no tuple value gets
    /// the neutral grey. Group colours are computed once per node and kept
    /// (keyed by the node and its selection, so a rebuilt tree is
    /// recomputed).
    Rgb nodeColour(const TreeNode* node) const;
    /// The number `node` is coloured by (a tuple's value, a group's mean);
    /// NaN for categories and nodes without values.
    double nodeValue(const TreeNode* node) const;

    const ColourScale& scale() const { return scale_; }
    /// Replaces the scale (its kind included; the values stay).
    void setScale(const ColourScale& scale) {
        scale_ = scale;
        memo_.clear();
    }
    RowidValues* values() const { return values_.get(); }

private:
    Ref<RowidValues> values_;
    ColourScale scale_;
    struct Memo {
        const CsmSelection* selection;
        double value;
        int category;
    };
    mutable std::unordered_map<const TreeNode*, Memo> memo_;
    struct Saved {
        std::array<float, 4> colour;
        RenderContext* context; // where the colour is put back (null: OpenGL)
    };
    std::vector<Saved> savedColours_;
    const Memo& groupSummary(const TreeNode* node) const;
};
