#pragma once
// The layout scenario "Treemap,treemap,strip".

#include "LayoutScenario.h"

/// Squarified treemap for the upper levels, strips for level 2 and
/// horizontal strips (fixed orientation 1) for level 3: the categories and
/// companies as blocks, the days of a company as a row of strips.
class LayoutScenario1 : public LayoutScenario {
public:
    /// Named "Treemap,treemap,strip".
    LayoutScenario1();
    /// A new layout for `tree` (may be null: weights are then computed on the
    /// first layout), held only by the returned reference.
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};
