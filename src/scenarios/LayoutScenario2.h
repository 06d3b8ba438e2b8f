#pragma once
// The layout scenario "Treemap".

#include "LayoutScenario.h"

/// One squarified treemap of the whole tree (height factor 0.75).
class LayoutScenario2 : public LayoutScenario {
public:
    /// Named "Treemap".
    LayoutScenario2();
    /// A new layout for `tree` (may be null: weights are then computed on the
    /// first layout), held only by the returned reference.
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};
