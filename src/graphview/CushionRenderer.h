#pragma once
// Shades treemap nodes as cushions: every level of nesting adds a parabolic
// ridge over the node's rectangle in both directions, the ridges of all
// ancestors add up to one quadratic surface per tuple node, and each pixel of
// the node is lit by a fixed light (see CushionShading.h). The shading goes
// into the canvas's software image, which the canvas composites under the
// OpenGL drawing; the colour is the current OpenGL colour, set by a colour
// renderer for the node or one of its ancestors.

#include "CushionShading.h"
#include "ShapeRenderer.h"
#include "TreeNode.h"

#include <vector>

class RenderContext;

class CushionRenderer : public ShapeRenderer {
public:
    CushionRenderer();
    ~CushionRenderer() override;

    /// "Cushion".
    std::string KindName() const override;

    /// Inner node: saves the accumulated surface and ridge height, adds the
    /// node's ridge (except for the outermost node of a walk) and, at
    /// renderLevel, shades the node as one cushion. Tuple node (no children):
    /// shades it with the accumulated surface plus its own ridge. A call with
    /// both stacks empty starts a drawing (height, surface and light reset).
    /// Needs a current OpenGL context for the colour; shades nothing when the
    /// context has no image or the image has no pixels.
    void Render(TreeNode* node, RenderContext* context) override;

    /// Inner node: restores the surface and height saved by Render. Tuple
    /// nodes saved nothing and restore nothing.
    void Finish(TreeNode* node) override;

    /// Tuple runs: each tuple node shaded as Render shades it, the run's
    /// pixels computed together.
    bool shadesTupleRuns() const override { return true; }
    void shadeTuples(TreeNode* const* nodes, int count, const float (*rgba)[4],
                     RenderContext& context) override;
    /// A run's shading changes nothing of the renderer's and writes only the
    /// pixels of its own tuples (and the image's written flag, set before
    /// the run is shared out).
    bool drawsTupleRunsConcurrently() const override { return true; }

    /// Sets the ambient and the diffuse intensity (defaults 0.25 and 0.75).
    void setLighting(float ambient, float diffuse);

    int getRenderLevel() const { return renderLevel; }
    /// Depth at which an inner node is also shaded as one cushion before its
    /// children are drawn over it (default 100: in practice never).
    void setRenderLevel(int level) { renderLevel = level; }
    bool getRidges() const { return ridges; }
    /// Build the ridges while walking (default) or shade each tuple node from
    /// the cushion its layout stored, scaled by initialHeight.
    void setRidges(bool on) { ridges = on; }
    float getHeightFactor() const { return heightFactor; }
    /// Ridge height multiplier from one level to the next (default 0.75).
    void setHeightFactor(float factor) { heightFactor = factor; }
    float getInitialHeight() const { return initialHeight; }
    /// Ridge height at the start of a drawing (default 1).
    void setInitialHeight(float h) { initialHeight = h; }
    float getAmbient() const { return ambient; }
    float getDiffuse() const { return diffuse; }

    /// The surface accumulated down to the node being drawn, and the ridge
    /// height for it (for tests and derived renderers).
    const CushionSurface& currentSurface() const { return surface; }
    float currentHeight() const { return height; }

private:
    void startDrawing();
    /// The surface a node is shaded with: the accumulated surface plus the
    /// node's own ridge, or the node's stored cushion (see setRidges).
    CushionSurface shadingSurface(const TreeNode* node) const;
    /// Shades `node`'s pixels into the context's image (see Render).
    void shade(const TreeNode* node, RenderContext* context);

    int renderLevel = 100;
    CushionLight light;
    Ref<TreeNode> scratchNode;
    bool ridges = true;
    float heightFactor = 0.75f;
    float initialHeight = 1.0f;
    float ambient = 0.25f;
    float diffuse = 0.75f;
    std::vector<CushionSurface> surfaceStack;
    std::vector<float> heightStack;
    CushionSurface surface;
    float height = 1.0f;
};
