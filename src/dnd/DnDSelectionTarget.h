#pragma once
// The interface of windows that accept a dropped hierarchy: the graphical
// views and the table views. A window takes part by implementing this and
// installing a drop target for itself (installSelectionDropTarget in
// DnDSelectionDrag.h).

#include "RefCount.h"

class DnDSelectionSource;
class TreeData;

class DnDSelectionTarget {
public:
    virtual ~DnDSelectionTarget() = default;

    /// Called once per accepted drop, on the GUI thread.
    /// x, y: drop position in client pixels of the target window (y down).
    /// tree: never null; the caller holds a count for the duration of the
    ///   call, so a window that keeps the tree copies the Ref.
    /// source: the window the drag started from, for identity checks only
    ///   (a table view ignores drops from itself); null when that window was
    ///   destroyed while the drag was in flight.
    virtual void OnSelectionDropped(int x, int y, const Ref<TreeData>& tree,
                                    DnDSelectionSource* source) = 0;
    /// Whether a dropped tree must have its tuple nodes (see
    /// DnDSelectionSource::TupleNodesOnDrop): a graphical view draws them; a
    /// table view reads only the root's selection, and a node per tuple of a
    /// big table would cost it far more than the rows themselves.
    virtual bool WantsTupleNodes() const { return true; }
};
