#pragma once
// Describes the node under the pointer in the status line: every value of a
// single tuple, or the number of tuples and the column names of a group.

#include "NodeInteractor.h"

class TestInteractor : public NodeInteractor {
public:
    /// Shows, for the deepest node of the path: with one tuple, every column
    /// of its table as "name: value " ("<error>" for a value that cannot be
    /// read); otherwise "Elements: N Keys: " and every column name followed
    /// by a blank. An empty path, or a node without selection, clears the
    /// status line.
    void interact(const HitPath& path, float x, float y, NodeRenderer* hit,
                  TreemapView* view) override;
};
