/*
 * Shades cushions into the context's pixel image. Non-leaf nodes add parabolic ridge terms to a
 * running surface, while leaves and nodes at renderLevel are shaded with it. Render and Finish
 * keep matching stacks of surface and height, so each subtree's ridges are removed when it is
 * finished. shadeTuples shades many leaves in batches of 256, reading the walk's state without
 * changing it.
 */
#include "CushionRenderer.h"

#include "LayoutGeometry.h"
#include "RenderContext.h"

#include <GL/gl.h>

#include <algorithm>

// The scratch node carries the rectangle, size and accumulated surface of a node shaded at
// renderLevel, leaving the real node's cushion untouched.
CushionRenderer::CushionRenderer() : scratchNode(new TreeNode(0)) {
    colourThroughContext = true;
}

CushionRenderer::~CushionRenderer() = default;

std::string CushionRenderer::KindName() const {
    return "Cushion";
}

void CushionRenderer::setLighting(float ambientIntensity, float diffuseIntensity) {
    ambient = ambientIntensity;
    diffuse = diffuseIntensity;
}

void CushionRenderer::startDrawing() {
    height = initialHeight;
    surface = CushionSurface();
    light = cushionLight();
}

void CushionRenderer::Render(TreeNode* node, RenderContext* context) {
    if (!node) return;
    // An empty stack means a new walk, so height, surface and light are reset.
    if (surfaceStack.empty()) startDrawing();
    if (!node->hasChildren()) {
        shade(node, context);
        return;
    }
    // The height and surface are pushed before the ridges are added, so that Finish can restore
    // the parent's state.
    heightStack.push_back(height);
    surfaceStack.push_back(surface);
    // The outermost node of a walk gets no ridge of its own.
    if (ridges && surfaceStack.size() > 1) {
        const NodeRect& r = node->rect();
        addRidgeTerms(surface.linear_x, surface.quadratic_x, r.x0, r.x1, height);
        addRidgeTerms(surface.linear_y, surface.quadratic_y, r.y0, r.y1, height);
    }
    if (node->level() != renderLevel) {
        // Deeper levels get lower ridges. For example, a factor of 0.5 turns a height of 1 into
        // 0.5.
        height *= heightFactor;
        return;
    }
    scratchNode->setRect(node->rect());
    scratchNode->setSize(node->size());
    scratchNode->setCushion(surface);
    // A node at renderLevel is shaded whole with its subtree's surface, but its push still waits
    // for Finish.
    shade(scratchNode.get(), context);
}

void CushionRenderer::Finish(TreeNode* node) {
    // Only nodes with children pushed state in Render, so leaves must not pop.
    if (!node || !node->hasChildren() || surfaceStack.empty()) return;
    surface = surfaceStack.back();
    surfaceStack.pop_back();
    if (!heightStack.empty()) {
        height = heightStack.back();
        heightStack.pop_back();
    }
}

CushionSurface CushionRenderer::shadingSurface(const TreeNode* node) const {
    CushionSurface s;
    if (ridges) {
        const NodeRect& rect = node->rect();
        // With ridges, the walk's surface gets the node's own ridges at the current height.
        s = surface;
        addRidgeTerms(s.linear_x, s.quadratic_x, rect.x0, rect.x1, height);
        addRidgeTerms(s.linear_y, s.quadratic_y, rect.y0, rect.y1, height);
    } else {
        // Without ridges, the node's stored cushion is used, scaled by initialHeight.
        s = node->cushion();
        s.linear_x *= initialHeight;
        s.quadratic_x *= initialHeight;
        s.linear_y *= initialHeight;
        s.quadratic_y *= initialHeight;
    }
    return s;
}

void CushionRenderer::shadeTuples(TreeNode* const* nodes, int count, const float (*rgba)[4],
                                  RenderContext& context) {
    if (count <= 0) return;
    // Render starts a drawing at a tuple of a walk that has not started
    // (nothing on the stacks): the state that gives is taken here without
    // being stored, so two threads can shade parts of one run.
    const bool fresh = surfaceStack.empty();
    const CushionSurface runSurface = fresh ? CushionSurface() : surface;
    const float runHeight = fresh ? initialHeight : height;
    const CushionLight runLight = fresh ? cushionLight() : light;
    if (!context.image) return;
    CanvasImage& image = *context.image;
    // The image is marked as written even when it has no pixels to shade.
    if (!image.written) image.written = true;
    if (!image.pixels) return;

    float base[4] = {1, 1, 1, 1};
    // Without per-tuple colours, every tuple takes the current colour.
    if (!rgba) context.currentColour(base);
    if (ridges) {
        // Every tuple's surface is the walk's plus its own ridges: the
        // tiles are read from the nodes where they are.
        CushionShade shading;
        shading.light = runLight;
        shading.ambient = ambient;
        shading.diffuse = diffuse;
        constexpr int kRects = 256;
        const NodeRect* rects[kRects];
        for (int done = 0; done < count;) {
            const int n = std::min(kRects, count - done);
            for (int i = 0; i < n; ++i)
                rects[i] = &nodes[done + i]->rect();
            // The colour pointer moves with the batch, so tuple done + i gets rgba[done + i].
            shadeRidgeTiles(image, rects, rgba ? rgba + done : nullptr, base, n, runSurface,
                            runHeight, context.scaleX, context.scaleY, shading);
            done += n;
        }
        return;
    }
    constexpr int kTiles = 256;
    CushionTile tiles[kTiles];
    CushionShade shading;
    shading.light = runLight;
    shading.ambient = ambient;
    shading.diffuse = diffuse;
    for (int done = 0; done < count;) {
        const int n = std::min(kTiles, count - done);
        for (int i = 0; i < n; ++i) {
            const TreeNode* node = nodes[done + i];
            CushionTile& tile = tiles[i];
            tile.rect = node->rect();
            tile.surface = shadingSurface(node);
            const float* c = rgba ? rgba[done + i] : base;
            // Colour components from 0 to 1 become 0 to 255. For example, 0.5 gives 127.5 before
            // conversion.
            tile.red = c[0] * 255;
            tile.green = c[1] * 255;
            tile.blue = c[2] * 255;
        }
        shadeCushionTiles(image, tiles, n, context.scaleX, context.scaleY, shading);
        done += n;
    }
}

void CushionRenderer::shade(const TreeNode* node, RenderContext* context) {
    // Shading needs an image on the context. A missing context or image draws nothing and marks
    // nothing.
    if (!context || !context->image) return;
    CanvasImage& image = *context->image;
    const NodeRect& rect = node->rect();
    const CushionSurface s = shadingSurface(node);

    if (image.pixels) {
        GLfloat colour[4] = {1, 1, 1, 1};
        context->currentColour(colour);
        CushionShade shading;
        shading.light = light;
        shading.ambient = ambient;
        shading.diffuse = diffuse;
        shading.red = colour[0] * 255;
        shading.green = colour[1] * 255;
        shading.blue = colour[2] * 255;
        const PixelSpan span =
            cushionPixelSpan(rect, context->scaleX, context->scaleY, image.width, image.height);
        // The vector kernels pay a set-up per node that a node of a pixel or
        // two (most nodes of a table of a million tuples) does not repay.
        if (context->batched && (span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1) <= 2)
            shadeCushionSmall(image, span, s, context->scaleX, context->scaleY, shading);
        else
            shadeCushion(image, span, s, context->scaleX, context->scaleY, shading);
    }
    // The image is marked as written even when it has no pixels.
    image.written = true;
}
