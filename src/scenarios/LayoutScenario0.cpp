/*
 * Lays every tuple out as a cell of one table, without weights.
 */
#include "LayoutScenario0.h"

#include "TableLayout.h"

LayoutScenario0::LayoutScenario0() : LayoutScenario("Flat table") {}

Ref<TreeDataLayout> LayoutScenario0::createLayout(TreeData* tree) {
    (void)tree; // a table needs no weights
    return Ref<TreeDataLayout>(new TableLayout);
}
