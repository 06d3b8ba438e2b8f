#pragma once
// Base class of everything that draws a node of a treemap.
//
// A picture is assembled from small renderers (a colour, a cushion, a title,
// a chart, ...). The RendererMap decides which renderers apply to a node and
// calls them around the node's children: Render() before the children (or
// after them for a post-order renderer), then Finish() once the children are
// done. A renderer that changes OpenGL state in Render() puts it back in
// Finish().

#include "RefCount.h"

#include <string>
#include <vector>

class TreeNode;
class RenderContext;
struct RendererKindInfo;

/// Nodes under the mouse pointer whose renderers matched, from the root down
/// to the deepest one. Pointers are not owned; they stay valid as long as the
/// tree that was picked is alive.
using HitPath = std::vector<TreeNode*>;

/// Base renderer: draws nothing. Shared through Ref<NodeRenderer>.
class NodeRenderer : public RefCount {
public:
    NodeRenderer();
    ~NodeRenderer() override;

    /// Told that this renderer was the one found under the mouse at model
    /// position (x, y) with the given hit path. Does nothing by default.
    virtual void OnPicked(const HitPath& path, float x, float y);

    /// True for renderers that paint the node's area (ShapeRenderer and
    /// everything derived from it); false here.
    virtual bool IsShapeRenderer() const;

    /// Draws for one node. `context` (owned by the RendererMap, never null
    /// during a draw) carries the software image, the model-to-pixel scales,
    /// the depth of the node and the caption placement. Does nothing here.
    virtual void Render(TreeNode* node, RenderContext* context);

    /// Called after the node's children were drawn, for every enabled
    /// renderer that applied to the node (post-order ones right after their
    /// Render). Restores whatever Render changed. Does nothing here.
    virtual void Finish(TreeNode* node);

    /// Name of the renderer kind, as registered in the renderer kind registry
    /// ("Basic renderer" here).
    virtual std::string KindName() const;

    /// The user's custom name when one is set, else KindName().
    std::string GetName() const;

    /// Registry entry of this renderer's kind: the entry registered under
    /// KindName(), else that of "Basic renderer", else null (nothing
    /// registered). Looked up on first use rather than in the constructor,
    /// because KindName() is virtual and answers for the base class while the
    /// base is being built. Not owned (the registry lives for the whole run).
    const RendererKindInfo* getKindInfo() const;

    bool getPostOrder() const { return postOrder; }
    /// Draw after the node's children instead of before (default false).
    void setPostOrder(bool value) { postOrder = value; }

    bool getEnabled() const { return enabled; }
    /// A disabled renderer is neither rendered nor finished, but still counts
    /// as applying to a node for picking (default true).
    void setEnabled(bool value) { enabled = value; }

    const std::string& getCustomName() const { return customName; }
    /// Name given by the user; an empty name falls back to KindName().
    void setCustomName(const std::string& name) { customName = name; }

    /// True for renderers that leave OpenGL alone in a batched drawing: their
    /// only OpenGL state is the current colour, which they set and read
    /// through the RenderContext (setColour, currentColour) in Render and
    /// Finish alike, and what they draw goes into the context's queues
    /// (outlines). A batched drawing keeps the colour of such renderers out
    /// of OpenGL until a renderer that draws needs it.
    bool coloursThroughContext() const { return colourThroughContext; }

    /// Runs of tuple nodes in a batched drawing. When every tuple node gets
    /// the same renderers and those are colour renderers that can colour a
    /// run (coloursTupleRuns) followed by one that can shade it
    /// (shadesTupleRuns), the renderer map draws the visible tuple children
    /// of a node a run at a time instead of calling Render and Finish for
    /// each: the picture is the one the calls would give.
    virtual bool coloursTupleRuns() const { return false; }
    /// For a renderer that colours tuple runs: rgba[i] holds the colour that
    /// tuple node nodes[i] inherits and receives the colour Render would make
    /// current for it (left as it is where Render would leave it).
    virtual void colourTuples(TreeNode* const* nodes, int count, RenderContext& context,
                              float (*rgba)[4]);
    virtual bool shadesTupleRuns() const { return false; }
    /// For a renderer that shades tuple runs: draws tuple nodes nodes[0 ..
    /// count - 1] (all visible, in drawing order) as Render would, each in
    /// colour rgba[i], or all in the context's current colour when rgba is
    /// null.
    virtual void shadeTuples(TreeNode* const* nodes, int count, const float (*rgba)[4],
                             RenderContext& context);
    /// True for a run renderer whose colourTuples or shadeTuples may be
    /// called from two threads at once for disjoint tuples of one run, with
    /// the same context: what it changes of its own during such calls is
    /// guarded, and it draws only into the context's software image, never
    /// with OpenGL. The renderer map then draws the halves of a long run of
    /// tuples on two processors.
    virtual bool drawsTupleRunsConcurrently() const { return false; }

    /// True for renderers that draw with OpenGL for few of their nodes (a
    /// title skips nodes too small to read it) and call
    /// RenderContext::flushOutlines themselves right before they draw: the
    /// renderer map then leaves the queued outlines waiting across the nodes
    /// they skip, instead of drawing the queue before each call.
    virtual bool flushesOutlinesItself() const { return false; }

    /// True for renderers that explain the whole picture (a legend) rather
    /// than draw their node: given to the whole table's root, they are drawn
    /// over a zoomed group too.
    virtual bool explainsTheView() const { return false; }

protected:
    /// Set by the constructors of the renderers described at
    /// coloursThroughContext().
    bool colourThroughContext = false;

private:
    bool postOrder = false;
    bool enabled = true;
    std::string customName;
    mutable const RendererKindInfo* kindInfo = nullptr;
    mutable bool kindInfoResolved = false;
};
