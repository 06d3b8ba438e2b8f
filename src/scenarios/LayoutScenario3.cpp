/*
 * A squarified treemap at level 0 with tables of cell aspect 2 below it, every tuple weighing 1.0.
 */
#include "LayoutScenario3.h"

#include "LayoutWeights.h"
#include "LevelLayout.h"
#include "TableLayout.h"
#include "TreemapLayout.h"

LayoutScenario3::LayoutScenario3() : LayoutScenario("Treemap of tables") {}

Ref<TreeDataLayout> LayoutScenario3::createLayout(TreeData* tree) {
    Ref<LevelLayout> layout(new LevelLayout);
    Ref<TreemapLayout> top(new TreemapLayout);
    top->configure(true, 0.95f);
    top->setAlgorithm(Squarified);
    addWeights(tree);
    // The treemap is bound to level 0 only; -1 gives the tables every other level.
    layout->setLevelLayout(top.get(), 0);
    Ref<TableLayout> tables(new TableLayout);
    tables->setCellAspect(2.0f);
    layout->setLevelLayout(tables.get(), -1);
    return layout;
}
