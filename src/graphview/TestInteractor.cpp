/*
 * Writes a description of the deepest node's selection to the status line. describeSingleTuple is
 * used for a single tuple and groupDescription for every other size.
 */
#include "TestInteractor.h"

#include "CsmSelection.h"
#include "TreeNode.h"

void TestInteractor::interact(const HitPath& path, float, float, NodeRenderer*, TreemapView*) {
    // A null last entry is treated like an empty path.
    const CsmSelection* selection =
        path.empty() || !path.back() ? nullptr : path.back()->selection();
    if (!selection) {
        showStatus("");
        return;
    }
    if (selection->size() == 1)
        showStatus(describeSingleTuple(*selection));
    else
        showStatus(groupDescription(selection->size(), selection->columnNames()));
}
