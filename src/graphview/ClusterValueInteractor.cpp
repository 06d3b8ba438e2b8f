/*
 * Writes a status-line description of the deepest node of a hit path, built from chosen attributes
 * of its first tuple. A single tuple can instead be described in full.
 */
#include "ClusterValueInteractor.h"

#include "CsmSelection.h"
#include "TreeNode.h"

ClusterValueInteractor::ClusterValueInteractor() = default;
ClusterValueInteractor::~ClusterValueInteractor() = default;

void ClusterValueInteractor::interact(const HitPath& path, float, float, NodeRenderer*,
                                      TreemapView*) {
    const CsmSelection* selection =
        path.empty() || !path.back() ? nullptr : path.back()->selection();
    if (!selection) {
        showStatus("");
        return;
    }
    // An empty selection returns before showStatus, so the previous text stays.
    if (selection->size() < 1) return;
    std::string text;
    if (count >= static_cast<int>(attributeNames.size())) {
        text = selection->size() == 1 ? describeSingleTuple(*selection) : "No elements";
    } else if (count >= 0) {
        // With a negative count, text stays empty and the status line is cleared.
        text = clusterValueDescription(
            readAttributes(*selection, selection->tupleAt(0), attributeNames), count);
    }
    showStatus(text);
}
