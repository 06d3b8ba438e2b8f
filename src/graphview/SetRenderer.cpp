/*
 * Renders a node through each child renderer in turn. With splitting on, the node's rectangle is
 * narrowed along the axis before each shape child and restored at the end, so each shape child
 * draws into its own slice of the rectangle.
 */
#include "SetRenderer.h"

#include "RendererMaths.h"
#include "TreeNode.h"

SetRenderer::SetRenderer() = default;
SetRenderer::~SetRenderer() = default;

bool SetRenderer::addChild(NodeRenderer* renderer) {
    // A collection inside itself would call itself for ever.
    if (!renderer || renderer == this) return false;
    children.emplace_back(renderer);
    // shapeCount must equal the number of shape children, because Render divides the interval into
    // that many parts.
    if (renderer->IsShapeRenderer()) ++shapeCount;
    return true;
}

void SetRenderer::Render(TreeNode* node, RenderContext* context) {
    if (!node) return;
    const NodeRect saved = node->rect();
    const float a = axis == 0 ? saved.y0 : saved.x0;
    const float b = axis == 0 ? saved.y1 : saved.x1;
    int k = 0;
    for (const Ref<NodeRenderer>& child : children) {
        if (split && child->IsShapeRenderer()) {
            NodeRect part = node->rect();
            float lo = 0, hi = 0;
            // k counts only shape children. For example, an interval 0..90 with three shape
            // children gives the slices 0..30, 30..60 and 60..90 in child order.
            splitInterval(a, b, shapeCount, k++, lo, hi);
            if (axis == 0) {
                part.y0 = lo;
                part.y1 = hi;
            } else {
                part.x0 = lo;
                part.x1 = hi;
            }
            node->setRect(part);
        }
        child->Render(node, context);
    }
    // Puts the original rectangle back so that later renderers see the node unchanged.
    if (split) node->setRect(saved);
}

void SetRenderer::Finish(TreeNode* node) {
    // Reverse order mirrors Render: the last child rendered is finished first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->Finish(node);
}

std::string SetRenderer::KindName() const {
    return "Collection";
}
