#pragma once
// Base class of the objects that react to the mouse over a treemap: outlining
// the node under the pointer, describing it in the status line, ...
//
// The RendererMap holds its interactors as a set (one entry per object, in
// ascending order of the objects' addresses) and calls every one of them on
// every mouse event of its view.

#include "InteractorTexts.h"
#include "NodeRenderer.h"
#include "RefCount.h"

#include <string>
#include <vector>

class CsmSelection;
class TreemapView;

/// An interactor, shared through Ref<NodeInteractor>.
class NodeInteractor : public RefCount {
public:
    ~NodeInteractor() override;

    /// Reacts to one mouse event of `view`.
    /// path: the nodes under the pointer whose renderers matched, root first;
    ///   empty when the pointer left the window or hit nothing. The nodes
    ///   belong to the view's tree and are valid during the call only.
    /// x, y: pointer position in model units (y up).
    /// hit: the renderer found under the pointer (the deepest node's last
    ///   matching renderer), or null.
    /// view: the view the event belongs to; its OpenGL context is current and
    ///   a pixel projection is set (the model-view matrix scales model units
    ///   to pixels), so whatever is drawn shows at once.
    virtual void interact(const HitPath& path, float x, float y, NodeRenderer* hit,
                          TreemapView* view) = 0;

protected:
    /// Shows `text` as it is in the main frame's status line.
    static void showStatus(const std::string& text);
    /// The values of `names` of the tuple `rowid` of `selection`, each as
    /// text with whether it could be read.
    static std::vector<AttrText> readAttributes(const CsmSelection& selection, int rowid,
                                                const std::vector<std::string>& names);
    /// The description of a one-tuple selection: every column of its table
    /// with the tuple's value (see tupleDescription).
    static std::string describeSingleTuple(const CsmSelection& selection);
};
