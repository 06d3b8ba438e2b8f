#pragma once
// The layout scenario "Strip".

#include "LayoutScenario.h"

/// One strip treemap of the whole tree, in the children's order (height
/// factor 0.75).
class LayoutScenario4 : public LayoutScenario {
public:
    /// Named "Strip".
    LayoutScenario4();
    /// A new layout for `tree` (may be null: weights are then computed on the
    /// first layout), held only by the returned reference.
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};
