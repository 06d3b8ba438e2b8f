#pragma once
// The interface of windows that a hierarchy can be dragged from: the database
// view (a table's tuples), a graphical view (the tree it shows) and a table
// view (the picked rows or its hierarchy).

#include "RefCount.h"

class TreeData;

class DnDSelectionSource {
public:
    DnDSelectionSource() = default;
    DnDSelectionSource(const DnDSelectionSource&) = delete;
    DnDSelectionSource& operator=(const DnDSelectionSource&) = delete;

    /// Forgets this source in every drag still in flight, so a drop that
    /// arrives after the window is gone reports no source instead of a
    /// dangling one.
    virtual ~DnDSelectionSource();

    /// The tree to drag, asked for when the user starts a drag from this
    /// window. Returns a new tree (the database view builds one per click)
    /// or a tree the window already shows (shared, counted); a null Ref when
    /// there is nothing to drag, in which case no drag starts.
    /// (Inside a class derived from a toolkit object spell the type ::Ref:
    /// wxObject has a member function named Ref that hides the template.)
    virtual Ref<TreeData> GetDragData() = 0;
    /// Whether the tree of GetDragData is a root alone that stands for one
    /// node per tuple of its selection: the tuple nodes are then made on the
    /// drop, only for targets that show them (DnDSelectionTarget::
    /// WantsTupleNodes). False: the tree is dropped as it is.
    virtual bool TupleNodesOnDrop() const { return false; }
};
