/*
 * The base renderer does nothing in its hooks, falls back to the kind name, and looks up its
 * kind's registry entry lazily and caches it.
 */
#include "NodeRenderer.h"

#include "RendererKinds.h"

NodeRenderer::NodeRenderer() = default;
NodeRenderer::~NodeRenderer() = default;

void NodeRenderer::OnPicked(const HitPath&, float, float) {}

bool NodeRenderer::IsShapeRenderer() const {
    return false;
}

void NodeRenderer::Render(TreeNode*, RenderContext*) {}

void NodeRenderer::Finish(TreeNode*) {}

void NodeRenderer::colourTuples(TreeNode* const*, int, RenderContext&, float (*)[4]) {}

void NodeRenderer::shadeTuples(TreeNode* const*, int, const float (*)[4], RenderContext&) {}

std::string NodeRenderer::KindName() const {
    return "Basic renderer";
}

std::string NodeRenderer::GetName() const {
    return customName.empty() ? KindName() : customName;
}

const RendererKindInfo* NodeRenderer::getKindInfo() const {
    // Kinds are registered once at start-up; a miss before that is retried.
    if (!kindInfoResolved) {
        kindInfo = findRendererKind(KindName());
        // A kind missing from the registry shares the basic renderer's entry.
        if (!kindInfo) kindInfo = findRendererKind("Basic renderer");
        // Only a found entry is cached; a null result is looked up again on the next call.
        kindInfoResolved = kindInfo != nullptr;
    }
    return kindInfo;
}
