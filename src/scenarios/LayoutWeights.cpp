/*
 * Gives every node its tuple-count weight, each tuple weighing 1.0.
 */
#include "LayoutWeights.h"

#include "TreeData.h"
#include "TreeDataLayout.h"

void addWeights(TreeData* tree) {
    if (tree && tree->getRoot()) TreeDataLayout::computeSizes(tree->getRoot(), 1.0f);
}
