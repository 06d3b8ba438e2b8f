#pragma once
// Shows, near the pointer, what the tile under it stands for: its group
// path, its size and colour values and its number of rows, and for a single
// row its columns. The tooltip follows the pointer and goes when the pointer
// leaves the view (an empty hit path).

#include "NodeInteractor.h"

#include <string>
#include <unordered_map>

class ColumnColourRenderer;
class RowidValues;
class TreeNode;
struct TooltipFacts;

class TooltipInteractor : public NodeInteractor {
public:
    /// `sizeValues` (the size column, may be null: areas by rows) and
    /// `colour` (may be null: no colours) are counted.
    TooltipInteractor(RowidValues* sizeValues, ColumnColourRenderer* colour);
    ~TooltipInteractor() override;

    void interact(const HitPath& path, float x, float y, NodeRenderer* hit,
                  TreemapView* view) override;

    /// The facts the tooltip shows for `path` (root first), without a window.
    TooltipFacts factsFor(const HitPath& path) const;

    /// Seconds the last interact took from the event to the shown tooltip.
    double lastSeconds() const { return lastSeconds_; }

private:
    double sizeSum(const TreeNode* node) const;

    Ref<RowidValues> sizeValues_;
    Ref<ColumnColourRenderer> colour_;
    mutable std::unordered_map<const TreeNode*, std::pair<const void*, double>> sums_;
    double lastSeconds_ = 0;
};

/// The text the tooltip window of `view` shows now (empty when it is hidden
/// or there is none), for tests.
std::string shownTooltip(const TreemapView* view);
