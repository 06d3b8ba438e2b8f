#pragma once
// A collection of renderers that act as one ("Collection"): it calls its
// children in order for the node it is given and, when splitting, gives each
// shape renderer among them an equal slice of the node's rectangle along one
// axis (for example two bar charts one above the other).

#include "RefCount.h"
#include "ShapeRenderer.h"

#include <vector>

class SetRenderer : public ShapeRenderer {
public:
    /// No children, axis 1 (x), no splitting.
    SetRenderer();
    ~SetRenderer() override;

    /// Calls every child's Render with the node, in order (the children's own
    /// post-order and enabled flags are not consulted: the collection
    /// decides). When splitting, the k-th shape renderer sees the node's
    /// interval on the axis narrowed to its k-th equal part; a child that is
    /// not a shape renderer sees whatever interval was set last. The node's
    /// rectangle is put back afterwards.
    void Render(TreeNode* node, RenderContext* context) override;
    /// Calls every child's Finish in reverse order.
    void Finish(TreeNode* node) override;
    /// "Collection".
    std::string KindName() const override;

    /// Appends renderer (counted) and counts it among the shape renderers
    /// when it is one. The same renderer may sit in several collections.
    /// Null, and the collection itself, are refused (false).
    bool addChild(NodeRenderer* renderer);

    /// Axis along which the node is split: 0 the y axis, 1 the x axis.
    void setAxis(int axis) { this->axis = axis == 0 ? 0 : 1; }
    int getAxis() const { return axis; }
    /// Whether the shape renderers share the node's rectangle (true) or each
    /// get all of it (false, the default).
    void setSplit(bool on) { split = on; }
    bool getSplit() const { return split; }

    const std::vector<Ref<NodeRenderer>>& getChildren() const { return children; }
    /// How many children are shape renderers.
    int getShapeCount() const { return shapeCount; }

private:
    std::vector<Ref<NodeRenderer>> children;
    unsigned char axis = 1;
    int shapeCount = 0;
    bool split = false;
};
