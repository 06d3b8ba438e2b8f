#pragma once
// The layout scenario "Flat table".

#include "LayoutScenario.h"

/// Every tuple as one cell of a table (TableLayout, cell aspect 8).
class LayoutScenario0 : public LayoutScenario {
public:
    /// Named "Flat table".
    LayoutScenario0();
    /// A new layout for `tree` (may be null: weights are then computed on the
    /// first layout), held only by the returned reference.
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};
