/*
 * A single squarified treemap of the whole tree, height factor 0.75, with tuple-count weights.
 */
#include "LayoutScenario2.h"

#include "LayoutWeights.h"
#include "TreemapLayout.h"

LayoutScenario2::LayoutScenario2() : LayoutScenario("Treemap") {}

Ref<TreeDataLayout> LayoutScenario2::createLayout(TreeData* tree) {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(true, 0.75f);
    layout->setAlgorithm(Squarified);
    addWeights(tree);
    return layout;
}
