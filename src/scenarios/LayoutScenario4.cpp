/*
 * A single strip treemap of the whole tree, height factor 0.75, with tuple-count weights.
 */
#include "LayoutScenario4.h"

#include "LayoutWeights.h"
#include "TreemapLayout.h"

LayoutScenario4::LayoutScenario4() : LayoutScenario("Strip") {}

Ref<TreeDataLayout> LayoutScenario4::createLayout(TreeData* tree) {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(true, 0.75f);
    layout->setAlgorithm(Strip);
    addWeights(tree);
    return layout;
}
