/*
 * One layout that changes per depth: a squarified treemap by default, strips at level 2, and
 * strips with fixed orientation 1 at level 3.
 */
#include "LayoutScenario1.h"

#include "LayoutWeights.h"
#include "LevelLayout.h"
#include "TreemapLayout.h"

LayoutScenario1::LayoutScenario1() : LayoutScenario("Treemap,treemap,strip") {}

Ref<TreeDataLayout> LayoutScenario1::createLayout(TreeData* tree) {
    Ref<LevelLayout> layout(new LevelLayout);
    Ref<TreemapLayout> upper(new TreemapLayout);
    upper->configure(true, 0.95f);
    upper->setAlgorithm(Squarified);
    // Weights are set on the tree before the layout is returned, so the first layout need not
    // compute them.
    addWeights(tree);
    layout->setLevelLayout(upper.get(), -1);
    Ref<TreemapLayout> level2(new TreemapLayout);
    level2->configure(true, 0.95f);
    level2->setAlgorithm(Strip);
    layout->setLevelLayout(level2.get(), 2);
    Ref<TreemapLayout> level3(new TreemapLayout);
    level3->configure(true, 0.95f);
    level3->setAlgorithm(Strip);
    level3->setFixedOrientation(1);
    layout->setLevelLayout(level3.get(), 3);
    return layout;
}
