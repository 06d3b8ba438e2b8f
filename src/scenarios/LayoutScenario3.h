#pragma once
// The layout scenario "Treemap of tables".

#include "LayoutScenario.h"

/// A squarified treemap at the root whose deeper levels are tables
/// (cell aspect 2): each cluster shows its tuples as a grid of cells.
class LayoutScenario3 : public LayoutScenario {
public:
    /// Named "Treemap of tables".
    LayoutScenario3();
    /// A new layout for `tree` (may be null: weights are then computed on the
    /// first layout), held only by the returned reference.
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};
